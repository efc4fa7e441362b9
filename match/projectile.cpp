#include "match/projectile.h"

#include <cmath>
#include <limits>

#include "engine/audio/audio_source.h"
#include "engine/core/contact.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/particle_system.h"
#include "front_end/records/save_load_manager.h"
#include "match/character_manager.h"
#include "match/helper.h"
#include "match/match_manager.h"
#include "match/match_vocabulary.h"
#include "match/player_manager.h"

namespace {

// The particle system that times an effect: on the instance, or else on its first child.
engine::ParticleSystem* TimingSystem(engine::GameObject& effect) {
  if (auto* system = effect.GetComponent<engine::ParticleSystem>()) return system;
  return effect.ChildCount() > 0 ? effect.Child(0).GetComponent<engine::ParticleSystem>() : nullptr;
}

bool SoundOn() {
  const SaveLoadManager* save = SaveLoadManager::instance.Get();
  const MatchManager* match = MatchManager::instance.Get();
  return save && save->settingsSaveData.soundOn && !(match && match->isGameOver);
}

}  // namespace

// --- heading ---

float Projectile::Yaw() const { return Object().transform.Yaw(); }

bool Projectile::PathOutranged() const {
  constexpr float kStraightSlack = 1.001f;
  return distanceFlown >= range * kStraightSlack;
}

void Projectile::Face(float yaw) { Object().transform.SetRotation(engine::QuatFromEuler(0.0f, yaw, 0.0f)); }

float Projectile::YawToward(const engine::Vec3& point) const {
  return engine::YawOf(point - Object().transform.Position());
}

void Projectile::IgnoreCollisionWith(CharacterManager* character, bool ignore) {
  engine::Collider* own = collider.Get();
  engine::Collider* theirs = character ? character->collider.Get() : nullptr;
  // Does nothing when either collider is gone; Destroy removes the fireball's own.
  if (own && theirs) GetWorld().System<engine::PhysicsWorld>().IgnoreCollision(*own, *theirs, ignore);
}

// --- launch ---

void Projectile::Initialize(const engine::Vec3& /*direction*/, CharacterManager* caster, float fbSpeed, float fbRange,
                            float fbDamage, float fbKnockback, float fbSize, int32_t fbBounceTime, int32_t fbDot,
                            int32_t fbExplosion, Projectile* masterProjectile) {
  engine::GameObject& self = Object();
  if (!rigidbody) rigidbody = self.GetComponent<engine::RigidBody>();
  if (!collider) collider = self.GetComponent<engine::Collider>();
  if (!audioSource1) audioSource1 = self.GetComponent<engine::AudioSource>();

  owner = caster;
  IgnoreCollisionWith(caster, true);
  spawnPos = self.transform.Position();
  distanceFlown = 0.0f;
  speed = fbSpeed;
  range = fbRange;
  damage = fbDamage;
  knockback = fbKnockback;
  const bool avatar = caster && caster->isAvatarActive;
  if (avatar) {
    damage *= avatarPowerupFbDamageFactor;
    knockback *= avatarPowerupFbKnockbackFactor;
  }
  const engine::Vec3 scale(0.6f * fbSize);
  for (size_t i = 0; i < self.ChildCount(); ++i) self.Child(i).transform.SetLocalScale(scale);
  self.transform.SetLocalScale(scale);
  bounceTime = fbBounceTime;
  dot = fbDot;
  explosion = fbExplosion;
  if (MatchManager::instance) MatchManager::instance->RegisterProjectile(this);
  spawnTime = Now();
  movementVector = self.transform.Forward() * speed;
  if (avatar) chaseSpeed *= avatarPowerupFbHomingFactor;
  if (masterProjectile) {
    chasedCharacter = masterProjectile->chasedCharacter;
    if (audioSource1) audioSource1->SetVolume(0.5f);
  } else {
    chasedCharacter = GetChaseTarget();
  }
  CharacterManager* chased = chasedCharacter.Get();
  if (caster && chased && caster == PlayerManager::instance.Get()) {
    const engine::Vec3 from = caster->Object().transform.Position();
    const engine::Vec3 to = chased->Object().transform.Position();
    if (glm::distance(from, to) < kPointBlank) Face(engine::YawOf(to - from));
  }
  MuzzleEffect();
}

