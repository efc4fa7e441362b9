#include "match/character_manager.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/audio/audio_source.h"
#include "engine/core/contact.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite.h"
#include "front_end/records/save_load_manager.h"
#include "match/lava_checker.h"
#include "match/match_event_log.h"
#include "match/match_hud.h"
#include "match/match_manager.h"
#include "match/match_vocabulary.h"
#include "match/player_manager.h"
#include "match/projectile.h"

namespace {

// Indexes the counts without a range check, so pass counted talents only; TalentCount is the
// checked way in.
float CountOf(const std::array<int32_t, kCountedTalentCount>& talents, Talent talent) {
  return static_cast<float>(talents[static_cast<size_t>(talent)]);
}

}  // namespace

// --- 3. Statistics ---

float CharacterManager::GetMaxHp() const {
  // The weapon's percentage applies to the level's health too: level 5 with bonusHp 20 gives (100
  // + 50) * 1.2 = 180.
  return (100.0f + maxHpPerLevel * static_cast<float>(level)) * (1.0f + static_cast<float>(bonusHp) / 100.0f);
}

// Each pick adds a fifth of the base and does not compound: three picks give 8 * 1.6 = 12.8.
float CharacterManager::GetFireballSpeed() const { return 8.0f * (1.0f + 0.2f * CountOf(talents, Talent::FIREBALL_SPEED)); }

float CharacterManager::GetFireballRange() const { return 8.0f * (1.0f + 0.2f * CountOf(talents, Talent::FIREBALL_RANGE)); }

float CharacterManager::GetFireballDamage() const {
  // This is the value before TakeDamage multiplies it: two picks give 24 here and cost the victim
  // 48 health.
  return 15.0f * (1.0f + 0.3f * CountOf(talents, Talent::FIREBALL_DAMAGE));
}

float CharacterManager::GetFireballKnockback() const {
  return 3.0f * (1.0f + 0.2f * CountOf(talents, Talent::FIREBALL_KNOCKBACK));
}

float CharacterManager::GetFireballSize() const { return 1.0f + 0.15f * CountOf(talents, Talent::FIREBALL_SIZE); }

float CharacterManager::GetFireballCooldown() const {
  // Talents shorten only the first second; the 0.75 stays. No picks give 1.75 s, five or more give
  // 0.75 s, and the avatar power-up cuts 1.75 s to 1.05 s.
  const float cooldown = std::max(0.0f, 1.0f - 0.2f * CountOf(talents, Talent::FIREBALL_CD)) + 0.75f;
  return isAvatarActive ? cooldown * avatarPowerupCdBonus : cooldown;
}

float CharacterManager::GetMovementSpeed() const {
  const float speed = 3.0f * (1.0f + 0.2f * CountOf(talents, Talent::MOVEMENT_SPEED));
  return isAvatarActive ? speed * avatarPowerupMovemenSpeedBonus : speed;
}

int32_t CharacterManager::GetFireballBounce() const { return TalentCount(Talent::FIREBALL_BOUNCE); }
int32_t CharacterManager::GetFireballDot() const { return TalentCount(Talent::FIREBALL_DOT); }
int32_t CharacterManager::GetFireballExplosion() const { return TalentCount(Talent::FIREBALL_EXPLOSION); }
int32_t CharacterManager::GetFireballMulticast() const { return TalentCount(Talent::FIREBALL_MULTICAST); }

int32_t CharacterManager::TalentCount(Talent talent) const {
  // A talent outside the counted range reads as zero instead of indexing past the array.
  return IsCountedTalent(talent) ? talents[static_cast<size_t>(talent)] : 0;
}

engine::RigidBody* CharacterManager::GetRigidbody() const { return rigidbody.Get(); }

// --- sounds ---

bool CharacterManager::SoundAllowed() {
  const SaveLoadManager* save = SaveLoadManager::instance.Get();
  const MatchManager* match = MatchManager::instance.Get();
  // Without a save manager there is no sound setting to read, so the answer is silence; a missing
  // match manager does not silence anything.
  return save && save->settingsSaveData.soundOn && !(match && match->isGameOver);
}

void CharacterManager::PlayOn(engine::AudioSource* source, const engine::AudioClip& clip) {
  if (!source) return;
  source->SetClip(clip);
  source->Play();
}

