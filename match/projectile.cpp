#include "match/projectile.h"

#include "engine/core/game_object.h"
#include "match/character_manager.h"
#include "match/match_manager.h"

void Projectile::Initialize(const engine::Vec3& /*direction*/, CharacterManager* caster, float fbSpeed, float fbRange,
                            float fbDamage, float fbKnockback, float fbSize, int32_t fbBounceTime, int32_t fbDot,
                            int32_t fbExplosion, Projectile* master) {
  owner = caster;
  masterProjectile = master;
  speed = fbSpeed;
  range = fbRange;
  damage = fbDamage;
  knockback = fbKnockback;
  size = fbSize;
  bounceTime = fbBounceTime;
  dot = fbDot;
  explosion = fbExplosion;
  spawnTime = Now();
  spawnPos = Object().transform.Position();
  // The heading comes from the rotation the caster gave the fireball, not from the argument.
  movementVector = Object().transform.Forward() * speed;
  if (MatchManager::instance) MatchManager::instance->RegisterProjectile(this);
}

void Projectile::OnRemove() {
  if (MatchManager::instance) MatchManager::instance->UnregisterProjectile(this);
}
