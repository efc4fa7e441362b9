#pragma once
// PlayerManager: the player's character. One lives at a time; the match makes a new one at start
// and at each restart. Over the base character it adds steering and running from the joystick (in
// the physics step, turning at most 450 degrees per second), casting in the joystick's heading, the
// HUD's cooldown indicator, the pending talent picks that open the talent panel, and the hand-over
// to the game-over sequence when it dies.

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

  // The player's turn rate, degrees per second.
  static constexpr float kTurnSpeed = 450.0f;

  using CharacterManager::Shoot;
  // Casts in the joystick's last heading, turning the character there at once.
  void Shoot();
  void UpdateFireballCooldownVisual();
  void UpdateRotation();
  void UpdatePosition();

  void OnCreate() override;
  void OnPhysicsStep() override;
  void OnFrame() override;
  void OnStart() override;
  void GotHit(const engine::Vec3& kbVector, float damage, CharacterManager* owner, float dot) override;
  void Die() override;
  void FireballReady() override;
  void LevelUp() override;
  void GainTalent(Talent talent) override;
  void UpdateName(const std::string& /*name*/) override {}
};
