// Fuzzes the character rig reader. A read either throws engine::AuthoringError naming the file, or
// gives a rig whose places are finite, whose sizes the physics and the crowd can take (above 0
// where a body or an agent needs it) and whose shadow colour is a colour.

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "content/character_looks.h"
#include "engine/core/authoring_error.h"
#include "fuzz/finite.h"
#include "fuzz/fuzz_check.h"

using fuzz::Check;
using fuzz::IsFinite;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string file = "Characters/rig.json";
  content::CharacterRig rig;
  try {
    rig = content::ParseCharacterRig(text, file);
  } catch (const engine::AuthoringError& e) {
    fuzz::CheckNamesFile(e.what(), file);
    return 0;
  }
  Check(rig.colliderRadius > 0.0f && rig.mass > 0.0f && rig.lavaProbeRadius > 0.0f &&
            rig.portalRadius > 0.0f && rig.shadowSize > 0.0f && rig.hudHeight > 0.0f,
        "a size that is not above 0");
  Check(std::isfinite(rig.colliderHeight) && std::isfinite(rig.linearDamping) && rig.linearDamping >= 0.0f,
        "a collider height or damping out of range");
  Check(IsFinite(rig.projectileSpawner) && IsFinite(rig.rightStep) && IsFinite(rig.leftStep) &&
            IsFinite(rig.lavaProbe) && IsFinite(rig.avatarSword),
        "a node at no finite place");
  for (int i = 0; i < 4; ++i)
    Check(rig.shadowColor[i] >= 0.0f && rig.shadowColor[i] <= 1.0f, "a bad shadow colour");
  const engine::NavAgentDefinition& agent = rig.navAgent;
  Check(agent.radius > 0.0f && agent.height > 0.0f && agent.acceleration > 0.0f, "an agent without a size");
  Check(agent.maxSpeed >= 0.0f && agent.turnRate >= 0.0f && agent.repathDistance >= 0.0f &&
            std::isfinite(agent.maxSpeed) && std::isfinite(agent.turnRate) &&
            std::isfinite(agent.repathDistance),
        "an agent speed out of range");
  return 0;
}
