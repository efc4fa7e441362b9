#pragma once
// Enemy: a bot, a character steered by code. It wanders, flees a target that comes close, steps
// aside from fireballs about to cross its path, and turns, spoils its aim by its difficulty and
// casts when its target is in range and in sight.
//
// Index: 1. constants and fields  2. set-up  3. target and destination  4. dodging, sight, aiming
//        5. overrides and handlers
//
// Rules:
//   - It walks only through its NavAgent (`navigator`), which heads for the marker `targetObject`;
//     the bot places the marker, switches the agent on and off, and keeps its maximum speed equal
//     to GetMovementSpeed(). While it dodges or aims the agent is off and the physics step moves it.
//   - The marker is a scene object of its own under the match's effect container, made with the
//     bot and removed with it.
//   - Random draws happen in the order the operations list them (seeded runs rely on it).
//   - Every physics step while active: animation, dodge check, target, then one of dodge step,
//     aiming (a resumable routine) or placing the marker.

#include <string>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "match/character_manager.h"

namespace engine {
class GameObject;
class NavAgent;
}  // namespace engine

class FloorGrid;
class MatchManager;
class Projectile;

class Enemy : public CharacterManager {
 public:
  // --- 1. Constants and fields ---
  static constexpr float maxDodgeRadius = 4.0f;           // a fireball farther away is ignored
  static constexpr float maxDodgeCollisionRadius = 1.0f;  // how near it must pass the crossing

  engine::Ref<engine::GameObject> targetObject;  // the navigation marker
  float aiDifficulty = 0.0f;
  bool nemesis = false;       // hunts the player's character
  bool random = false;        // made by the start-up sequence: starts as if it had played a while
  bool instantSpawn = false;  // starts without the spawn sequence
  engine::Ref<CharacterManager> targetCharacter;
  engine::Vec3 lastPos{0.0f};
  engine::Ref<engine::NavAgent> navigator;
  bool isShooting = false;
  bool isDodging = false;
  double dodgeEndTime = 0.0;
  float additionalFireballCooldown = 0.0f;
  float chaseRange = 7.0f;
  float randomMovementX = 0.0f;
  float randomMovementZ = 0.0f;
  float randomMovementInterval = 0.0f;
  float randomMovementIntervalMin = 2.0f;
  float randomMovementIntervalMax = 6.0f;
  float lastRandomMovementTime = 0.0f;
  float reactionTime = 0.0f;
  bool inDangerZone = false;
  engine::Vec3 movementVector{0.0f};  // velocity + facing × movement speed, renewed every frame

  // --- 2. Set-up ---
  void SetDifficulty(float difficulty);
  void RandomizeState();
  void InstantSpawn();

  // --- 3. Target and destination ---
  void UpdateTarget();
  float GetPriority(CharacterManager* character);
  void UpdateTargetObject();
  engine::Vec3 GetEscapePosition();
  engine::Vec3 GetRawEscapePosition();
  // Puts the marker on `position`; ends an aiming routine that runs.
  void OverwriteTargetObject(const engine::Vec3& position);
  void UpdateMovementVector();
  void UpdateAnimation();

  // --- 4. Dodging, sight and aiming ---
  void CheckDodge();
  bool CheckLineOfSight();
  // Where to aim at the target, leading a moving one; the bot's own position without a target.
  engine::Vec3 GetShootPosition();
  engine::Routine ShootRoutine();

  // --- 5. Overrides, in slot order, and handlers ---
  void OnCreate() override;
  void OnStart() override;
  void OnPhysicsStep() override;
  void OnFrame() override;
  void SpawnCompleted() override;
  void GotHit(const engine::Vec3& kbVector, float damage, CharacterManager* owner, float dot) override;
  void Die() override;
  void LevelUp() override;
  void GainTalent(Talent talent) override;
  void UpdateName(const std::string& newName) override;
  bool IsFireballReady() override;
  void ActivateAvatarpowerup() override;
  void DeactivateAvatarpowerup() override;
  // Takes the marker along.
  void OnRemove() override;

 private:
  // The spawn animation skipped: idle, walking, unshielded, the shield visual off.
  void SkipSpawn();
  // The bot's own move while a dodge lasts: toward the marker, unless a dodge block is ahead.
  void DodgeStep();
  // The yaw (degrees, [0, 360)) toward `point` from the bot's position.
  float YawToward(const engine::Vec3& point) const;
  void SetNavigatorEnabled(bool enabled);
  void SyncNavigatorSpeed();
  // UpdateTarget's two ways to one outcome: measuring every listed character, or only those the
  // grid of characters places near enough to matter (own: the bot's position, finite).
  void UpdateTargetByScan(const MatchManager& match, const engine::Vec3& own);
  void UpdateTargetNearby(const MatchManager& match, const FloorGrid& grid, const engine::Vec3& own);
  // GetPriority seen from `own`, the bot's position.
  static float Priority(const engine::Vec3& own, const CharacterManager& character);
};
