/*
 * Registers a renderer with its world's RenderSystem when enabled, and unregisters it when
 * disabled.
 */
#include "engine/render/mesh_renderer.h"

#include "engine/core/world.h"
#include "engine/render/render_system.h"

namespace engine {

void MeshRenderer::OnEnable() { GetWorld().System<RenderSystem>().Register(*this); }
void MeshRenderer::OnDisable() { GetWorld().System<RenderSystem>().Unregister(*this); }

}  // namespace engine