bool CharacterManager::IsThePlayer() const { return PlayerManager::instance.Get() == this; }

void CharacterManager::SetRunning(bool running) {
  engine::Animator* a = animator.Get();
  if (!a) return;
  if (runParameter_ >= 0) {
    a->SetBool(runParameter_, running);
  } else {
    a->SetBool("Run", running);
  }
}

// --- 4. Casting and hits ---

void CharacterManager::Shoot(const engine::Vec3& directionVector) {
  // The readiness test is virtual, so a subclass can hold back the cast. Setting lastShootTime
  // below restarts the cooldown.
  if (!IsFireballReady()) return;
  if (animator) animator->SetTrigger("CastFireball");
  if (SoundAllowed()) PlayOn(audioSource1.Get(), fireballCastClip);
  lastShootTime = Now();
  CreateProjectile(directionVector, projectileSpawner ? projectileSpawner->transform.Position()
                                                      : Object().transform.Position());
  if (MatchEventLog* events = MatchEventLog::Of(GetWorld())) {
    const engine::Vec3 p = Object().transform.Position();
    MatchEventLog::Fields f;
    f["id"] = events->IdOf(*this);
    f["x"] = MatchEventLog::Number(p.x);
    f["z"] = MatchEventLog::Number(p.z);
    f["yaw"] = MatchEventLog::Number(engine::YawOf(directionVector));
    f["fireballs"] = GetFireballMulticast() >= 1 ? 3 : 1;
    events->Record("cast", f);
  }
}

void CharacterManager::CreateProjectile(const engine::Vec3& directionVector, const engine::Vec3& spawnPos) {
  Projectile* main = CreateProjectile(this, directionVector, spawnPos, GetFireballSpeed(), GetFireballRange(),
                                      GetFireballDamage(), GetFireballKnockback(), GetFireballSize(),
                                      GetFireballBounce(), GetFireballDot(), GetFireballExplosion(), nullptr);
  // Multicast adds two weaker side fireballs with fixed values that ignore the caster's talents.
  // Both get the main one as their master, which is null when the pool gave none.
  if (GetFireballMulticast() < 1) return;
  // The sideways push is two thirds of a unit, so with a unit direction along the character's
  // facing the side fireballs leave about 34 degrees to either side.
  const engine::Vec3 r = Object().transform.Right() / 1.5f;
  CreateProjectile(this, directionVector + r, spawnPos, 8.0f, 8.0f, 7.0f, 1.5f, 0.6f, 0, 0, 0, main);
  CreateProjectile(this, directionVector - r, spawnPos, 8.0f, 8.0f, 7.0f, 1.5f, 0.6f, 0, 0, 0, main);
}

Projectile* CharacterManager::CreateProjectile(CharacterManager* owner, const engine::Vec3& directionVector,
                                               const engine::Vec3& spawnPos, float fbSpeed, float fbRange,
                                               float fbDamage, float fbKnockback, float fbSize, int32_t fbBounce,
                                               int32_t fbDot, int32_t fbExplosion, Projectile* masterProjectile) {
  // The yaw along the direction, 0 along +z and 90 along +x; the fireball flies along its rotation.
  const float yaw = std::atan2(directionVector.x, directionVector.z) * 57.29578f;
  // The match manager must exist here: it is used without a test, unlike in the other methods. A
  // null fireball from the pool just means no shot.
  Projectile* p = MatchManager::instance->GetProjectileFromPool(spawnPos, engine::QuatFromEuler(0.0f, yaw, 0.0f));
  if (!p) return nullptr;
  p->Initialize(directionVector, owner, fbSpeed, fbRange, fbDamage, fbKnockback, fbSize, fbBounce, fbDot,
                fbExplosion, masterProjectile);
  return p;
}

