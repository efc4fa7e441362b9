#pragma once
// ParticleGroup: plays and stops the particle systems below an effect's root together with the
// root's own system, so that game code that plays "the effect" (one ParticleSystem) gets all of
// it. It watches the root system once per frame, after the animation step (where animation
// events may have played it), and follows its changes: a start plays every child system, a stop
// stops them (their particles fade as usual).

#include "engine/core/component.h"

namespace content {

class ParticleGroup : public engine::Component {
 public:
  void OnCreate() override;
  void OnLateFrame() override;

 private:
  bool wasEmitting_ = false;
};

}  // namespace content
