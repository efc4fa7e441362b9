/*
 * Keeps a light registered with the world's RenderSystem from the moment it is enabled until it is
 * disabled.
 */
#include "engine/render/point_light.h"

#include "engine/core/world.h"
#include "engine/render/render_system.h"

namespace engine {

void PointLight::OnEnable() { GetWorld().System<RenderSystem>().Register(*this); }
void PointLight::OnDisable() { GetWorld().System<RenderSystem>().Unregister(*this); }

}  // namespace engine
