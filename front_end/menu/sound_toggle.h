#pragma once
// SoundToggle: the sound switch. Created, it only shows the stored soundOn. Pressed, it sets or
// clears soundOn, and in a match the HUD unmutes or mutes the characters' own sounds at once (the
// interface sounds read soundOn whenever they would play).

#include "front_end/menu/toggle.h"

class SoundToggle : public Toggle {
 public:
  void OnCreate() override;
  void Activate() override;
  void DeActivate() override;
};