CharacterManager* Projectile::GetChaseTarget() {
  const MatchManager* match = MatchManager::instance.Get();
  if (!match) return nullptr;
  const engine::Vec3 p = Object().transform.Position();
  const engine::Vec3 m = movementVector;
  CharacterManager* best = nullptr;
  float bestDist = 999.0f;
  float bestAngle = 360.0f;
  for (const auto& ref : match->characterList) {
    CharacterManager* c = ref.Get();
    if (!c) continue;
    const engine::Vec3 at = c->Object().transform.Position();
    const float dFront = glm::distance(p + m, at);
    // Measuring from one movementVector ahead and one behind tells front from back: a character
    // nearer to the rear point is behind the fireball and is left out below.
    const float dBack = glm::distance(p - m, at);
    const float d = glm::distance(at, p);
    const float a = engine::AngleBetween(m, at - p);
    if (c == owner.Get() || c->shieldUp || d > kChaseReach || dBack < dFront || c->isDead) continue;
    // One unit of distance weighs as much as 10 degrees. Distance decides when its gap clearly
    // outweighs the angle's, otherwise the smaller angle wins. Against a best at 4 units and 30
    // degrees, one at 7 units and 25 degrees gives 30 - 5 = 25, so distance decides and it loses;
    // one at 5 units and 10 degrees gives 10 - 20 = -10, so angle decides and it wins. The first
    // candidate wins on distance because of the 999 start. The comparison is pairwise, so the list
    // order can affect the result.
    const bool take = 10.0f * std::fabs(d - bestDist) - std::fabs(a - bestAngle) > 20.0f ? d < bestDist : a < bestAngle;
    if (take) {
      best = c;
      bestDist = d;
      bestAngle = a;
    }
  }
  return best;
}

// --- flight ---

void Projectile::OnPhysicsStep() {
  engine::GameObject& self = Object();
  if (CharacterManager* chased = chasedCharacter.Get()) {
    Face(Helper::GetRotation(Yaw(), YawToward(chased->Object().transform.Position()), chaseSpeed));
  }
  movementVector = self.transform.Forward() * speed;
  const engine::Vec3 next = self.transform.Position() + movementVector * FrameTime();
  if (rigidbody) {
    rigidbody->MovePosition(next);
  } else {
    self.transform.SetPosition(next);
  }
  // The body takes the move in the world's step, after this handler: both measures read the flight
  // up to the step before this one.
  if (!isExpired && (glm::distance(self.transform.Position(), spawnPos) >= range || PathOutranged())) {
    PlayFireBallSound();
    Destroy();
  }
  distanceFlown += speed * FrameTime();
}

void Projectile::OnContact(const engine::Contact& contact) {
  PlayFireBallSound();
  const engine::Vec3 p = Object().transform.Position();
  CharacterManager* hit = nullptr;
  if (contact.otherObject && contact.otherObject->Layer() == Layers::kCharacter)
    hit = contact.otherObject->GetComponent<CharacterManager>();
  if (hit) {
    engine::Vec3 away = p - hit->Object().transform.Position();
    away.y = 0.0f;
    const engine::Vec3 kb = engine::Normalized(away) * (-10.0f * knockback);
    hit->GotHit(kb, damage, owner.Get(), static_cast<float>(dot));
  }
  if (explosion <= 0 || explosionProcced) {
    CreateFireballCollisionEffect(contact);
  } else {
    std::vector<CharacterManager*> ignore{owner.Get()};
    if (hit) ignore.push_back(hit);
    explosionProcced = true;
    CreateFireballExplosionCollider(p, ignore);
  }
  if (bounceTime != 0 && hit) {
    if (CharacterManager* next = FindClosestEnemy(hit)) {
      Face(YawToward(next->Object().transform.Position()));
      --bounceTime;
      if (CharacterManager* previous = previousBounceTarget.Get(); previous && !previous->isDead)
        IgnoreCollisionWith(previous, false);
      IgnoreCollisionWith(hit, true);
      previousBounceTarget = hit;
      chasedCharacter = next;
      spawnPos = p;
      distanceFlown = 0.0f;
      return;
    }
  }
  Destroy();
}

