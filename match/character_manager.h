#pragma once
// CharacterManager: the base of every character in the arena, the player's (PlayerManager) and the
// bots (Enemy). It owns what both kinds share: health, level, experience and the talent counts with
// the statistics they give; casting; taking hits, burning and lava; levelling and the talent pool;
// death with its kill credit and the character's removal; the spawn shield, the avatar power-up,
// footprints and the character's sounds.
//
// Index
//   1. Talent and constants        4. Casting and hits       7. Footprints and sounds
//   2. Authored fields             5. Experience and levels  8. Handlers
//   3. Statistics                  6. Death, shield, avatar
//
// Rules the subclasses and callers rely on:
//   - Every virtual operation is called through its slot, from inside this class too (an override's
//     call of its own base operation is the one exception).
//   - Statistics are 32-bit floats computed from the counts at each use; nothing is cached.
//   - A dead character takes no hits, experience or kills; its footprints keep fading and its shield
//     keeps following until the removal routine takes the whole character, footprints, shield and
//     overhead bar with it, 2 seconds or more after death.
//   - Now() is game time; the physics-step handler records positions, the frame handler does the
//     rest (footprints, shield, damage numbers, cooldown, lava, burn, in that order).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/scene.h"
#include "front_end/records/talent.h"

namespace engine {
class Animator;
class AudioSource;
class GameObject;
class ParticleSystem;
class RigidBody;
class SphereCollider;
class Sprite;
}  // namespace engine

class LavaChecker;
class CharacterBar;
class Projectile;
class RankingRow;

class CharacterManager : public engine::Component {
 public:
  // --- 1. Talent and constants ---
  using Talent = ::Talent;

  static constexpr float damageMultiplier = 2.0f;
  static constexpr float maxHpPerLevel = 10.0f;
  static constexpr float baseLavaDamagePercentage = 0.04f;
  static constexpr float lavaDamageIncreasePercentagePerSec = 0.04f;
  static constexpr int32_t xpPerHit = 50;
  static constexpr int32_t xpPerKill = 200;
  static constexpr float burnDuration = 2.5f;
  static constexpr float burnDamageMultiplier = 9.0f;
  static constexpr float avatarPowerupDuration = 15.0f;
  static constexpr float avatarPowerupMovemenSpeedBonus = 1.5f;
  static constexpr float avatarPowerupCdBonus = 0.6f;
  static constexpr bool instantRotateWhenShooting = true;
  // The position history bots aim with: one entry per physics step.
  static constexpr size_t kPositionHistoryLength = 25;
  // Levels up to this one grow the character.
  static constexpr int32_t kLastGrowingLevel = 15;

  // --- 2. Authored fields (set on the character's template) and state ---
  // Taken from the character's own object at creation.
  engine::Ref<engine::RigidBody> rigidbody;
  engine::Ref<engine::Animator> animator;
  engine::Ref<engine::SphereCollider> collider;

  engine::Ref<engine::GameObject> projectileSpawner;
  engine::ObjectTemplate footstepPrefab;  // a flat sprite
  engine::Ref<LavaChecker> lavaChecker;
  std::vector<engine::Ref<engine::ParticleSystem>> burnEffectArray;
  std::vector<engine::Ref<engine::ParticleSystem>> deathEffectArray;
  engine::Ref<engine::GameObject> rightStepPlaceholder;
  engine::Ref<engine::GameObject> leftStepPlaceholder;
  engine::Ref<engine::ParticleSystem> shield;
  engine::Ref<engine::ParticleSystem> shieldStopEffect;
  engine::Ref<engine::GameObject> model;
  engine::Ref<engine::GameObject> shadow;
  engine::Ref<engine::GameObject> rightHandSlot;
  engine::Ref<engine::GameObject> avatarSword;
  engine::Ref<engine::ParticleSystem> avatarAura;
  engine::Ref<engine::GameObject> hudPositionReference;
  engine::Ref<engine::GameObject> hudPivot;
  engine::Ref<engine::Animator> spawnAnimator;
  engine::Ref<engine::AudioSource> audioSource1, audioSource2, audioSource3, audioSource4, audioSource5;
  engine::AudioClip fireballCastClip, powerupPickClip, burnClip, gotHitClip, lvlUpClip, deadClip;

  engine::Ref<CharacterBar> characterHUD;  // set in the start handler
  engine::Ref<RankingRow> rankingItem;     // set by the HUD's RegisterRankingItem
  std::vector<engine::Ref<engine::Sprite>> footSteps;    // on the floor, fading
  std::vector<engine::Ref<engine::Sprite>> footstepPool;  // faded, kept for reuse

  bool isDead = false;
  bool isSpawning = false;
  bool isPlayer = false;
  std::string name;
  int32_t bonusHp = 0;    // percent, from the weapon's maxHpPercentage
  int32_t bonusGold = 0;  // percent, from the weapon's bonusGoldPercentage
  bool shieldUp = false;
  float lastDamageTakenTime = 0.0f;
  float totalDamageToShow = 0.0f;
  bool isBurning = false;
  float burnStartTime = 0.0f;
  float burnDamagePerSecond = 0.0f;
  bool isAvatarActive = false;
  std::vector<engine::Vec3> positionsAtLastOneSecond;  // oldest first
  engine::Ref<CharacterManager> lastHitter;
  float lastShootTime = 0.0f;
  bool wasFireballReady = false;
  bool wasInLava = false;
  float currentHp = 0.0f;
  int32_t level = 0;
  int32_t currentXP = 0;
  std::array<int32_t, kCountedTalentCount> talents{};
  std::vector<int32_t> availableTalents;  // Talent values the next pick may still offer

