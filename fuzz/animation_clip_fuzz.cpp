// Fuzzes the animation clip reader. A parse gives either a clip or an error naming the file, never
// an exception. A clip keeps its promises (length, key and event times in order and in range) and
// samples to finite values everywhere, before, inside and after its keys.

#include <cmath>
#include <cstdint>
#include <string_view>

#include "engine/anim/animation_clip.h"
#include "fuzz/fuzz_check.h"

using fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  constexpr const char* kFile = "Animations/fuzz.json";
  const engine::ClipParseResult result = engine::ParseAnimationClip(text, kFile);
  if (!result.clip) {
    Check(!result.error.empty(), "a failed parse without an error");
    fuzz::CheckNamesFile(result.error, kFile);
    return 0;
  }
  const engine::AnimationClip& clip = *result.clip;
  Check(std::isfinite(clip.length) && clip.length > 0.01f, "a clip length out of range");
  for (const engine::ClipCurve& curve : clip.curves) {
    const auto& keys = curve.curve.Keys();
    Check(!keys.empty(), "a curve without keys");
    for (size_t i = 0; i < keys.size(); ++i) {
      Check(keys[i].time >= 0.0f && keys[i].time <= clip.length, "a key outside the clip");
      Check(i == 0 || keys[i - 1].time < keys[i].time, "key times that do not increase");
      Check(std::isfinite(keys[i].value), "a key that is not a finite number");
    }
    for (int step = -1; step <= 9; ++step) {
      const float t = clip.length * static_cast<float>(step) / 8.0f;
      Check(std::isfinite(curve.curve.Sample(t)), "a curve samples to a value that is not finite");
    }
  }
  for (size_t i = 0; i < clip.events.size(); ++i) {
    Check(clip.events[i].time >= 0.0f && clip.events[i].time <= clip.length, "an event outside the clip");
    Check(i == 0 || clip.events[i - 1].time <= clip.events[i].time, "events out of order");
  }
  return 0;
}
