/*
 * Pulses the lava by recomputing each moving tile from absolute game time, so no phase builds up
 * between frames. OnStart sorts the tiles once into moving and still ones, and OnFrame walks the
 * moving ones; both end in Show, which alone writes a tile's colour and height.
 */
#include "match/lava_tile_manager.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/render/sprite.h"

float LavaTileManager::TriangleWave(float t) {
  // std::fmod(t, 2) to the bit for every finite t (halving and truncating are exact, and so is the
  // difference), without the library call: every animated tile takes one each frame.
  float m = std::copysign(t - 2.0f * std::trunc(t * 0.5f), t);
  // A negative t leaves a negative remainder: t = -0.5 gives m = -0.5, then 1.5, which folds to
  // 0.5, the same as for t = 0.5.
  if (m < 0.0f) m += 2.0f;
  return m <= 1.0f ? m : 2.0f - m;
}

void LavaTileManager::OnStart() {
  engine::Random& random = GetWorld().EffectsRandom();
  for (const auto& ref : tiles) {
    engine::Sprite* tile = ref.Get();
    if (!tile) continue;
    const engine::Vec3 p = tile->Object().transform.Position();
    if (std::hypot(p.x, p.z) < maxActivationDistance) {
      activeTiles.push_back(ref);
      animationTime.push_back(random.Range(0.0f, 1.0f));
      speedOffset.push_back(random.Range(-0.15f, 0.15f));
    } else {
      Show(*tile, random.Range(0.0f, 1.0f));
    }
  }
}

void LavaTileManager::OnFrame() {
  const float now = Now();
  for (size_t i = 0; i < activeTiles.size(); ++i) {
    engine::Sprite* tile = activeTiles[i].Get();
    // A tile that no longer exists is skipped, not erased, so the index stays common to the three
    // lists.
    if (!tile) continue;
    Show(*tile, TriangleWave(animationTime[i] + now * (speed + speedOffset[i])));
  }
}

void LavaTileManager::Show(engine::Sprite& tile, float p) const {
  engine::Vec4 color = endColor * (1.0f - p) + startColor * p;
  color.w = 1.0f;
  tile.color = color;
  engine::Transform& t = tile.Object().transform;
  engine::Vec3 local = t.LocalPosition();
  local.y = kMaxHeight * p;
  t.SetLocalPosition(local);
}
