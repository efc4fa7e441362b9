#pragma once
// PointLight: a warm local light (lava glow, a fireball's light). The renderer lights each lit mesh
// with the few lights whose range reaches its bounds, nearest first (RenderSystem::kMaxPointLights).

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class PointLight : public Component {
 public:
  Vec3 color{1.0f, 0.55f, 0.2f};  // rgb 0..1
  float intensity = 1.0f;         // 0..; 1 adds the full colour at the light's position
  float range = 6.0f;             // world units (> 0); the light fades to nothing there

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RenderSystem;
  int registryIndex_ = -1;
};

}  // namespace engine
