#pragma once
// Enemy: a bot. Over the base character it carries the set-up the match gives a new bot (its
// difficulty, a random start, an instant spawn, the nemesis flag) and its display name.
// (Its behaviour, dodging and shooting join it with the bots' own code.)

#include <string>

#include "match/character_manager.h"

class Enemy : public CharacterManager {
 public:
  float difficulty = 0.0f;
  bool random = false;        // made by the start-up sequence
  bool instantSpawn = false;  // starts some levels up, far from a strong player
  bool nemesis = false;       // hunts the player's character

  void SetDifficulty(float value) { difficulty = value; }
  void UpdateName(const std::string& newName) override { name = newName; }
  void GotHit(const engine::Vec3& kbVector, float damage, CharacterManager* owner, float dot) override;
  void Die() override;
};
