#pragma once
// The lava's moving parts. The tiles are animated by the match's own LavaTileManager, in a match
// and in the arenas the gallery and the benchmarks run without one, so both show the same lava;
// LavaLightBreath makes the lava's lights rise and fall a little, out of step with each other.

#include <vector>

#include "content/arena_builder.h"
#include "engine/core/component.h"

class LavaTileManager;

namespace engine {
class PointLight;
}

namespace content {

// A LavaTileManager on the arena's lava with the arena's tiles and authored settings.
LavaTileManager& AddLavaTileManager(const ArenaObjects& arena);

class LavaLightBreath : public engine::Component {
 public:
  void OnStart() override;
  void OnFrame() override;

 private:
  std::vector<engine::Ref<engine::PointLight>> lights_;
  std::vector<float> baseIntensity_;
};

}  // namespace content
