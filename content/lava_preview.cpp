#include "content/lava_preview.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/point_light.h"
#include "engine/render/sprite.h"

namespace content {

namespace {

// Rises from 0 to 1 as t runs from 0 to 1, falls back by 2, and so on.
float TriangleWave(float t) {
  const float m = std::fmod(t, 2.0f);
  return m < 0.0f ? 0.0f : (m <= 1.0f ? m : 2.0f - m);
}

engine::Vec4 Mix(const ArenaLavaSettings& s, float p) {
  engine::Vec4 c = s.endColor * (1.0f - p) + s.startColor * p;
  c.w = 1.0f;
  return c;
}

}  // namespace

LavaPreview::LavaPreview(const ArenaObjects& arena) : tiles_(arena.lavaTiles), settings_(arena.lava) {}

void LavaPreview::OnStart() {
  engine::Random& random = GetWorld().EffectsRandom();
  for (auto& ref : tiles_) {
    engine::Sprite* sprite = ref.Get();
    if (!sprite) continue;
    engine::Transform& t = sprite->Object().transform;
    const engine::Vec3 p = t.Position();
    if (std::hypot(p.x, p.z) < settings_.maxActivationDistance) {
      active_.push_back(Tile{ref, random.Range(0.0f, 1.0f), random.Range(-0.15f, 0.15f)});
    } else {
      const float r = random.Range(0.0f, 1.0f);
      sprite->color = Mix(settings_, r);
      engine::Vec3 local = t.LocalPosition();
      local.y = 0.2f * r;
      t.SetLocalPosition(local);
    }
  }
  for (engine::PointLight* light : Object().GetComponentsInChildren<engine::PointLight>()) {
    lights_.push_back(light);
    baseIntensity_.push_back(light->intensity);
  }
}

void LavaPreview::OnFrame() {
  const float now = Now();
  for (Tile& tile : active_) {
    engine::Sprite* sprite = tile.sprite.Get();
    if (!sprite) continue;
    const float p = TriangleWave(tile.phase + now * (settings_.speed + tile.speedOffset));
    sprite->color = Mix(settings_, p);
    engine::Transform& t = sprite->Object().transform;
    engine::Vec3 local = t.LocalPosition();
    local.y = 0.2f * p;
    t.SetLocalPosition(local);
  }
  for (size_t i = 0; i < lights_.size(); ++i) {
    const float breathe = 0.8f + 0.2f * std::sin(now * 1.7f + static_cast<float>(i) * 1.3f);
    lights_[i]->intensity = baseIntensity_[i] * breathe;
  }
}

}  // namespace content
