#include "engine/render/occlusion_silhouette.h"

#include "engine/core/world.h"
#include "engine/render/render_system.h"

namespace engine {

void OcclusionSilhouette::OnEnable() { GetWorld().System<RenderSystem>().Register(*this); }
void OcclusionSilhouette::OnDisable() { GetWorld().System<RenderSystem>().Unregister(*this); }

}  // namespace engine
