/*
 * Enters a sprite in its world's RenderSystem when enabled and takes it out when disabled.
 */
#include "engine/render/sprite.h"

#include "engine/core/world.h"
#include "engine/render/render_system.h"

namespace engine {

void Sprite::OnEnable() { GetWorld().System<RenderSystem>().Register(*this); }
void Sprite::OnDisable() { GetWorld().System<RenderSystem>().Unregister(*this); }

}  // namespace engine
