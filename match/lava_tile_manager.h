#pragma once
// LavaTileManager: animates the arena's lava tiles. At start, tiles whose horizontal distance from
// the world origin is below maxActivationDistance join the animated lists with a random phase and
// speed offset; every other tile gets one random shade between the two colours, and a height to
// match, and is never touched again. Each frame an animated tile's pulse p (a triangle wave,
// 0 → 1 → 0 every 2 units of phase) mixes endColor (p = 0) toward startColor (p = 1) and lifts the
// tile to 0.2 × p above its authored plane.
//
// The draws come from the World's looks stream (EffectsRandom): the tiles never shift the game's
// own sequence of draws. The three lists are parallel: entry i of each is the same tile.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {
class Sprite;
}

class LavaTileManager : public engine::Component {
 public:
  static constexpr float kMaxHeight = 0.2f;

  // --- authored ---
  std::vector<engine::Ref<engine::Sprite>> tiles;
  float maxActivationDistance = 0.0f;
  engine::Vec4 startColor{1.0f};  // rgb used; alpha is always 1
  engine::Vec4 endColor{1.0f};
  float speed = 0.0f;  // half cycles per second

  // --- state ---
  std::vector<engine::Ref<engine::Sprite>> activeTiles;
  std::vector<float> animationTime;  // phase, uniform in [0, 1]
  std::vector<float> speedOffset;    // uniform in [−0.15, 0.15]

  // Rises from 0 to 1 as t runs from 0 to 1, falls back to 0 by 2, and so on (negative t too).
  static float TriangleWave(float t);

  void OnStart() override;
  void OnFrame() override;

 private:
  // Colour (`from` at p = 0 toward `to` at p = 1) and height of a tile at pulse p.
  static void Show(engine::Sprite& tile, float p, const engine::Vec4& from, const engine::Vec4& to);
};
