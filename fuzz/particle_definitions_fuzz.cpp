// Fuzzes the particle definition reader. A parse gives either definitions or an error naming the
// file, never an exception; every definition keeps the limits the reader promises.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/render/particle_definition_json.h"
#include "fuzz/fuzz_check.h"

using fuzz::Check;

namespace {

// The range checks are written so that a NaN fails them too, because any comparison with NaN is
// false.
void CheckDefinition(const engine::ParticleSystemDefinition& d) {
  Check(d.duration > 0.0f, "a duration that is not above 0");
  // Equal ends are allowed, so a lifetime of 2 to 2 passes as a constant, but 0 to 2 aborts.
  Check(d.startLifetimeMin > 0.0f && d.startLifetimeMin <= d.startLifetimeMax, "a bad lifetime range");
  Check(d.startSpeedMin <= d.startSpeedMax && d.startSizeMin <= d.startSizeMax &&
            d.startRotationMin <= d.startRotationMax,
        "a range whose minimum is above its maximum");
  Check(d.maxParticles >= 1 && d.maxParticles <= 100000, "maxParticles outside 1..100000");
  Check(d.drag >= 0.0f && d.drag <= 1.0f, "a drag outside 0..1");
  for (const engine::Burst& burst : d.bursts) {
    // The end is excluded: with a duration of 2, a burst at 0 or 1.9 passes and one at 2 aborts.
    Check(burst.time >= 0.0f && burst.time < d.duration, "a burst outside the duration");
  }
  for (size_t i = 0; i < d.sizeOverLifetime.size(); ++i) {
    const float t = d.sizeOverLifetime[i].time;
    // Neighbouring keys may share a time, so 0, 0.5, 0.5, 1 passes while 0.5, 0.2 aborts. Testing
    // i == 0 first keeps the first key from reading before the list; an empty list passes.
    Check(t >= 0.0f && t <= 1.0f && (i == 0 || d.sizeOverLifetime[i - 1].time <= t),
          "a size key out of order");
  }
  for (size_t i = 0; i < d.colorOverLifetime.size(); ++i) {
    const float t = d.colorOverLifetime[i].time;
    Check(t >= 0.0f && t <= 1.0f && (i == 0 || d.colorOverLifetime[i - 1].time <= t),
          "a colour key out of order");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string file = "Effects/fuzz.json";
  const engine::ParticleDefinitionsParseResult result = engine::ParseParticleSystemDefinitions(text, file);
  if (!result.Ok()) {
    // A failure is all or nothing: definitions read before the error must not be handed out.
    Check(result.definitions.empty(), "a failed parse with definitions");
    fuzz::CheckNamesFile(result.error, file);
    return 0;
  }
  Check(!result.definitions.empty(), "a clean parse without a definition");
  for (const auto& [name, definition] : result.definitions) CheckDefinition(definition);
  return 0;
}
