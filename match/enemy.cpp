#include "match/enemy.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/collision_matrix.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/particle_system.h"
#include "match/arena_host.h"
#include "match/floor_grid.h"
#include "match/helper.h"
#include "match/match_hud.h"
#include "match/match_manager.h"
#include "match/match_vocabulary.h"
#include "match/player_manager.h"
#include "match/powerup.h"
#include "match/projectile.h"

namespace {

// The dodge geometry's unit vector. Unlike engine::Normalized it lets NaN through, so that a crossing with
// no value never passes for a direction.
engine::Vec3 UnitVector(const engine::Vec3& v) {
  const float length = glm::length(v);
  // A NaN length fails this comparison and reaches the division, which keeps the result NaN.
  if (length < 0.00001f) return engine::Vec3(0.0f);
  return v / length;
}

bool IsFinite(const engine::Vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

engine::Vec3 Velocity(const CharacterManager& character) {
  const engine::RigidBody* body = character.GetRigidbody();
  return body ? body->Velocity() : engine::Vec3(0.0f);
}

}  // namespace

// --- 2. Set-up ---

void Enemy::SetDifficulty(float difficulty) {
  aiDifficulty = difficulty;
  // Reaction time falls by a thirtieth of a second per difficulty point: 0.6 s at difficulty 1,
  // 0.3 s at 10.
  reactionTime = 0.6f + (difficulty - 1.0f) * -0.033333335f;
  // Both limits are lowered from their current values, so a second call would lower them again.
  // From the defaults, difficulty 10 gives about 0.18 s and 2 s.
  randomMovementIntervalMin = randomMovementIntervalMin - difficulty / 5.5f;
  randomMovementIntervalMax = randomMovementIntervalMax - difficulty / 2.5f;
}

void Enemy::SkipSpawn() {
  if (animator) animator->SetTrigger("Idle");
  SetNavigatorEnabled(true);
  shieldUp = false;
  // Clearing this flag is what lets OnFrame and OnPhysicsStep go past their early return.
  isSpawning = false;
  if (shield) shield->Object().SetActive(false);
}

// Invents a plausible past: a time already played, and from it the hits, kills and damage taken.
// Each draw advances the world's generator, so reordering them changes a seeded run.
void Enemy::RandomizeState() {
  engine::Random& rng = GetWorld().GetRandom();
  SkipSpawn();

  const float now = Now();
  lastShootTime = rng.Range(now - 2.0f * GetFireballCooldown(), now);
  if (MatchManager* match = MatchManager::instance.Get())
    Object().transform.SetPosition(match->GetRandomSpawnPosition());

  const float t = rng.Range(10.0f, 50.0f);
  const float h = rng.Range(15.0f, 30.0f);
  const float k = rng.Range(3.0f, 6.0f);
  const float d = rng.Range(15.0f, 90.0f);
  // The casts truncate to whole events. With t = 50, h = 15 and k = 3 there are 3 hits and 1 kill.
  const int32_t hits = static_cast<int32_t>(t / h);
  const int32_t kills = static_cast<int32_t>(static_cast<float>(hits) / k);
  const int32_t takenBound = static_cast<int32_t>(t / d);
  // The upper bound is exclusive and must be above zero, hence the test. With t = 50 and d = 15
  // the bound is 3, so 0 to 2 hits were taken, 60 health at most before the extra.
  const int32_t taken = takenBound > 0 ? rng.IntExclusive(0, takenBound) : 0;
  const float extra = rng.IntInclusive(0, 2) == 0 ? rng.Range(0.0f, 15.0f) : 0.0f;

  // Experience is granted before health is set, so GetMaxHp() below is read after any change the
  // gain brings.
  GainXP(hits * xpPerHit + kills * xpPerKill);
  currentHp = GetMaxHp() - (static_cast<float>(taken) * 30.0f + extra);
  if (currentHp < 0.0f) currentHp = static_cast<float>(rng.IntInclusive(10, 29));
}

void Enemy::InstantSpawn() {
  SkipSpawn();
  const float now = Now();
  lastShootTime = GetWorld().GetRandom().Range(now - GetFireballCooldown(), now);
  if (MatchManager* match = MatchManager::instance.Get())
    Object().transform.SetPosition(match->GetRandomSpawnPosition());
}

// --- 3. Target and destination ---

void Enemy::UpdateTarget() {
  // Every physics step of every bot: the target is only written when it changes.
  if (nemesis) {
    if (PlayerManager* player = PlayerManager::instance.Get()) {
      if (targetCharacter.Get() != player) targetCharacter = player;
      return;
    }
  }
  MatchManager* match = MatchManager::instance.Get();
  if (!match) return;
  const engine::Vec3 own = Object().transform.Position();
  const FloorGrid* grid = match->CharacterGrid();
  if (!grid || !IsFinite(own) || std::fabs(own.x) > FloorGrid::kMaxCoordinate ||
      std::fabs(own.y) > FloorGrid::kMaxCoordinate || std::fabs(own.z) > FloorGrid::kMaxCoordinate) {
    UpdateTargetByScan(*match, own);
    return;
  }
  UpdateTargetNearby(*match, *grid, own);
}

void Enemy::UpdateTargetByScan(const MatchManager& match, const engine::Vec3& own) {
  CharacterManager* target = targetCharacter.Get();
  float best = 0.0f;
  for (const engine::Ref<CharacterManager>& ref : match.characterList) {
    CharacterManager* c = ref.Get();
    if (!c || c == this) continue;
    float p = Priority(own, *c);
    // The target is re-read at each turn: a newcomer chosen earlier in this pass takes the bonus away.
    if (c == target) p *= 1.2f;
    if (p > best) {
      if (c != target) {
        targetCharacter = c;
        target = c;
      }
      best = p;
    }
  }
}

void Enemy::UpdateTargetNearby(const MatchManager& match, const FloorGrid& grid, const engine::Vec3& own) {
  // The scan's outcome without the scan: the first character in list order of the highest
  // priority, the bonus counted as the scan counts it. The scan takes the first character it
  // measures anything of (priority > 0), so only the target standing there keeps its bonus.
  const std::vector<engine::Ref<CharacterManager>>& list = match.characterList;
  CharacterManager* const target = targetCharacter.Get();
  CharacterManager* best = nullptr;
  float bestPriority = 0.0f;
  uint32_t bestIndex = 0;
  const auto consider = [&](CharacterManager* c, uint32_t index, float p) {
    if (p > bestPriority || (p == bestPriority && best && index < bestIndex)) {
      best = c;
      bestPriority = p;
      bestIndex = index;
    }
  };
  CharacterManager* bonusHolder = nullptr;
  for (uint32_t i = 0; i < list.size(); ++i) {
    CharacterManager* c = list[i].Get();
    if (!c || c == this) continue;
    const float p = Priority(own, *c);
    if (!(p > 0.0f)) continue;
    if (c == target) bonusHolder = c;
    consider(c, i, bonusHolder ? p * 1.2f : p);
    break;
  }
  if (!best) return;  // nothing measurable: the scan keeps the target too
  grid.ForEachOutward(
      own.x, own.z,
      [&](uint32_t i) {
        CharacterManager* c = list[i].Get();
        if (!c || c == this) return;
        const float p = Priority(own, *c);
        consider(c, i, c == bonusHolder ? p * 1.2f : p);
      },
      // A character beyond the reach has a lower priority than the best: the margins are far wider
      // than the rounding of the filing and of the distances.
      [&](float reach) { return (reach - 0.001f) * 0.999f <= 100.0f / bestPriority; });
  if (best != target) targetCharacter = best;
}

// Nearness as a score: 10 at distance 10, 20 at distance 5. At distance zero it is infinite, so
// callers leave out the bot itself. With the 1.2 bonus, a current target at distance 11 scores
// about 10.9 and, if it is met first, keeps its place against a newcomer at 10.
float Enemy::Priority(const engine::Vec3& own, const CharacterManager& character) {
  return 100.0f / glm::distance(own, character.Object().transform.Position());
}

float Enemy::GetPriority(CharacterManager* character) {
  return Priority(Object().transform.Position(), *character);
}

void Enemy::UpdateTargetObject() {
  if (isDodging) {
    if (dodgeEndTime >= static_cast<double>(Now())) {
      DodgeStep();
      return;
    }
    // An expired dodge does not use up the step: control goes on below, so the bot can cast or get
    // a new destination at once.
    isDodging = false;
    SetNavigatorEnabled(true);
  }
  if (isShooting) return;
  CharacterManager* target = targetCharacter.Get();
  if (!target) return;
  // The cheap tests come first, and the ray casts of CheckLineOfSight run only when all the others
  // pass.
  if (IsFireballReady() &&
      glm::distance(Object().transform.Position(), target->Object().transform.Position()) < chaseRange &&
      !target->shieldUp && CheckLineOfSight()) {
    StartRoutine(ShootRoutine());
    return;
  }
  if (targetObject) targetObject->transform.SetPosition(GetEscapePosition());
}

engine::Vec3 Enemy::GetRawEscapePosition() {
  const CharacterManager* target = targetCharacter.Get();
  if (!target) return engine::Vec3(0.0f);
  const engine::Vec3 p = Object().transform.Position();
  const engine::Vec3 q = target->Object().transform.Position();
  const float d = glm::distance(p, q);
  const engine::Vec3 away = p - q;
  // Within 3 units the factor is zero and the bot flees straight away. Farther out the wander
  // grows with distance: at 8 units an offset of 6 counts as 30 against an away vector of length
  // 8, so the bot mostly roams.
  const engine::Vec3 wander = engine::Vec3(randomMovementX, 0.0f, randomMovementZ) * std::max(0.0f, d - 3.0f);
  return p + 15.0f * UnitVector(away + wander);
}

engine::Vec3 Enemy::GetEscapePosition() {
  engine::Vec3 r = GetRawEscapePosition();
  if (inDangerZone) {
    // Mirroring a coordinate sends the bot back across the middle: a goal at x = 20 becomes x =
    // -20. Coordinates within 13 of the centre are kept. This branch returns first, so it outranks
    // the pull of the powerup below.
    if (r.x > 13.0f || r.x < -13.0f) r.x = -r.x;
    if (r.z > 13.0f || r.z < -13.0f) r.z = -r.z;
    return r;
  }
  const MatchManager* match = MatchManager::instance.Get();
  const Powerup* powerup = match ? match->avatarPowerup.Get() : nullptr;
  if (powerup && powerup->isActive && glm::length(Object().transform.Position()) < 7.0f)
    return engine::Vec3(0.0f);
  return r;
}

void Enemy::OverwriteTargetObject(const engine::Vec3& position) {
  if (isShooting) {
    // The stopped routine never reaches its own closing lines, so its flag and the agent are
    // restored here.
    isShooting = false;
    StopAllRoutines();
    SetNavigatorEnabled(true);
  }
  if (!targetObject) return;
  targetObject->transform.SetPosition(position);
  const MatchManager* match = MatchManager::instance.Get();
  if (match && match->effectContainer) targetObject->SetParent(match->effectContainer.Get(), true);
}

void Enemy::UpdateMovementVector() {
  movementVector = Velocity(*this) + Object().transform.Forward() * GetMovementSpeed();
}

void Enemy::UpdateAnimation() {
  const engine::Vec3 p = Object().transform.Position();
  SetRunning(glm::distance(p, lastPos) >= 0.01f);
  lastPos = p;
}

// --- 4. Dodging, sight and aiming ---

void Enemy::CheckDodge() {
  MatchManager* match = MatchManager::instance.Get();
  if (isDodging || !match || match->projectileList.empty()) return;

  const engine::Vec3 pos = Object().transform.Position();
  const float now = Now();
  Projectile* best = nullptr;
  float bestDist = 999.0f;
  float bestTime = 0.0f;
  engine::Vec3 crossing(0.0f);
  const float speed = glm::length(movementVector);
  // The four points beside the bot and beside each fireball that the paths are drawn from, made
  // when the first fireball comes near enough (most checks find none).
  engine::Vec3 offsets[4], sides[4];
  bool sidesMade = false;
  // Fireballs in list order: among equally near crossings the first one found wins.
  const auto consider = [&](Projectile* f) {
    if (!f || f->owner.Get() == this || !(now - f->spawnTime > reactionTime)) return;
    const engine::Vec3 fPos = f->Object().transform.Position();
    if (!(glm::distance(pos, fPos) < maxDodgeRadius)) return;
    if (!sidesMade) {
      for (int32_t j = 0; j < 4; ++j) {
        offsets[j] = Helper::GetOffset(j) * 0.5f;
        sides[j] = pos + offsets[j];
      }
      sidesMade = true;
    }
    for (int32_t k = 0; k < 4; ++k) {
      const engine::Vec3 f0 = fPos + offsets[k];
      for (int32_t j = 0; j < 4; ++j) {
        const engine::Vec3& b0 = sides[j];
        const engine::Vec3 x = Helper::FindIntersection(b0, movementVector, f0, f->movementVector);
        const float dist = glm::distance(x, b0);
        const float t = dist / speed;
        const engine::Vec3 q = f0 + f->movementVector * t;
        if (dist < bestDist && glm::distance(q, x) < maxDodgeCollisionRadius) {
          best = f;
          bestDist = dist;
          bestTime = t;
          crossing = x;
        }
      }
    }
  };
  const std::vector<engine::Ref<Projectile>>& list = match->projectileList;
  if (const FloorGrid* grid = match->ProjectileGrid(); grid && IsFinite(pos)) {
    // Nearer than maxDodgeRadius in space is nearer on both floor axes.
    grid->ForEachInSquare(pos.x, pos.z, maxDodgeRadius, [&](uint32_t i) { consider(list[i].Get()); });
  } else {
    for (const engine::Ref<Projectile>& ref : list) consider(ref.Get());
  }
  if (!best) return;

  // More than 60 degrees off the direction of motion: the two unit vectors lie more than 1 apart.
  const engine::Vec3 u = UnitVector(movementVector);
  const engine::Vec3 w = UnitVector(crossing - pos);
  if (glm::distance(u, w) > 1.0f) return;

  isDodging = true;
  SetNavigatorEnabled(false);
  dodgeEndTime = static_cast<double>(now) + static_cast<double>(bestTime);

  const float vx = best->movementVector.x;
  const float vz = best->movementVector.z;
  const float s = -1.0f / ((0.0f - vz) / (0.0f - vx));
  const float c = crossing.z - s * crossing.x;
  engine::Vec3 d = UnitVector(engine::Vec3(-c / s, 0.0f, -c));
  // A path along an axis makes the slope 0 or infinite and the line above has no value; any
  // sideways unit vector serves, since both sides are tried below.
  if (!IsFinite(d)) d = UnitVector(engine::Vec3(-vz, 0.0f, vx));

  const engine::Vec3 y =
      Helper::FindIntersection(pos, d, best->Object().transform.Position(), best->movementVector);
  const engine::Vec3 a = pos + 2.0f * d;
  const engine::Vec3 aBack = pos - 2.0f * d;
  OverwriteTargetObject(glm::distance(a, y) < glm::distance(aBack, y) ? aBack : a);
}

void Enemy::DodgeStep() {
  const engine::Vec3 pos = Object().transform.Position();
  engine::PhysicsWorld& physics = GetWorld().System<engine::PhysicsWorld>();
  // The ray starts one unit up and looks 0.6 ahead along the movement vector. On a hit the bot
  // neither moves nor turns in this step.
  if (physics.RayCast(pos + engine::Vec3(0.0f, 1.0f, 0.0f), movementVector, 0.6f,
                      engine::LayerBit(Layers::kDodgeBlock)))
    return;
  const engine::Vec3 marker = targetObject ? targetObject->transform.Position() : pos;
  const engine::Vec3 next = engine::MoveTowards(pos, marker, GetMovementSpeed() * FrameTime());
  if (rigidbody) {
    rigidbody->MovePosition(next);
  } else {
    Object().transform.SetPosition(next);
  }
  const float yaw = Helper::GetRotation(Object().transform.Yaw(), YawToward(marker), 450.0f);
  Object().transform.SetEulerAngles({0.0f, yaw, 0.0f});
}

bool Enemy::CheckLineOfSight() {
  const engine::Vec3 pos = Object().transform.Position();
  const engine::Vec3 dir = UnitVector(GetShootPosition() - pos);
  const engine::Vec3 up(0.0f, 1.0f, 0.0f);
  const engine::Vec3 r = Object().transform.Right();
  // Three parallel rays, from the centre and half a unit to each side, check a corridor rather
  // than a single line.
  const engine::Vec3 origins[] = {pos + up, pos + r / 2.0f + up, pos - r / 2.0f + up};
  engine::PhysicsWorld& physics = GetWorld().System<engine::PhysicsWorld>();
  const uint32_t mask = engine::LayerBit(Layers::kCharacter) | engine::LayerBit(Layers::kObstacle);
  for (const engine::Vec3& origin : origins) {
    const auto hit = physics.RayCast(origin, dir, GetFireballRange(), mask);
    // Only an obstacle reported by a ray blocks the shot; a ray that reports a character or
    // nothing counts as clear.
    if (hit && hit->object && hit->object->Layer() == Layers::kObstacle) return false;
  }
  return true;
}

engine::Vec3 Enemy::GetShootPosition() {
  const CharacterManager* target = targetCharacter.Get();
  if (!target) return Object().transform.Position();
  const engine::Vec3 t = target->Object().transform.Position();
  // A target with no recorded position yet gives no lead: aim at where it stands.
  if (target->positionsAtLastOneSecond.empty()) return t;
  const float dist = glm::distance(Object().transform.Position(), t);
  const float s = GetFireballSpeed();
  const engine::Vec3 o = target->positionsAtLastOneSecond.front();
  // A target more than 1 unit from its first recorded position counts as moving and is led by its
  // velocity times the flight time. At distance 6 and fireball speed 12 that is 0.5 s, so a target
  // moving at 4 is aimed at 2 units ahead. The flight time is measured to where it stands now. A
  // slower target is led by half its displacement.
  if (glm::distance(t, o) > 1.0f) {
    const engine::Vec3 v =
        Velocity(*target) + target->Object().transform.Forward() * target->GetMovementSpeed();
    return t + v * (dist / s);
  }
  return t + (t - o) / 2.0f;
}

engine::Routine Enemy::ShootRoutine() {
  engine::Random& rng = GetWorld().GetRandom();
  // Scales both the extra cooldown and the aiming error: 1.0 at difficulty 1, 0.5 at 6, 0.1 at 10.
  const float diffFactor = (11.0f - aiDifficulty) / 10.0f;
  additionalFireballCooldown = rng.Range(0.5f, 2.0f) * diffFactor;
  isShooting = true;
  SetNavigatorEnabled(false);

  // The aim point is fixed here, so movement of the target during the turn is not followed.
  const engine::Vec3 p = GetShootPosition();
  float rotation = Object().transform.Yaw();
  float targetRotation = YawToward(p);
  co_await engine::NextFrame();

  while (true) {
    Object().transform.SetEulerAngles({0.0f, Helper::GetRotation(rotation, targetRotation, 450.0f), 0.0f});
    // Reading the yaw back folds a heading that crossed the seam: turning from 350 to 10 passes
    // 360 and continues from a small angle. Until then the plain difference stays large and the
    // loop goes on.
    rotation = Object().transform.Yaw();
    if (std::abs(rotation - targetRotation) < 6.0f) break;
    co_await engine::NextFrame();
  }

  float e = 0.0f;
  // Three times in four the error is 30 to 59 degrees to either side before scaling; otherwise it
  // lies between -40 and 39 and can be close to zero. At difficulty 6 the first case gives 15 to
  // 29.5 degrees.
  if (rng.IntInclusive(0, 3) != 0) {
    e = diffFactor * static_cast<float>(rng.IntInclusive(30, 59));
    if (rng.IntInclusive(0, 1) == 0) e = -e;
  } else {
    e = diffFactor * static_cast<float>(rng.IntInclusive(-40, 39));
  }
  targetRotation += e;

  Object().transform.SetEulerAngles({0.0f, targetRotation, 0.0f});
  // Yaw 0 faces +z and yaw 90 faces +x, hence sine for x and cosine for z.
  const float phi = Object().transform.Yaw() * engine::kDegToRad;
  Shoot(engine::Vec3(std::sin(phi), 0.0f, std::cos(phi)));

  SetNavigatorEnabled(true);
  isShooting = false;
}

float Enemy::YawToward(const engine::Vec3& point) const {
  const engine::Vec3 d = point - Object().transform.Position();
  // The arc tangent spans -180 to 180, so the difference runs from 90 to 450 and the remainder is
  // never negative. A point straight along +z gives 360, folded to 0; one along +x gives 90.
  return std::fmod(270.0f - std::atan2(-d.z, -d.x) * engine::kRadToDeg, 360.0f);
}

void Enemy::SetNavigatorEnabled(bool enabled) {
  if (navigator) navigator->SetEnabled(enabled);
}

// Needed after whatever changes GetMovementSpeed(), since the agent holds its own maximum.
void Enemy::SyncNavigatorSpeed() {
  if (navigator) navigator->SetMaxSpeed(GetMovementSpeed());
}

// --- 5. Overrides and handlers ---

void Enemy::OnCreate() {
  CharacterManager::OnCreate();
  navigator = Object().GetComponent<engine::NavAgent>();
  const MatchManager* match = MatchManager::instance.Get();
  engine::GameObject* container = match ? match->effectContainer.Get() : nullptr;
  engine::GameObject& marker = GetWorld().CreateObject(Object().Name() + " Marker", container);
  marker.transform.SetPosition(Object().transform.Position());
  targetObject = &marker;
  if (navigator) navigator->SetTarget(&marker);
}

void Enemy::OnStart() {
  CharacterManager::OnStart();
  // The agent stays off until SpawnCompleted, unless one of the two shortcuts below turns it on.
  // This line must therefore come before them.
  SetNavigatorEnabled(false);
  SyncNavigatorSpeed();
  if (random) RandomizeState();
  if (instantSpawn) InstantSpawn();
  if (characterHUD) characterHUD->UpdateName();
}

void Enemy::OnPhysicsStep() {
  if (isDead || isSpawning) return;
  CharacterManager::OnPhysicsStep();
  UpdateAnimation();
  // Dodging is checked before the target step, so a new dodge cancels a cast and takes its first
  // step at once.
  CheckDodge();
  UpdateTarget();
  if (!targetCharacter) return;
  UpdateTargetObject();
  // While aiming, the bot keeps gliding along its current heading at 4 units per second.
  if (isShooting) {
    const float y = Object().transform.Yaw() * engine::kDegToRad;
    const engine::Vec3 next =
        Object().transform.Position() + engine::Vec3(std::sin(y), 0.0f, std::cos(y)) * 4.0f * FrameTime();
    if (rigidbody) {
      rigidbody->MovePosition(next);
    } else {
      Object().transform.SetPosition(next);
    }
  }
}

void Enemy::OnFrame() {
  if (isDead) {
    CharacterManager::OnFrame();
    return;
  }
  if (isSpawning) return;

  if (!ArenaHost::current || ArenaHost::current->activeMapId != 0) {
    inDangerZone = false;
  } else {
    const float r = glm::length(Object().transform.Position());
    if (inDangerZone && r < 9.0f) {
      inDangerZone = false;
    } else if (!inDangerZone && r > 13.0f) {
      inDangerZone = true;
    }
  }

  const float now = Now();
  if (now > lastRandomMovementTime + randomMovementInterval) {
    engine::Random& rng = GetWorld().GetRandom();
    lastRandomMovementTime = now;
    randomMovementX = static_cast<float>(rng.IntInclusive(-10, 9));
    randomMovementZ = static_cast<float>(rng.IntInclusive(-10, 9));
    // Past difficulty 18 or so the lowered maximum falls below the minimum.
    randomMovementInterval = rng.Range(std::min(randomMovementIntervalMin, randomMovementIntervalMax),
                                       std::max(randomMovementIntervalMin, randomMovementIntervalMax));
    chaseRange = GetFireballRange() - rng.Range(0.0f, 2.0f);
  }
  UpdateMovementVector();
  CharacterManager::OnFrame();
}

void Enemy::SpawnCompleted() {
  CharacterManager::SpawnCompleted();
  SetNavigatorEnabled(true);
}

void Enemy::GotHit(const engine::Vec3& kbVector, float damage, CharacterManager* owner, float dot) {
  // A raised shield drops the whole hit: knockback, damage and dot never reach the base.
  if (shieldUp) return;
  CharacterManager::GotHit(kbVector, damage, owner, dot);
}

void Enemy::Die() {
  if (isDead) return;
  // Stopped first, so that a half-finished aim cannot fire or switch the agent back on after
  // death. Routines the base may start in its own Die() are not affected.
  StopAllRoutines();
  CharacterManager::Die();
  SetNavigatorEnabled(false);
  if (MatchManager::instance) MatchManager::instance->OnEnemyDeath();
}

void Enemy::LevelUp() {
  CharacterManager::LevelUp();
  // The base refuses a delayed rise that arrives after death; so does the talent that goes with it.
  if (isDead) return;
  ResetAvailableTalents(level);
  if (level >= 3) {
    engine::Random& rng = GetWorld().GetRandom();
    // The draw comes before the ownership test, so it uses up a random number even when the talent
    // is already held. With neither talent held, the odds are 1/3 for the first, 2/9 for the
    // second and 4/9 for the general pick.
    if (rng.IntInclusive(0, 2) == 0 && TalentCount(Talent::FIREBALL_MULTICAST) == 0) {
      GainTalent(Talent::FIREBALL_MULTICAST);
      return;
    }
    if (rng.IntInclusive(0, 2) == 0 && TalentCount(Talent::FIREBALL_EXPLOSION) == 0) {
      GainTalent(Talent::FIREBALL_EXPLOSION);
      return;
    }
  }
  GainTalent(static_cast<Talent>(GetRandomTalentIndex()));
}

void Enemy::GainTalent(Talent talent) {
  // The base runs first, so the speed handed to the agent already includes the new talent.
  CharacterManager::GainTalent(talent);
  if (talent == Talent::MOVEMENT_SPEED) SyncNavigatorSpeed();
}

void Enemy::UpdateName(const std::string& newName) { name = newName; }

bool Enemy::IsFireballReady() {
  // Strictly later than the sum: a shot at 10 with a cooldown of 3 and an extra 1.5 is followed by
  // readiness just after 14.5.
  return lastShootTime + GetFireballCooldown() + additionalFireballCooldown < Now();
}

void Enemy::ActivateAvatarpowerup() {
  CharacterManager::ActivateAvatarpowerup();
  SyncNavigatorSpeed();
}

void Enemy::DeactivateAvatarpowerup() {
  CharacterManager::DeactivateAvatarpowerup();
  SyncNavigatorSpeed();
}

void Enemy::OnRemove() {
  // The marker is not a child of the bot and would outlast it without this call.
  if (targetObject) GetWorld().Remove(*targetObject);
  CharacterManager::OnRemove();
}
