// Particle systems as camera-facing quads: fire adds light, smoke blends by alpha, sparks stretch
// along their flight.

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/texture_atlas.h"

namespace engine {

namespace {

// Adds four vertices for each visible particle. The three axes are the camera's in world space, so
// local particles are first carried there by the object's matrix.
void AppendSystem(const ParticleSystem& ps, const Vec3& right, const Vec3& up, const Vec3& forward,
                  std::vector<QuadVertex>& out) {
  const ParticleSystemDefinition& def = ps.Definition();
  const Vec4 uv = TextureAtlas::CellRect(TextureAtlas::ForParticleLook(static_cast<int>(def.look)));
  const Mat4 model = ps.Object().transform.WorldMatrix();
  const bool local = !def.worldSpace;
  for (const Particle& p : ps.Particles()) {
    const Vec3 position = local ? Vec3(model * Vec4(p.position, 1.0f)) : p.position;
    const float size = ps.CurrentSize(p);
    const Vec4 color = ps.CurrentColor(p);
    if (size <= 0.0f || color.w <= 0.0f) continue;
    const float half = size * 0.5f;
    Vec3 across, along;
    Vec3 centre = position;
    // The zero w leaves out the object's translation, which must not change a direction.
    const Vec3 velocity = local ? Vec3(model * Vec4(p.velocity, 0.0f)) : p.velocity;
    const Vec3 flat = velocity - forward * glm::dot(velocity, forward);  // as seen on screen
    const float speed = glm::length(flat);
    // A particle flying straight at or away from the camera has almost no motion on screen;
    // dividing by that speed would give no usable axis, so it is drawn as a plain quad.
    if (def.stretch > 0.0f && speed > 1e-4f) {
      // Head at the particle, the tail drawn out behind it.
      const Vec3 axis = flat / speed;
      const float length = half * (1.0f + def.stretch * glm::length(velocity));
      along = axis * length;
      across = Normalized(glm::cross(forward, axis)) * half;
      // Moving the centre back keeps the head where an unstretched quad would end. With half 0.1,
      // stretch 0.5 and speed 4, length is 0.3 and the centre moves back 0.2, so the quad runs
      // from 0.5 behind the particle to 0.1 ahead.
      centre -= axis * (length - half);
    } else {
      // Turns the camera's right and up axes together, so the quad stays square and facing the
      // camera.
      const float r = p.rotation * kDegToRad;
      const float c = std::cos(r), s = std::sin(r);
      across = (right * c + up * s) * half;
      along = (up * c - right * s) * half;
    }
    const uint32_t packed = PackColor(color);
    // The corners go round the edge of the quad, not in rows.
    out.push_back(QuadVertex{centre - across - along, Vec2(uv.x, uv.y), packed});
    out.push_back(QuadVertex{centre - across + along, Vec2(uv.x, uv.w), packed});
    out.push_back(QuadVertex{centre + across + along, Vec2(uv.z, uv.w), packed});
    out.push_back(QuadVertex{centre + across - along, Vec2(uv.z, uv.y), packed});
  }
}

}  // namespace

void ParticleBatcher::Collect(World& world, const Camera& camera, ParticleQuads& out) {
  out.alpha.clear();
  out.additive.clear();
  out.order.clear();
  out.count = 0;
  const ParticleSystems* systems = world.FindSystem<ParticleSystems>();
  if (!systems) return;
  const Transform& t = camera.Object().transform;
  const Vec3 eye = t.Position(), right = t.Right(), up = t.Up(), forward = t.Forward();
  for (const ParticleSystem* ps : systems->All()) {
    if (!ps->IsActiveAndEnabled() || ps->AliveCount() == 0 || !camera.DrawsLayer(ps->Object().Layer()))
      continue;
    if (ps->Definition().blend == ParticleBlend::kAdditive) {
      AppendSystem(*ps, right, up, forward, out.additive);
    } else {
      // Depth is measured along the view direction from the system's origin, so systems are
      // ordered as wholes and their particles keep their own order.
      out.order.emplace_back(glm::dot(ps->Object().transform.Position() - eye, forward), ps);
    }
  }
  // Alpha blending depends on what is already drawn, hence far to near. Additive systems skip the
  // sort because sums come out the same in any order.
  std::sort(out.order.begin(), out.order.end(),
            [](const auto& a, const auto& b) { return a.first > b.first; });
  for (const auto& [depth, ps] : out.order) AppendSystem(*ps, right, up, forward, out.alpha);
  out.count = static_cast<int>((out.alpha.size() + out.additive.size()) / 4);
}

}  // namespace engine
