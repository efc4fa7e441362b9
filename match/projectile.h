#pragma once
// Projectile: one fireball in flight. A character casts it (CharacterManager::CreateProjectile)
// through the match, already turned toward the cast direction, and hands it its statistics. From
// then on it runs by itself: it flies straight ahead at constant speed and turns toward a chased
// character, hits characters with damage, knock-back and burning, may bounce on or explode, and
// ends at a contact without a bounce or when it has flown its range since launch or its last
// bounce: when its distance from where that leg began reaches the range, or, for a fireball that
// homes round in a curve and never gets that far, when the length of its path does. It ends with its end sound, lets its trails fade, shows its hit effect and removes its own
// object a second later. A finished fireball is not reused.
//
// While it flies it is listed in MatchManager::projectileList; the bots watch that list to dodge.
// Its heading is its yaw: every step faces the fireball along that yaw with no pitch or roll.

#include <cstdint>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/scene.h"

namespace engine {
class AudioSource;
class Collider;
class GameObject;
class RigidBody;
}  // namespace engine

class CharacterManager;

class Projectile : public engine::Component {
 public:
  static constexpr float avatarPowerupFbHomingFactor = 2.0f;
  static constexpr float avatarPowerupFbDamageFactor = 1.5f;
  static constexpr float avatarPowerupFbKnockbackFactor = 1.3f;
  static constexpr float explosionRadius = 3.0f;
  // Characters farther than this are never chased.
  static constexpr float kChaseReach = 10.0f;
  // A player's fireball closer than this to its target heads straight at it.
  static constexpr float kPointBlank = 2.0f;

  // --- authored (the fireball template) ---
  engine::ObjectTemplate muzzlePrefab;  // may be empty
  engine::ObjectTemplate hitPrefab;     // may be empty
  engine::ObjectTemplate explosionEffect;
  engine::AudioClip shotSFX;  // may be empty
  engine::AudioClip hitSFX;   // may be empty
  std::vector<engine::Ref<engine::GameObject>> trails;
  engine::Ref<engine::RigidBody> rigidbody;
  engine::Ref<engine::Collider> collider;
  engine::Ref<engine::AudioSource> audioSource1;
  engine::AudioClip explosionClip;

  // --- state ---
  float spawnTime = 0.0f;
  bool explosionProcced = false;
  float chaseSpeed = 40.0f;  // degrees per second
  engine::Ref<CharacterManager> chasedCharacter;
  bool collided = false;
  bool isExpired = false;
  engine::Ref<CharacterManager> owner;
  engine::Ref<CharacterManager> previousBounceTarget;
  engine::Vec3 movementVector{0.0f};
  engine::Vec3 spawnPos{0.0f};
  float range = 0.0f;
  // The length of the path flown since spawnPos, the start of this leg.
  float distanceFlown = 0.0f;
  float damage = 0.0f;
  float knockback = 0.0f;
  int32_t bounceTime = 0;
  float speed = 0.0f;
  int32_t dot = 0;
  int32_t explosion = 0;

  void Initialize(const engine::Vec3& direction, CharacterManager* caster, float fbSpeed, float fbRange, float fbDamage,
                  float fbKnockback, float fbSize, int32_t fbBounceTime, int32_t fbDot, int32_t fbExplosion,
                  Projectile* masterProjectile);
  CharacterManager* GetChaseTarget();
  CharacterManager* FindClosestEnemy(CharacterManager* enemyToIgnore);
  void CreateFireballExplosionCollider(const engine::Vec3& explosionCenter,
                                       const std::vector<CharacterManager*>& ignoreList);
  void CreateFireballExplosionEffect(const engine::Vec3& pos);
  // Ends the fireball as its range running out does.
  void Expired();
  void Destroy();
  engine::Routine DestroyParticle(float waitTime);
  // The trail step of Destroy alone.
  void ClearFireballParticles();

  void OnPhysicsStep() override;
  void OnContact(const engine::Contact& contact) override;
  void OnRemove() override;

 private:
  void MuzzleEffect();
  void PlayFireBallSound();
  void CreateFireballCollisionEffect(const engine::Contact& contact);
  // The fireball's yaw, and facing a yaw with no pitch or roll.
  float Yaw() const;
  void Face(float yaw);
  // The yaw from the fireball's position toward a point.
  float YawToward(const engine::Vec3& point) const;
  // An effect instance under the match's effect container, removed after its particle system's
  // duration (on the instance or else on its first child).
  void SpawnTimedEffect(const engine::ObjectTemplate& effect, const engine::Vec3& position, const engine::Quat& rotation);
  void IgnoreCollisionWith(CharacterManager* character, bool ignore);
  // The path of this leg is longer than the range. A straight leg's path and distance agree up to
  // rounding, which the small margin absorbs, so a straight flight still ends by its distance.
  bool PathOutranged() const;
};
