#pragma once
// Powerup: the arena's avatar pick-up. The bots only read whether it is active (a bot near the
// centre then walks to it); the pick-up's own behaviour joins it with the lava-and-pick-ups work.

#include "engine/core/component.h"

class Powerup : public engine::Component {
 public:
  bool isActive = false;
};