CharacterManager* Projectile::FindClosestEnemy(CharacterManager* enemyToIgnore) {
  const MatchManager* match = MatchManager::instance.Get();
  if (!match) return nullptr;
  const engine::Vec3 p = Object().transform.Position();
  CharacterManager* nearest = nullptr;
  float nearestDistance = std::numeric_limits<float>::max();
  for (const auto& ref : match->characterList) {
    CharacterManager* c = ref.Get();
    // Neither reach nor heading counts here, unlike in GetChaseTarget, so a bounce may turn
    // straight back or cross the arena.
    if (!c || c == owner.Get() || c == enemyToIgnore) continue;
    const float d = glm::distance(p, c->Object().transform.Position());
    if (d < nearestDistance) {
      nearest = c;
      nearestDistance = d;
    }
  }
  return nearest;
}

// --- explosion ---

void Projectile::CreateFireballExplosionCollider(const engine::Vec3& explosionCenter,
                                                 const std::vector<CharacterManager*>& ignoreList) {
  // Distances are taken from ground height, so the fireball's flying height does not shorten the
  // blast's reach.
  const engine::Vec3 e(explosionCenter.x, 0.0f, explosionCenter.z);
  std::vector<engine::Ref<CharacterManager>> victims;
  if (const MatchManager* match = MatchManager::instance.Get()) {
    for (const auto& ref : match->characterList) {
      CharacterManager* c = ref.Get();
      if (!c || glm::distance(e, c->Object().transform.Position()) >= explosionRadius) continue;
      if (std::find(ignoreList.begin(), ignoreList.end(), c) != ignoreList.end()) continue;
      victims.push_back(c);
    }
  }
  // Hits can kill and so change the list: the victims were all chosen first.
  for (const auto& ref : victims) {
    CharacterManager* v = ref.Get();
    // An earlier victim's hit may have led to this one's removal, and its Ref then reads as none.
    if (!v) continue;
    const engine::Vec3 at = v->Object().transform.Position();
    // Falls off evenly from 1 at the centre to 0 at the edge. At 1.5 units with a radius of 3, f
    // is 0.5: half the damage and a push of 5 times knockback.
    const float f = (explosionRadius - glm::distance(e, at)) / explosionRadius;
    const engine::Vec3 kb = engine::Normalized(at - e) * (10.0f * knockback * f);
    // Marks just this one hit as an explosion; the source goes back to fireball right after, so
    // that later direct hits are not counted as blasts.
    v->SetNextHitSource(CharacterManager::HitSource::kExplosion);
    v->GotHit(kb, f * damage, owner.Get(), 0.0f);
    v->SetNextHitSource(CharacterManager::HitSource::kFireball);
  }
  CreateFireballExplosionEffect(e);
}

void Projectile::CreateFireballExplosionEffect(const engine::Vec3& pos) {
  if (!explosionEffect) return;
  MatchManager* match = MatchManager::instance.Get();
  engine::GameObject& effect = GetWorld().Instantiate(explosionEffect, pos, engine::Quat(1, 0, 0, 0),
                                                      match ? match->effectContainer.Get() : nullptr);
  GetWorld().Remove(effect, 1.0f);
}

// --- effects and sounds ---

void Projectile::SpawnTimedEffect(const engine::ObjectTemplate& effect, const engine::Vec3& position,
                                  const engine::Quat& rotation) {
  if (!effect) return;
  MatchManager* match = MatchManager::instance.Get();
  engine::GameObject& instance =
      GetWorld().Instantiate(effect, position, rotation, match ? match->effectContainer.Get() : nullptr);
  const engine::ParticleSystem* timing = TimingSystem(instance);
  GetWorld().Remove(instance, timing ? timing->Duration() : 0.0f);
}

