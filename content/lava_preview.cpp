/*
 * Copies an arena's lava tiles and authored colours, speed and reach onto a LavaTileManager, and
 * makes the point lights under one object pulse from the brightness they start with.
 */
#include "content/lava_preview.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/render/point_light.h"
#include "match/lava_tile_manager.h"

namespace content {

LavaTileManager& AddLavaTileManager(const ArenaObjects& arena) {
  engine::GameObject& host = arena.lavaRoot ? *arena.lavaRoot : *arena.root;
  LavaTileManager& manager = host.AddComponent<LavaTileManager>();
  manager.tiles = arena.lavaTiles;
  manager.maxActivationDistance = arena.lava.maxActivationDistance;
  manager.startColor = arena.lava.startColor;
  manager.endColor = arena.lava.endColor;
  manager.speed = arena.lava.speed;
  return manager;
}

void LavaLightBreath::OnStart() {
  for (engine::PointLight* light : Object().GetComponentsInChildren<engine::PointLight>()) {
    lights_.emplace_back(light);
    // OnFrame overwrites the light's intensity, so the starting value is kept here; entry i
    // belongs to lights_[i].
    baseIntensity_.push_back(light->intensity);
  }
}

void LavaLightBreath::OnFrame() {
  const float now = Now();
  for (size_t i = 0; i < lights_.size(); ++i) {
    engine::PointLight* light = lights_[i].Get();
    if (!light) continue;
    // The factor runs from 0.6 to 1.0: a light of 2 swings between 1.2 and 2.
    const float breathe = 0.8f + 0.2f * std::sin(now * 1.7f + static_cast<float>(i) * 1.3f);
    light->intensity = baseIntensity_[i] * breathe;
  }
}

}  // namespace content
