#pragma once
// AvatarPowerup: the arena's avatar pick-up. Its taker gets the avatar power-up for
// CharacterManager::avatarPowerupDuration seconds; the journal records the pick.

#include "match/powerup.h"

class AvatarPowerup : public Powerup {
 public:
  void OnPowerupPicked(CharacterManager& character) override;
};
