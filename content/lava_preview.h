#pragma once
// LavaPreview: animates an arena's lava tiles the way the match's tile manager does (tiles near the
// centre pulse between the two colours and bob by up to 0.2 units, the others keep one random
// shade), and makes the lava's lights breathe. The gallery and the benchmarks use it, since they
// run an arena without the match; a match uses its own tile manager instead.

#include <vector>

#include "content/arena_builder.h"
#include "engine/core/component.h"

namespace engine {
class PointLight;
}

namespace content {

class LavaPreview : public engine::Component {
 public:
  LavaPreview(const ArenaObjects& arena);

  void OnStart() override;
  void OnFrame() override;

  size_t AnimatedCount() const { return active_.size(); }

 private:
  struct Tile {
    engine::Ref<engine::Sprite> sprite;
    float phase = 0.0f;
    float speedOffset = 0.0f;
  };
  std::vector<engine::Ref<engine::Sprite>> tiles_;
  ArenaLavaSettings settings_;
  std::vector<Tile> active_;
  std::vector<engine::PointLight*> lights_;
  std::vector<float> baseIntensity_;
};

}  // namespace content
