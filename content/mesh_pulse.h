#pragma once
// MeshPulse: grows and fades its object's mesh over a short time: flat shock rings on the floor
// (explosions, the trap's rune circle), where a camera-facing particle would cut into the ground.
//
// The pulse's time runs from when its object is switched on (game time), or, with followsRootClock,
// is the playback time of the ParticleSystem on the effect's root object, so that a looping effect's
// rings keep in step with its particles. Before `delay` and after delay + duration the mesh is hidden
// (unless looping by its own clock, with `period`).

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class MeshRenderer;
}

namespace content {

struct MeshPulseDefinition {
  float delay = 0.0f;       // seconds before it shows
  float duration = 0.5f;    // seconds it grows and fades (> 0)
  float period = 0.0f;      // > 0: starts again every `period` seconds (own clock only)
  float startScale = 0.2f;  // times the object's scale when it was made, eased out towards endScale
  float endScale = 1.0f;
  float startAlpha = 1.0f;  // multiplies the mesh's colour alpha, linear over the duration
  float endAlpha = 0.0f;
  bool followsRootClock = false;
};

class MeshPulse : public engine::Component {
 public:
  explicit MeshPulse(const MeshPulseDefinition& definition) : definition_(definition) {}
  const MeshPulseDefinition& Definition() const { return definition_; }

  void OnCreate() override;
  void OnEnable() override;
  void OnLateFrame() override;

 private:
  void Apply(float time);

  MeshPulseDefinition definition_;
  engine::Vec3 baseScale_{1.0f};
  float startedAt_ = 0.0f;
};

}  // namespace content
