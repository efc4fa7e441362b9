#include "content/particle_group.h"

#include "engine/core/game_object.h"
#include "engine/render/particle_system.h"

namespace content {

namespace {

// Calls fn for every particle system below `root`'s object (not the root's own).
template <class F>
void ForEachChildSystem(engine::GameObject& root, F&& fn) {
  for (const auto& child : root.Children()) {
    child->ForEachInHierarchy([&](engine::GameObject& o) {
      if (auto* system = o.GetComponent<engine::ParticleSystem>(); system) fn(*system);
    });
  }
}

}  // namespace

void ParticleGroup::OnCreate() {
  const auto* root = Object().GetComponent<engine::ParticleSystem>();
  wasEmitting_ = root && root->IsEmitting();
}

void ParticleGroup::OnLateFrame() {
  const auto* root = Object().GetComponent<engine::ParticleSystem>();
  if (!root) return;
  const bool emitting = root->IsEmitting();
  if (emitting == wasEmitting_) return;
  wasEmitting_ = emitting;
  ForEachChildSystem(Object(), [&](engine::ParticleSystem& system) {
    if (emitting) {
      system.Play();
    } else if (system.Definition().looping) {
      // One-shot children end by themselves; looping ones would go on for ever.
      system.Stop();
    }
  });
}

}  // namespace content