void CharacterManager::GotHit(const engine::Vec3& kbVector, float damage, CharacterManager* owner, float dot) {
  if (isDead) return;
  if (dot > 0.0f) ApplyDot(dot);
  PlayerManager* player = PlayerManager::instance.Get();
  // Remembers the player's latest victim on the player, while lastHitter below keeps the latest
  // caster on the victim for the kill credit.
  if (owner && owner == player) player->lastEnemyHit = this;
  lastHitter = owner;
  // The tag marks a bot whose latest hit came from the player; a hit by anyone else clears it.
  if (characterHUD && characterHUD->anim) characterHUD->anim->SetBool("isTagged", !isPlayer && owner && owner == player);

  // A wounded character flies farther: 1.2 at full health up to 2.4 at none.
  const float maxHp = GetMaxHp();
  // Uses the health before this hit's damage. At half health the factor is 1.8, and after the
  // division by 3 the velocity is 0.6 of the knock-back vector, or 0.36 with the avatar power-up.
  // It replaces the current velocity and does not add to it.
  const float m = 1.2f + 1.2f * (maxHp - currentHp) / maxHp;
  engine::Vec3 v = kbVector * m / 3.0f;
  if (isAvatarActive) v *= 0.6f;
  if (rigidbody) rigidbody->SetVelocity(v);

  // The announced source serves one hit only: it is moved to damageSource_ and put back to
  // fireball before the damage is dealt, so the next hit starts from the default.
  damageSource_ = nextHitSource_;
  damageDot_ = dot;
  nextHitSource_ = HitSource::kFireball;
  // This can kill the character; the lines below still run, so the caster gets its hit experience
  // on top of the kill's.
  TakeDamage(damage, owner);
  damageSource_ = HitSource::kFireball;
  damageDot_ = 0.0f;
  if (animator) animator->SetTrigger("TakeDamage");
  // A caster whose character has been removed gets nothing; one that is dead refuses it itself.
  if (owner) owner->GainXP(xpPerHit);
  if (characterHUD) characterHUD->TriggerDamageAnimation();
  if (SoundAllowed()) PlayOn(audioSource2.Get(), gotHitClip);
}

void CharacterManager::RecordHit(float amount, CharacterManager* owner) {
  MatchEventLog* events = MatchEventLog::Of(GetWorld());
  if (!events) return;
  // The order must match the HitSource enum, whose value is the index here.
  static constexpr const char* kSources[] = {"fireball", "explosion", "burn", "lava"};
  MatchEventLog::Fields f;
  f["attacker"] = events->IdOrNull(owner);
  f["victim"] = events->IdOf(*this);
  f["damage"] = MatchEventLog::Number(amount);
  // TakeDamage has already subtracted the damage and Die has not yet set health to zero, so a
  // killing hit can record a negative value.
  f["hp"] = MatchEventLog::Number(currentHp);
  f["dot"] = MatchEventLog::Number(damageDot_);
  f["source"] = kSources[static_cast<int>(damageSource_)];
  events->Record("hit", f);
}

// Every source of damage passes through here and is doubled by damageMultiplier. The owner serves
// the journal and the damage numbers; the kill credit comes from lastHitter, so a lava death still
// rewards the last caster.
void CharacterManager::TakeDamage(float damage, CharacterManager* owner) {
  currentHp -= damageMultiplier * damage;
  RecordHit(damageMultiplier * damage, owner);
  const CharacterManager* player = PlayerManager::instance.Get();
  // Numbers are gathered only for damage the player takes or deals. Burn and lava name the victim
  // as owner, so a bot's ticks show none.
  if (player && (this == player || owner == player)) {
    const float d2 = damageMultiplier * damage;
    const float prev = totalDamageToShow;
    const float now = Now();
    // Damage arriving within 0.1 s of the last is summed: two hits of 30 show as one 60. Steady
    // ticks keep renewing the time, so their sum waits until they pause and FlushDamageNumbers
    // shows it.
    if (now - lastDamageTakenTime > 0.1f) {
      if (prev > 0.0f) {
        if (characterHUD) characterHUD->TriggerDamageText(static_cast<int32_t>(prev + d2));
        totalDamageToShow = 0.0f;
      } else {
        totalDamageToShow = d2;
      }
    } else {
      totalDamageToShow = prev + d2;
    }
    lastDamageTakenTime = now;
  }
  // Comes after RecordHit so that the journal holds the killing hit before the death.
  if (currentHp <= 0.0f) Die();
}

// A new burn replaces the old one's strength and restarts its time; burns do not stack.
void CharacterManager::ApplyDot(float dotTalent) {
  burnStartTime = Now();
  // In spite of its name this is the whole burn's damage before doubling, because CheckDotDamage
  // divides it by burnDuration. Level 2 gives 18, which costs the victim 36 health over 2.5 s.
  burnDamagePerSecond = burnDamageMultiplier * dotTalent;
  // Lava shares this effect and has already started it, so it is not started twice.
  if (!(lavaChecker && lavaChecker->inLava) && !isBurning) StartBurnEffect();
  isBurning = true;
}