  // What a hit came from, for the event journal.
  enum class HitSource { kFireball, kExplosion, kBurn, kLava };
  // What ended the character's life, for the game-over screen (never the journal): set as it dies,
  // from the hit that took its last health or from touching the kill layer (the trap's vents).
  enum class DeathCause { kNone, kFireball, kBurn, kLava, kKillLayer };
  DeathCause deathCause = DeathCause::kNone;
  std::string killerName;  // the last character that hit it, as named when it died; empty for none
  // The character's number in the run's event journal; 0 until it is first mentioned there.
  int32_t eventId = 0;
  // The catalogue ids of the character and of its weapon, as the match spawned them.
  int32_t characterId = -1;
  int32_t weaponId = -1;
  // The next GotHit comes from an explosion, not a direct fireball hit (the fireball says so).
  void SetNextHitSource(HitSource source) { nextHitSource_ = source; }

  // --- 3. Statistics, from the counts at the moment of use ---
  float GetMaxHp() const;
  float GetFireballSpeed() const;
  float GetFireballRange() const;
  float GetFireballDamage() const;
  float GetFireballKnockback() const;
  float GetFireballSize() const;
  float GetFireballCooldown() const;
  float GetMovementSpeed() const;
  int32_t GetFireballBounce() const;
  int32_t GetFireballDot() const;
  int32_t GetFireballExplosion() const;
  int32_t GetFireballMulticast() const;
  int32_t TalentCount(Talent talent) const;

  // --- 4. Casting and hits ---
  void Shoot(const engine::Vec3& directionVector);
  void CreateProjectile(const engine::Vec3& directionVector, const engine::Vec3& spawnPos);
  static Projectile* CreateProjectile(CharacterManager* owner, const engine::Vec3& directionVector,
                                      const engine::Vec3& spawnPos, float fbSpeed, float fbRange, float fbDamage,
                                      float fbKnockback, float fbSize, int32_t fbBounce, int32_t fbDot,
                                      int32_t fbExplosion, Projectile* masterProjectile);
  // A fireball's hit: knock-back vector, damage before doubling, its caster (may be none) and its
  // burn level (0: none).
  virtual void GotHit(const engine::Vec3& kbVector, float damage, CharacterManager* owner, float dot);
  void TakeDamage(float damage, CharacterManager* owner);
  void ApplyDot(float dotTalent);
  virtual void StartBurnEffect();
  virtual void StopBurnEffect();
  void CheckLavaDamage();
  void CheckDotDamage();
  void CheckFireballCooldown();
  virtual bool IsFireballReady();
  virtual void FireballReady() {}

  // --- 5. Experience, levels and talents ---
  virtual void EnemyKilled(int32_t killedLevel);
  virtual void GainXP(int32_t xp);
  virtual void LevelUp();
  virtual void GainTalent(Talent talent);
  virtual void UpdateName(const std::string& /*name*/) {}
  int32_t GetXPToLevel(int32_t lvl) const;
  void ResetAvailableTalents(int32_t nextLevel);
  // Takes a uniformly random talent out of the pool (the pool always holds at least three).
  int32_t GetRandomTalentIndex();
  void GainHealth(float amount);

  // --- 6. Death, spawn shield and avatar power-up ---
  virtual void SpawnCompleted();
  virtual void Die();
  void DeactivateShield();
  void DeactivateShield2();
  void ActivateShieldVisual();
  virtual void ActivateAvatarpowerup();
  virtual void DeactivateAvatarpowerup();

  // --- 7. Footprints and sounds ---
  void RightStepEvent();
  void LeftStepEvent();
  void CreateFootstep(const engine::Vec3& pos, float side);
  void MuteSound();
  void UnMuteSound();

  // --- readers ---
  float GetHP() const { return currentHp; }
  int32_t GetXP() const { return currentXP; }
  int32_t GetLevel() const { return level; }
  bool IsDead() const { return isDead; }
  const std::string& GetName() const { return name; }
  bool IsSpawning() const { return isSpawning; }
  bool IsShielded() const { return shieldUp; }
  engine::RigidBody* GetRigidbody() const;
  const std::vector<engine::Vec3>& GetPositionsList() const { return positionsAtLastOneSecond; }

  // --- 8. Handlers ---
  void OnCreate() override;
  void OnStart() override;
  void OnPhysicsStep() override;
  void OnFrame() override;
  void OnContact(const engine::Contact& contact) override;

 protected:
  // Sounds play only with sound on and while the match is not over.
  static bool SoundAllowed();
  static void PlayOn(engine::AudioSource* source, const engine::AudioClip& clip);
  // This character is the player's current character.
  bool IsThePlayer() const;
  // The animator's "Run" boolean, set every physics step: by the parameter's index where the
  // controller has it as a boolean, by name otherwise (which reports the fault once).
  void SetRunning(bool running);

 private:
  // Records a hit of `amount` (as taken) in the event journal.
  void RecordHit(float amount, CharacterManager* owner);

  HitSource nextHitSource_ = HitSource::kFireball;
  HitSource damageSource_ = HitSource::kFireball;  // of the TakeDamage running now
  float damageDot_ = 0.0f;
  int runParameter_ = -1;  // "Run" in the animator's controller, found at creation

  // The removal routine: waits 2 s, then until every footprint has faded.
  engine::Routine DestroyCharacterCoroutine();
  void FadeFootsteps();
  void FlushDamageNumbers();
  // Grows one scale by `factor`.
  static void Grow(engine::GameObject* object, float factor);
};
