#pragma once
// PlayerManager: the player's character. One lives at a time; the match makes a new one at start
// and at each restart. Over the base character it adds the pending talent picks that open the
// talent panel, the cooldown indicator, the camera hand-over and the game-over hand-over at death.
// (Steering from the joystick and casting on the cast action join it with the input actions.)

#include <cstdint>

#include "engine/core/ref.h"
#include "match/character_manager.h"

class PlayerManager : public CharacterManager {
 public:
  // The current player's character; reads as none once its object has been removed.
  static engine::Ref<PlayerManager> instance;

  bool isMoving = false;
  float targetRotation = 0.0f;  // the joystick's direction as a yaw
  int32_t talentsReady = 0;     // talent picks earned and not yet made
  engine::Ref<CharacterManager> lastEnemyHit;

  void OnCreate() override;
  void OnStart() override;
  void GotHit(const engine::Vec3& kbVector, float damage, CharacterManager* owner, float dot) override;
  void Die() override;
  void FireballReady() override;
  void LevelUp() override;
  void GainTalent(Talent talent) override;
  void UpdateName(const std::string& /*name*/) override {}
};