// Shared by burn and lava. Whoever stops it must first check that the other is over, or the flames
// vanish too soon.
void CharacterManager::StartBurnEffect() {
  for (const auto& effect : burnEffectArray) {
    if (effect) effect->Play();
  }
  if (characterHUD && characterHUD->anim) characterHUD->anim->SetBool("isBurning", true);
  if (isPlayer && SoundAllowed()) PlayOn(audioSource3.Get(), burnClip);
}

void CharacterManager::StopBurnEffect() {
  for (const auto& effect : burnEffectArray) {
    if (effect) effect->Stop();
  }
  if (characterHUD && characterHUD->anim) characterHUD->anim->SetBool("isBurning", false);
  if (isPlayer && audioSource3) audioSource3->Stop();
}

void CharacterManager::CheckLavaDamage() {
  const bool inLava = lavaChecker && lavaChecker->inLava;
  // Acts only on the frame where the character enters or leaves. On leaving, a burn still running
  // keeps the effect alive.
  if (inLava != wasInLava) {
    if (inLava) {
      StartBurnEffect();
    } else if (!isBurning) {
      StopBurnEffect();
    }
  }
  const float dt = FrameTime();
  if (inLava) {
    // The share of maximum health lost per second grows with the stay: after 2 s it is 0.04 + 0.08
    // = 0.12, doubled in TakeDamage to 24 health per second for a maximum of 100.
    const float fraction = baseLavaDamagePercentage + lavaDamageIncreasePercentagePerSec * (Now() - lavaChecker->enterTime);
    damageSource_ = HitSource::kLava;
    TakeDamage(dt * fraction * GetMaxHp(), this);
    damageSource_ = HitSource::kFireball;
    // The model alone sinks, to 1.2 below its place in 0.2 s, and rises at the same rate once out;
    // the character's own object is not moved.
    if (model && model->transform.LocalPosition().y > -1.2f)
      model->transform.SetLocalPosition(engine::MoveTowards(model->transform.LocalPosition(), {0.0f, -1.2f, 0.0f}, 6.0f * dt));
  } else if (model && model->transform.LocalPosition().y < 0.0f) {
    model->transform.SetLocalPosition(engine::MoveTowards(model->transform.LocalPosition(), {0.0f, 0.0f, 0.0f}, 6.0f * dt));
  }
  wasInLava = inLava;
}

void CharacterManager::CheckDotDamage() {
  if (!isBurning) return;
  if (Now() <= burnStartTime + burnDuration) {
    damageSource_ = HitSource::kBurn;
    // Undoes the multiplication in ApplyDot to give the journal the burn level again.
    damageDot_ = burnDamagePerSecond / burnDamageMultiplier;
    TakeDamage(burnDamagePerSecond * FrameTime() / burnDuration, this);
    damageSource_ = HitSource::kFireball;
    damageDot_ = 0.0f;
  } else {
    // In lava the effect stays on, and CheckLavaDamage stops it on the way out, because isBurning
    // is false by then.
    if (!(lavaChecker && lavaChecker->inLava)) StopBurnEffect();
    isBurning = false;
  }
}

void CharacterManager::CheckFireballCooldown() {
  // Fires FireballReady once for each change from cooling down to ready, not on every ready frame.
  if (!wasFireballReady && IsFireballReady()) FireballReady();
  wasFireballReady = IsFireballReady();
}

// lastShootTime may lie in the future, which SpawnCompleted uses to delay the first cast.
bool CharacterManager::IsFireballReady() { return lastShootTime + GetFireballCooldown() < Now(); }

// --- 5. Experience, levels and talents ---

void CharacterManager::EnemyKilled(int32_t killedLevel) {
  if (isDead) return;
  MatchManager* match = MatchManager::instance.Get();
  if (isPlayer && match) {
    match->goldCollected += static_cast<int32_t>((1.0f + static_cast<float>(bonusGold) / 100.0f) * 50.0f);
    match->xpCollected += 100;
  }
  const int32_t k = killedLevel - level;
  for (int32_t i = 0; i < k; ++i) {
    LevelUp();
    if (isPlayer && MatchHud::current) MatchHud::current->UpdateXpBarLevel(level + 1);
  }
  GainXP(xpPerKill);
}

