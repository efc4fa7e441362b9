#include "match/enemy.h"

#include "match/match_manager.h"

void Enemy::GotHit(const engine::Vec3& kbVector, float damage, CharacterManager* owner, float dot) {
  if (shieldUp) return;
  CharacterManager::GotHit(kbVector, damage, owner, dot);
}

void Enemy::Die() {
  if (isDead) return;
  CharacterManager::Die();
  if (MatchManager::instance) MatchManager::instance->OnEnemyDeath();
}