void Projectile::MuzzleEffect() {
  if (muzzlePrefab) {
    engine::GameObject& self = Object();
    const engine::Vec3 heading = self.transform.Forward();
    CharacterManager* caster = owner.Get();
    // Parented to the caster and not the fireball, so the flash stays with the caster as the
    // fireball flies off. It starts half a unit ahead.
    engine::GameObject& flash = GetWorld().Instantiate(muzzlePrefab, self.transform.Position() + heading / 2.0f,
                                                       engine::QuatFromEuler(0.0f, Yaw(), 0.0f),
                                                       caster ? &caster->Object() : nullptr);
    const engine::ParticleSystem* timing = TimingSystem(flash);
    GetWorld().Remove(flash, timing ? timing->Duration() : 0.0f);
  }
  if (!shotSFX.IsEmpty() && audioSource1) audioSource1->PlayOneShot(shotSFX);
}

void Projectile::PlayFireBallSound() {
  if (!SoundOn() || !audioSource1) return;
  audioSource1->SetClip(explosionClip);
  audioSource1->Play();
}

void Projectile::CreateFireballCollisionEffect(const engine::Contact& contact) {
  // Without a contact point there is no place or normal to set the effect by.
  if (!hitPrefab || contact.pointCount < 1) return;
  const engine::ContactPoint& point = contact.points[0];
  engine::Vec3 euler = engine::EulerFromQuat(engine::FromToRotation({0.0f, 1.0f, 0.0f}, point.normal));
  euler.z = 90.0f;
  SpawnTimedEffect(hitPrefab, point.point, engine::QuatFromEuler(euler));
}

// --- ending ---

void Projectile::Expired() {
  PlayFireBallSound();
  Destroy();
}

void Projectile::ClearFireballParticles() {
  MatchManager* match = MatchManager::instance.Get();
  for (const auto& ref : trails) {
    engine::GameObject* trail = ref.Get();
    if (!trail) continue;
    // Takes the trail out from under the fireball before DestroyParticle removes the children, so
    // that it can fade by itself.
    trail->SetParent(match ? match->effectContainer.Get() : nullptr, true);
    if (auto* system = trail->GetComponent<engine::ParticleSystem>()) {
      system->Stop();
      // Allows for a particle emitted at the very end: a duration of 1 s and a longest lifetime of
      // 0.5 s keep the trail for 1.5 s.
      GetWorld().Remove(*trail, system->Duration() + system->StartLifetimeMax());
    }
  }
}

void Projectile::Destroy() {
  // Leaves the match's list at once, not a second later with the object, so bots stop seeing a
  // finished fireball as one to dodge.
  if (MatchManager::instance) MatchManager::instance->UnregisterProjectile(this);
  // More than one ending can arrive for the same fireball, such as two contacts; the later ones
  // stop here.
  if (isExpired) return;
  isExpired = true;
  if (collided) return;
  collided = true;
  engine::GameObject& self = Object();
  if (!hitSFX.IsEmpty() && audioSource1) audioSource1->PlayOneShot(hitSFX);
  ClearFireballParticles();
  if (rigidbody) rigidbody->SetKinematic(true);
  // Reached with the explosion unused when no contact set it off, as when the range runs out.
  if (explosion > 0 && !explosionProcced) {
    CreateFireballExplosionCollider(self.transform.Position(), {owner.Get()});
    explosionProcced = true;
  } else if (hitPrefab) {
    const engine::Vec3 e = self.transform.EulerAngles();
    SpawnTimedEffect(hitPrefab, self.transform.Position(), engine::QuatFromEuler(e.x, e.y + 90.0f, 90.0f));
  }
  StartRoutine(DestroyParticle(1.0f));
  // With the collider gone the fireball makes no new contacts while its object waits out the last
  // second.
  if (collider) GetWorld().Remove(*collider);
}

engine::Routine Projectile::DestroyParticle(float waitTime) {
  engine::GameObject& self = Object();
  // A removal takes effect at the end of the frame: the list of children stays as it is meanwhile.
  for (size_t i = 0; i < self.ChildCount(); ++i) {
    if (self.Child(i).Name() != "AudioSource") GetWorld().Remove(self.Child(i));
  }
  co_await engine::Seconds(waitTime);
  GetWorld().Remove(self);
}

void Projectile::OnRemove() {
  // Covers an object removed without Destroy. After a normal ending this is a second call for the
  // same fireball, so UnregisterProjectile has to accept one that is no longer listed.
  if (MatchManager::instance) MatchManager::instance->UnregisterProjectile(this);
}