void CharacterManager::GainXP(int32_t xp) {
  if (isDead) return;
  const int32_t req = GetXPToLevel(level + 1);
  const int32_t total = currentXP + xp;
  const int32_t excess = total - req;
  MatchHud* gui = isPlayer ? MatchHud::current.Get() : nullptr;
  if (total < req) {
    currentXP = total;
    if (gui) gui->UpdateXpBarXP(static_cast<float>(currentXP), static_cast<float>(req));
    return;
  }
  currentXP = 0;
  LevelUp();
  if (gui) gui->UpdateXpBarLevel(level + 1);
  if (excess > 0) {
    GainXP(excess);
  } else if (gui) {
    gui->UpdateXpBarXP(0.0f, static_cast<float>(req));
  }
}

// Depends on the current level as well as the one asked for: from level 0 the first level costs
// 100, while from level 1 the second costs 300.
int32_t CharacterManager::GetXPToLevel(int32_t lvl) const { return 100 * lvl + (level != 0 ? 100 : 0); }

void CharacterManager::LevelUp() {
  // A delayed level rise (a strong new bot's) can arrive after its character died.
  if (isDead) return;
  ++level;
  if (MatchManager::instance) MatchManager::instance->UpdateCharacterLevel(this);
  // The scales are multiplied in place, so growth compounds: 15 levels make the model about 2.08
  // times its starting size. Later levels still add health.
  if (level <= kLastGrowingLevel) {
    Grow(model.Get(), 1.05f);
    Grow(shadow.Get(), 1.05f);
    if (avatarAura) Grow(&avatarAura->Object(), 1.05f);
    if (!burnEffectArray.empty() && burnEffectArray[0]) Grow(&burnEffectArray[0]->Object(), 1.05f);
    Grow(hudPivot.Get(), 1.045f);
    if (!deathEffectArray.empty() && deathEffectArray[0]) Grow(&deathEffectArray[0]->Object(), 1.02f);
    // Keeps the body that fireballs meet in step with the model's size.
    if (collider) collider->SetRadius(collider->Radius() * 1.05f);
    if (projectileSpawner) {
      engine::Vec3 p = projectileSpawner->transform.LocalPosition();
      // Only the forward distance grows, so fireballs start farther ahead of the larger character
      // at the same height.
      p.z *= 1.05f;
      projectileSpawner->transform.SetLocalPosition(p);
    }
  }
  // GetMaxHp already counts the new level, so the 20 points can use the room it has just made.
  currentHp = std::min(currentHp + 20.0f, GetMaxHp());
  if (MatchEventLog* events = MatchEventLog::Of(GetWorld())) {
    MatchEventLog::Fields f;
    f["id"] = events->IdOf(*this);
    f["level"] = level;
    f["hp"] = MatchEventLog::Number(currentHp);
    f["maxHp"] = MatchEventLog::Number(GetMaxHp());
    events->Record("level_up", f);
  }
  if (characterHUD) characterHUD->UpdateName();
  if (isPlayer && SoundAllowed()) PlayOn(audioSource4.Get(), lvlUpClip);
}

void CharacterManager::Grow(engine::GameObject* object, float factor) {
  if (object) object->transform.SetLocalScale(object->transform.LocalScale() * factor);
}

void CharacterManager::GainTalent(Talent talent) {
  if (!IsCountedTalent(talent)) return;
  ++talents[static_cast<size_t>(talent)];
  if (MatchEventLog* events = MatchEventLog::Of(GetWorld())) {
    MatchEventLog::Fields f;
    f["id"] = events->IdOf(*this);
    f["talent"] = TalentName(talent);
    f["count"] = talents[static_cast<size_t>(talent)];
    events->Record("talent", f);
  }
}

