// Built when the particle simulation is not part of the build: there is nothing to draw.

#include "engine/render/gl_renderer.h"

namespace engine {

void ParticleBatcher::Collect(World&, const Camera&, ParticleQuads& out) {
  out.alpha.clear();
  out.additive.clear();
  out.count = 0;
}

}  // namespace engine
