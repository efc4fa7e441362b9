#pragma once
// Projectile: one fireball in flight. A character casts it (CharacterManager::CreateProjectile)
// through the match, already turned toward the cast direction, and hands it its statistics.
// (Its flight, homing, hits, bounces and explosions join it with the fireball's own code.)

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

class CharacterManager;

class Projectile : public engine::Component {
 public:
  float spawnTime = 0.0f;
  engine::Ref<CharacterManager> owner;
  engine::Ref<Projectile> masterProjectile;
  engine::Vec3 movementVector{0.0f};
  engine::Vec3 spawnPos{0.0f};
  float range = 0.0f;
  float damage = 0.0f;
  float knockback = 0.0f;
  float size = 1.0f;
  int32_t bounceTime = 0;
  float speed = 0.0f;
  int32_t dot = 0;
  int32_t explosion = 0;

  void Initialize(const engine::Vec3& direction, CharacterManager* caster, float fbSpeed, float fbRange, float fbDamage,
                  float fbKnockback, float fbSize, int32_t fbBounceTime, int32_t fbDot, int32_t fbExplosion,
                  Projectile* master);
  void OnRemove() override;
};