// Rebuilds the pool from the counts, so earlier draws are forgotten. Call it before drawing a new
// set of offers, with the level the pick is for.
void CharacterManager::ResetAvailableTalents(int32_t nextLevel) {
  availableTalents.clear();
  const auto add = [this](Talent t) { availableTalents.push_back(static_cast<int32_t>(t)); };
  add(Talent::FIREBALL_RANGE);
  // The limits test the count before the pick: up to 4 allows a fifth, which brings the talent
  // part of the cooldown to zero, and up to 2 allows a third. Multicast and explosion can be taken
  // once.
  if (TalentCount(Talent::FIREBALL_CD) <= 4) add(Talent::FIREBALL_CD);
  if (TalentCount(Talent::FIREBALL_SIZE) <= 2) add(Talent::FIREBALL_SIZE);
  add(Talent::FIREBALL_DAMAGE);
  add(Talent::FIREBALL_DOT);
  if (nextLevel >= 3 && TalentCount(Talent::FIREBALL_MULTICAST) == 0) add(Talent::FIREBALL_MULTICAST);
  if (TalentCount(Talent::FIREBALL_KNOCKBACK) <= 2) add(Talent::FIREBALL_KNOCKBACK);
  if (nextLevel >= 3 && TalentCount(Talent::FIREBALL_EXPLOSION) == 0) add(Talent::FIREBALL_EXPLOSION);
  if (nextLevel >= 4) add(Talent::FIREBALL_BOUNCE);
  if (TalentCount(Talent::MOVEMENT_SPEED) <= 2) add(Talent::MOVEMENT_SPEED);
}

// Returns a Talent value, not an index. The drawn talent leaves the pool, so repeated calls give
// different offers until the next reset; an empty pool gives NONE.
int32_t CharacterManager::GetRandomTalentIndex() {
  if (availableTalents.empty()) return static_cast<int32_t>(Talent::NONE);
  const size_t index = GetWorld().GetRandom().Index(availableTalents.size());
  const int32_t talent = availableTalents[index];
  availableTalents.erase(availableTalents.begin() + static_cast<std::ptrdiff_t>(index));
  return talent;
}

void CharacterManager::GainHealth(float amount) { currentHp = std::min(currentHp + amount, GetMaxHp()); }

// --- 6. Death, spawn shield and avatar power-up ---

void CharacterManager::SpawnCompleted() {
  isSpawning = false;
  CallLater(&CharacterManager::DeactivateShield, 3.0f);
  // The first cast waits an extra second: with the base cooldown of 1.75 s it comes 2.75 s after
  // spawning ends, shortly before the shield falls.
  lastShootTime = Now() + 1.0f;
}

void CharacterManager::DeactivateShield() {
  // Protection ends at once, while the shield's object stays visible for another 0.15 s under the
  // stop effect.
  shieldUp = false;
  if (shieldStopEffect) shieldStopEffect->Play();
  CallLater(&CharacterManager::DeactivateShield2, 0.15f);
}

void CharacterManager::DeactivateShield2() {
  shieldUp = false;
  if (shield) shield->Object().SetActive(false);
}

// Shows the shield only; shieldUp was already raised in OnStart.
void CharacterManager::ActivateShieldVisual() {
  if (!shield) return;
  shield->Object().SetActive(true);
  shield->Play();
}

void CharacterManager::Die() {
  if (isDead) return;
  CharacterManager* killer = lastHitter.Get();
  if (deathCause == DeathCause::kNone) {
    static constexpr DeathCause kCauses[] = {DeathCause::kFireball, DeathCause::kFireball, DeathCause::kBurn,
                                             DeathCause::kLava};
    deathCause = kCauses[static_cast<int>(damageSource_)];
  }
  if (killer) killerName = killer->name;
  if (killer) killer->EnemyKilled(level);
  if (MatchEventLog* events = MatchEventLog::Of(GetWorld())) {
    MatchEventLog::Fields f;
    f["id"] = events->IdOf(*this);
    f["killer"] = events->IdOrNull(killer);
    f["level"] = level;
    if (killer && killer == PlayerManager::instance.Get() && MatchManager::instance) {
      f["xpCollected"] = MatchManager::instance->xpCollected;
      f["goldCollected"] = MatchManager::instance->goldCollected;
    }
    events->Record("death", f);
  }
  isDead = true;
  if (MatchManager::instance) MatchManager::instance->UnregisterCharacter(this);

  if (rigidbody) rigidbody->SetVelocity({0.0f, 0.0f, 0.0f});
  if (collider) GetWorld().Remove(*collider);
  if (animator) animator->SetEnabled(false);
  currentHp = 0.0f;
  if (avatarAura) avatarAura->Stop();
  StopBurnEffect();

  if (shadow) shadow->SetActive(false);
  if (!deathEffectArray.empty() && deathEffectArray[0])
    deathEffectArray[0]->Object().transform.SetEulerAngles({0.0f, 180.0f, 0.0f});
  for (const auto& effect : deathEffectArray) {
    if (effect) effect->Play();
  }
  if (model) GetWorld().Remove(*model);
  StartRoutine(DestroyCharacterCoroutine());
  if (SoundAllowed()) PlayOn(audioSource1.Get(), deadClip);
}

