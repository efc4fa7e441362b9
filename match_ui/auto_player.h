#pragma once
// AutoPlayer: lets the game play itself (--autoplay), for demos, soak runs and balance runs. A small
// brain drives the player's character through the very inputs a person uses: it holds the joystick
// toward a heading (its `pressed` and `rotation`), presses the cast control
// (Joystick::FireballPressed) and the talent choices (GUIManager::TalentPicked), and, three seconds
// into a game over, plays again as the play-again button does (GUIManager::RestartGame).
//
// The brain, every frame before the physics steps read the joystick:
//   - standing in lava, or more than kHomeRadius from every spawn point: run for the nearest one
//     (the spawn points lie on the safe floor);
//   - a fireball of someone else's closing in within kDodgeReach: run across its path;
//   - otherwise hunt the nearest living, unshielded character out of the lava: close in beyond
//     kFarDistance, back off inside kNearDistance, circle it in between;
//   - whatever it does, cast at that character whenever it is within kCastDistance, and, when it
//     has not got anywhere for a second while steering, run a short way in a random direction.
// Its own choices draw from a random stream of its own (from the world's seed), so a seeded run
// stays reproducible and the game's own draws keep their order.

#include <cstdint>

#include "engine/core/random.h"
#include "engine/core/world.h"

class AutoPlayer : public engine::WorldSystem {
 public:
  static constexpr float kRestartDelay = 3.0f;  // seconds of game time into a game over
  static constexpr float kFarDistance = 6.0f;
  static constexpr float kNearDistance = 3.0f;
  static constexpr float kCastDistance = 8.0f;
  static constexpr float kDodgeReach = 4.0f;
  static constexpr float kHomeRadius = 8.0f;  // the farthest it strays from a spawn point
  static constexpr double kLavaRecovery = 1.5;  // seconds it keeps heading home after lava
  // Moving less than kStuckDistance in kStuckInterval while steering: kUnstickTime in a random way.
  static constexpr float kStuckDistance = 0.3f;
  static constexpr double kStuckInterval = 1.0;
  static constexpr double kUnstickTime = 0.6;

  explicit AutoPlayer(engine::World& world);

  int Order() const override { return kInputActionsOrder + 1; }
  void OnInput() override;

 private:
  engine::Random random_;
  double gameOverSince_ = -1.0;
  double lastInLava_ = -100.0;
  double nextStuckCheck_ = 0.0;
  double unstickUntil_ = -1.0;
  float unstickHeading_ = 0.0f;
  engine::Vec3 lastCheckedPosition_{0.0f};
  float circleSide_ = 1.0f;  // which way it circles its target; turns over now and then
};
