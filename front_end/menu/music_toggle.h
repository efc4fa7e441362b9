#pragma once
// MusicToggle: the music switch. Created, it only shows the stored musicOn (no setting changes, no
// fade starts). Pressed on, it sets musicOn and fades the menu loop in (a fade owned by
// SoundManager), and in a match the HUD fades the match music in as well. Pressed off, it clears
// musicOn and silences the menu loop at once, which plays on; in a match the HUD fades the match
// music out.

#include "front_end/menu/toggle.h"

class MusicToggle : public Toggle {
 public:
  void OnCreate() override;
  void Activate() override;
  void DeActivate() override;
};
