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
      Show(*tile, random.Range(0.0f, 1.0f), endColor, startColor);
    }
  }
}

void LavaTileManager::OnFrame() {
  // Everything the loop reads is copied to locals first: each tile's stores into its sprite and its
  // transform would otherwise make every member (the lists' bounds among them) be read again.
  const float now = Now();
  const float baseSpeed = speed;
  const engine::Vec4 from = endColor, to = startColor;
  const size_t count = activeTiles.size();
  const engine::Ref<engine::Sprite>* refs = activeTiles.data();
  const float* phase = animationTime.data();
  const float* offset = speedOffset.data();
  for (size_t i = 0; i < count; ++i) {
    engine::Sprite* tile = refs[i].Get();
    if (!tile) continue;
    Show(*tile, TriangleWave(phase[i] + now * (baseSpeed + offset[i])), from, to);
  }
}

void LavaTileManager::Show(engine::Sprite& tile, float p, const engine::Vec4& from, const engine::Vec4& to) {
  engine::Vec4 color = from * (1.0f - p) + to * p;
  color.w = 1.0f;
  tile.color = color;
  engine::Transform& t = tile.Object().transform;
  engine::Vec3 local = t.LocalPosition();
  local.y = kMaxHeight * p;
  t.SetLocalPosition(local);
}
