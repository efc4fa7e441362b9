#pragma once
// LavaChecker: a character's lava probe. Its trigger volume sees only the safe floor's shapes (the
// collision matrix decides), so leaving them means standing in lava. The latest entry or exit
// decides; overlaps are not counted.

#include "engine/core/component.h"

class LavaChecker : public engine::Component {
 public:
  bool inLava = false;
  float enterTime = 0.0f;  // game time of the latest step into lava

  void OnTriggerEnter(engine::Component& /*otherCollider*/) override { inLava = false; }
  void OnTriggerExit(engine::Component& /*otherCollider*/) override {
    inLava = true;
    enterTime = Now();
  }
};
