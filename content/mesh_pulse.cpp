/*
 * Drives a mesh's scale, alpha and visibility from one time value: OnLateFrame takes it from the
 * object's own clock or a particle system above, and Apply turns it into a fraction of the
 * duration.
 */
#include "content/mesh_pulse.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"

namespace content {

void MeshPulse::OnCreate() {
  // Read before the first Apply, which overwrites the local scale; later scales are multiples of
  // this one, so they don't build up.
  baseScale_ = Object().transform.LocalScale();
  Apply(0.0f);
}

void MeshPulse::OnEnable() {
  startedAt_ = Object().GetWorld().Now();
  Apply(0.0f);
}

void MeshPulse::OnLateFrame() {
  float time = Object().GetWorld().Now() - startedAt_;
  if (definition_.followsRootClock) {
    // The clock is the nearest system above: the effect's root, wherever the effect was placed.
    const engine::ParticleSystem* clock = nullptr;
    for (engine::GameObject* o = Object().Parent(); o && !clock; o = o->Parent())
      clock = o->GetComponent<engine::ParticleSystem>();
    // With a delay of 0 or more, -1 gives a negative fraction, which hides the mesh.
    time = clock && clock->IsEmitting() ? clock->Time() : -1.0f;
  } else if (definition_.period > 0.0f) {
    time = std::fmod(time, definition_.period);
  }
  Apply(time);
}

void MeshPulse::Apply(float time) {
  auto* renderer = Object().GetComponent<engine::MeshRenderer>();
  if (!renderer) return;
  const float u = (time - definition_.delay) / definition_.duration;
  const bool shown = u >= 0.0f && u <= 1.0f;
  if (renderer->Enabled() != shown) renderer->SetEnabled(shown);
  if (!shown) return;
  // Halfway, u = 0.5 gives eased = 0.75: from 0.2 to 1.0 the scale is already 0.8.
  const float eased = 1.0f - (1.0f - u) * (1.0f - u);
  const float scale = definition_.startScale + (definition_.endScale - definition_.startScale) * eased;
  Object().transform.SetLocalScale(baseScale_ * scale);
  renderer->tint.w = definition_.startAlpha + (definition_.endAlpha - definition_.startAlpha) * u;
}

}  // namespace content