// Footprints keep fading after death because OnFrame calls FadeFootsteps before its isDead test;
// without that this wait would never end. The character's own object goes last, since this routine
// belongs to it.
engine::Routine CharacterManager::DestroyCharacterCoroutine() {
  co_await engine::Seconds(2.0f);
  while (!footSteps.empty()) co_await engine::NextFrame();
  engine::World& world = GetWorld();
  if (characterHUD) world.Remove(characterHUD->Object());
  // What the character put under the match's effect container goes with it.
  if (shield) world.Remove(shield->Object());
  for (const auto& print : footstepPool) {
    if (print) world.Remove(print->Object());
  }
  footstepPool.clear();
  world.Remove(Object());
}

void CharacterManager::ActivateAvatarpowerup() {
  if (animator) animator->SetBool("IsFlying", true);
  // The cooldown and speed getters read this flag at each use, so the bonus needs no other change
  // and ends when the flag falls.
  isAvatarActive = true;
  if (avatarSword) avatarSword->SetActive(true);
  if (avatarAura) avatarAura->Play();
  CallLater(&CharacterManager::DeactivateAvatarpowerup, avatarPowerupDuration);
  if (SoundAllowed()) PlayOn(audioSource5.Get(), powerupPickClip);
}

void CharacterManager::DeactivateAvatarpowerup() {
  // Die has already stopped the aura and switched the animator off, so a timer that ends after
  // death has nothing to do.
  if (isDead) return;
  if (animator) animator->SetBool("IsFlying", false);
  if (avatarAura) avatarAura->Stop();
  if (avatarSword) avatarSword->SetActive(false);
  isAvatarActive = false;
}

// --- 7. Footprints and sounds ---

void CharacterManager::RightStepEvent() {
  // The sign mirrors the print across its width, so one sprite serves both feet.
  if (rightStepPlaceholder) CreateFootstep(rightStepPlaceholder->transform.Position(), 1.0f);
}

void CharacterManager::LeftStepEvent() {
  if (leftStepPlaceholder) CreateFootstep(leftStepPlaceholder->transform.Position(), -1.0f);
}

void CharacterManager::CreateFootstep(const engine::Vec3& pos, float side) {
  engine::Sprite* print = nullptr;
  // Takes the oldest pooled print first and discards entries whose sprite no longer exists; a new
  // print is made only when none is left.
  while (!footstepPool.empty() && !print) {
    print = footstepPool.front().Get();
    footstepPool.erase(footstepPool.begin());
  }
  if (!print) {
    if (!footstepPrefab) return;
    print = Object().GetWorld().Instantiate(footstepPrefab).GetComponent<engine::Sprite>();
    if (!print) return;
  }
  // A pooled print comes back with its opacity below zero, so it must be reset here.
  print->color.w = 0.65f;
  engine::GameObject& o = print->Object();
  o.transform.SetPosition(pos);
  // The quarter turn about x lays the sprite flat on the floor, and the character's own angles
  // point it along the walk.
  o.transform.SetEulerAngles(Object().transform.EulerAngles() + engine::Vec3(90.0f, 0.0f, 0.0f));
  const engine::Vec3 s = model ? model->transform.LocalScale() : engine::Vec3(1.0f);
  o.transform.SetLocalScale({side * -0.075f * s.x, 0.075f * s.y, 0.075f * s.z});
  o.SetActive(true);
  // Under the effect container the print stays where it was set down instead of travelling with
  // the character.
  if (MatchManager* match = MatchManager::instance.Get(); match && match->effectContainer)
    o.SetParent(match->effectContainer.Get());
  footSteps.push_back(print);
}

