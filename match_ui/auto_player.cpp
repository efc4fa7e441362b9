#include "match_ui/auto_player.h"

#include <cmath>
#include <limits>

#include "engine/core/game_object.h"
#include "match/lava_checker.h"
#include "match/match_manager.h"
#include "match/player_manager.h"
#include "match/projectile.h"
#include "match_ui/gui_manager.h"
#include "match_ui/joystick.h"

namespace {

// The joystick's heading toward a floor point: screen-up is +z and screen-right +x, so it is the
// world yaw toward the point.
float HeadingToward(const engine::Vec3& from, const engine::Vec3& to) { return engine::YawOf(to - from); }

float Wrap(float degrees) { return engine::WrapDegrees(degrees); }

}  // namespace

AutoPlayer::AutoPlayer(engine::World& world) : WorldSystem(world), random_(world.Seed() ^ 0x5eedau) {}

void AutoPlayer::OnInput() {
  MatchManager* match = MatchManager::instance.Get();
  if (!match) return;
  const double now = world_.GetClock().NowPrecise();
  if (match->isGameOver) {
    if (gameOverSince_ < 0.0) gameOverSince_ = now;
    if (now - gameOverSince_ >= kRestartDelay) {
      gameOverSince_ = -1.0;
      if (GUIManager* gui = GUIManager::instance.Get()) gui->RestartGame();
    }
    return;
  }
  gameOverSince_ = -1.0;

  PlayerManager* player = PlayerManager::instance.Get();
  Joystick* joystick = Joystick::instance.Get();
  if (!player || !joystick || player->isDead || player->isSpawning) return;
  if (player->talentsReady > 0) {
    if (GUIManager* gui = GUIManager::instance.Get()) gui->TalentPicked(random_.IntInclusive(0, 2));
  }

  const engine::Vec3 at = player->Object().transform.Position();
  // The nearest spawn point: they lie on the safe floor, well away from the lava.
  float home = std::numeric_limits<float>::max();
  engine::Vec3 homePoint(0.0f);
  bool homeFound = false;
  for (const auto& point : match->startingTransforms) {
    if (!point) continue;
    const engine::Vec3 p = point->transform.Position();
    if (const float d = glm::distance(engine::Vec3(at.x, 0.0f, at.z), engine::Vec3(p.x, 0.0f, p.z)); d < home) {
      home = d;
      homePoint = p;
      homeFound = true;
    }
  }
  // The heading toward the nearest point only: a nearer one found later would replace it.
  const float homeHeading = homeFound ? HeadingToward(at, homePoint) : 0.0f;

  // The nearest living, unshielded character out of the lava, and a cast at it whenever it is near.
  CharacterManager* target = nullptr;
  float distance = std::numeric_limits<float>::max();
  for (const auto& ref : match->characterList) {
    CharacterManager* c = ref.Get();
    if (!c || c == player || c->isDead || c->shieldUp) continue;
    if (c->lavaChecker && c->lavaChecker->inLava) continue;  // not worth following into the lava
    if (const float d = glm::distance(at, c->Object().transform.Position()); d < distance) {
      distance = d;
      target = c;
    }
  }
  const bool inLava = player->lavaChecker && player->lavaChecker->inLava;
  const float toward = target ? HeadingToward(at, target->Object().transform.Position()) : homeHeading;
  if (target && !inLava && distance <= kCastDistance && player->IsFireballReady()) {
    joystick->rotation = toward;
    joystick->FireballPressed();
  }

  // Stuck against something while steering: a short run in a random direction frees it.
  if (now >= nextStuckCheck_) {
    const bool stuck = joystick->pressed && glm::distance(at, lastCheckedPosition_) < kStuckDistance;
    lastCheckedPosition_ = at;
    nextStuckCheck_ = now + kStuckInterval;
    if (stuck) {
      unstickUntil_ = now + kUnstickTime;
      unstickHeading_ = random_.Range(0.0f, 360.0f);
    }
  }
  joystick->pressed = true;
  if (inLava) lastInLava_ = now;
  if (now < unstickUntil_) {
    joystick->rotation = unstickHeading_;
    return;
  }
  // Out of the lava, or back within reach of the spawn points, first.
  if (now - lastInLava_ < kLavaRecovery || home > kHomeRadius) {
    joystick->rotation = homeHeading;
    return;
  }
  // A fireball of someone else's closing in: step across its path.
  for (const auto& ref : match->projectileList) {
    const Projectile* fireball = ref.Get();
    if (!fireball || fireball->owner.Get() == player) continue;
    const engine::Vec3 f = fireball->Object().transform.Position();
    const engine::Vec3 toMe = at - f;
    if (glm::length(engine::Vec3(toMe.x, 0.0f, toMe.z)) > kDodgeReach || glm::dot(toMe, fireball->movementVector) <= 0.0f)
      continue;
    const float along = std::atan2(fireball->movementVector.x, fireball->movementVector.z) * 57.29578f;
    const float side = (toMe.x * fireball->movementVector.z - toMe.z * fireball->movementVector.x) >= 0.0f ? 90.0f : -90.0f;
    joystick->rotation = Wrap(along + side);
    return;
  }
  if (!target) {
    joystick->pressed = false;
    return;
  }
  if (random_.Value() < 0.01f) circleSide_ = -circleSide_;
  if (distance > kFarDistance) {
    joystick->rotation = toward;
  } else if (distance < kNearDistance) {
    joystick->rotation = Wrap(toward + 180.0f);
  } else {
    joystick->rotation = Wrap(toward + 90.0f * circleSide_);
  }
}