void CharacterManager::FadeFootsteps() {
  // The rate would clear a full opacity in 3 s; a print starts at 0.65 and so lasts about 1.95 s.
  const float fade = FrameTime() / 3.0f;
  // A faded print leaves the list while it is walked: walk it by index, keeping what stays, so that
  // no print is skipped and nothing is copied each frame.
  size_t kept = 0;
  for (size_t i = 0; i < footSteps.size(); ++i) {
    engine::Sprite* print = footSteps[i].Get();
    if (!print) continue;
    print->color.w -= fade;
    if (print->color.w < 0.0f) {
      print->Object().SetActive(false);
      footstepPool.push_back(std::move(footSteps[i]));
      continue;
    }
    if (kept != i) footSteps[kept] = std::move(footSteps[i]);
    ++kept;
  }
  footSteps.resize(kept);
}

// Mutes only the source that plays the burn sound; the other sounds are tested with SoundAllowed
// when they start.
void CharacterManager::MuteSound() {
  if (audioSource3) audioSource3->SetMute(true);
}

void CharacterManager::UnMuteSound() {
  if (audioSource3) audioSource3->SetMute(false);
}

// --- 8. Handlers ---

void CharacterManager::OnCreate() {
  engine::GameObject& self = Object();
  rigidbody = self.GetComponent<engine::RigidBody>();
  animator = self.GetComponent<engine::Animator>();
  if (animator) {
    const engine::AnimatorController& controller = animator->Controller();
    const int run = controller.FindParameter("Run");
    if (run >= 0 && controller.Parameters()[static_cast<size_t>(run)].type == engine::ParameterType::kBool)
      runParameter_ = run;
  }
  collider = self.GetComponent<engine::SphereCollider>();
  positionsAtLastOneSecond.push_back(self.transform.Position());
  talents.fill(0);
  ResetAvailableTalents(level);
  // Events of the character's animations call these by name; each goes through its slot.
  RegisterOperation("SpawnCompleted", [this] { SpawnCompleted(); });
  RegisterOperation("ActivateShieldVisual", [this] { ActivateShieldVisual(); });
  RegisterOperation("RightStepEvent", [this] { RightStepEvent(); });
  RegisterOperation("LeftStepEvent", [this] { LeftStepEvent(); });
}

void CharacterManager::OnStart() {
  isSpawning = true;
  if (animator) animator->SetTrigger("StartSpawn");
  if (spawnAnimator) spawnAnimator->Play("SpawnAnimationPortal", 0, 0.0f);
  MatchManager* match = MatchManager::instance.Get();
  if (shield && match && match->effectContainer) shield->Object().SetParent(match->effectContainer.Get(), true);
  shieldUp = true;
  if (match) match->RegisterCharacter(this);
  if (MatchHud* gui = MatchHud::current.Get()) characterHUD = gui->RegisterCharacter(this);
  currentHp = GetMaxHp();
}

void CharacterManager::OnPhysicsStep() {
  if (isDead) return;
  positionsAtLastOneSecond.push_back(Object().transform.Position());
  // Drops the oldest position once there are more than 25, so the front is always the oldest kept.
  if (positionsAtLastOneSecond.size() > kPositionHistoryLength)
    positionsAtLastOneSecond.erase(positionsAtLastOneSecond.begin());
}

void CharacterManager::FlushDamageNumbers() {
  // Uses the same 0.1 s window as TakeDamage, so a sum is shown only when no later hit can still
  // join it.
  if (totalDamageToShow > 0.0f && Now() - lastDamageTakenTime > 0.1f) {
    if (characterHUD) characterHUD->TriggerDamageText(static_cast<int32_t>(totalDamageToShow));
    totalDamageToShow = 0.0f;
  }
}

void CharacterManager::OnFrame() {
  FadeFootsteps();
  if (shield && shield->Object().ActiveSelf())
    shield->Object().transform.SetPosition(Object().transform.Position() + engine::Vec3(0.0f, 1.0f, 0.0f));
  FlushDamageNumbers();
  if (isDead) return;
  CheckFireballCooldown();
  CheckLavaDamage();
  // The lava may just have killed it, and a dead character takes no more damage.
  if (!isDead) CheckDotDamage();
}

void CharacterManager::OnContact(const engine::Contact& contact) {
  if (contact.collider != collider.Get() || !contact.otherObject) return;
  if (contact.otherObject->Layer() != Layers::kKill || isDead) return;
  deathCause = DeathCause::kKillLayer;
  Die();
}
