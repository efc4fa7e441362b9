// The player's character: steering and running in the physics step, casting in the joystick's
// heading, the cooldown, the pending talent picks and the spawn shield.

#include "match/player_manager.h"

#include <gtest/gtest.h>

#include <cmath>

#include "match/projectile.h"
#include "match_ui/joystick.h"
#include "tests/match/match_fixture.h"

namespace {

class Player : public test::MatchArena {
 protected:
  void SetUp() override {
    MatchManager::SetCapOverride(2);
    StartArena(0, 2);
    joystick = &world->CreateObject("Joystick").AddComponent<Joystick>();
    Frames(2);
    Seconds(1.1f);
    player = PlayerManager::instance.Get();
    ASSERT_NE(player, nullptr);
    Match().projectilePrefab = engine::ObjectTemplate("Fireball", [](engine::GameObject& o) { o.AddComponent<Projectile>(); });
  }
  void TearDown() override { MatchManager::SetCapOverride(0); }
  // Holds the joystick toward `rotation` for `seconds` of game time.
  void Hold(float rotation, float seconds) {
    const double end = world->GetClock().NowPrecise() + seconds;
    while (world->GetClock().NowPrecise() + 1e-6 < end) {
      joystick->pressed = true;
      joystick->rotation = rotation;
      world->RunFrame(1.0f / 60.0f);
    }
    joystick->pressed = false;
  }
  float Yaw() const { return player->Object().transform.EulerAngles().y; }

  Joystick* joystick = nullptr;
  PlayerManager* player = nullptr;
};

}  // namespace

TEST_F(Player, NothingMovesWhileSpawning) {
  ASSERT_TRUE(player->isSpawning);
  const engine::Vec3 start = player->Object().transform.Position();
  Hold(90.0f, 0.5f);
  EXPECT_EQ(player->Object().transform.Position(), start);
  player->Shoot();
  EXPECT_TRUE(Match().projectileList.empty());
}

TEST_F(Player, AReversedJoystickTurnsHalfRoundInFourTenthsWhileRunningOn) {
  player->SpawnCompleted();
  ASSERT_NEAR(Yaw(), 180.0f, 1e-3f);  // spawned facing −z
  const engine::Vec3 start = player->Object().transform.Position();
  Hold(0.0f, 0.38f);
  EXPECT_GT(std::fabs(Yaw() - 180.0f), 150.0f);  // most of the way round, not there yet
  EXPECT_GT(std::fabs(Yaw() - 180.0f), 0.0f);
  Hold(0.0f, 0.04f);
  EXPECT_NEAR(std::fmod(Yaw() + 360.0f, 360.0f), 0.0f, 1.0f);
  // It ran along its own heading all the while: first toward −z, then round toward +z.
  const engine::Vec3 moved = player->Object().transform.Position() - start;
  EXPECT_GT(glm::length(moved), 0.5f);
  // Released, it stops at once.
  Frames(1);
  const engine::Vec3 stopped = player->Object().transform.Position();
  Frames(5);
  EXPECT_EQ(player->Object().transform.Position(), stopped);
}

TEST_F(Player, CastsInTheJoysticksLastHeadingOnceTheCooldownAllows) {
  player->SpawnCompleted();
  joystick->rotation = 90.0f;  // the last heading, no touch held
  player->Shoot();
  EXPECT_TRUE(Match().projectileList.empty());  // 1 s plus a cooldown after the spawn's end
  Seconds(2.7f);
  player->Shoot();
  EXPECT_TRUE(Match().projectileList.empty());
  Seconds(0.1f);
  player->Shoot();
  ASSERT_EQ(Match().projectileList.size(), 1u);
  EXPECT_NEAR(Yaw(), 90.0f, 1e-3f);  // turned at once
  EXPECT_NEAR(Match().projectileList[0]->Object().transform.EulerAngles().y, 90.0f, 1e-3f);
  player->Shoot();  // on cooldown
  EXPECT_EQ(Match().projectileList.size(), 1u);
  const size_t before = Match().projectileList.size();
  player->Die();
  player->lastShootTime = -100.0f;
  player->Shoot();  // dead
  EXPECT_EQ(Match().projectileList.size(), before);
}

TEST_F(Player, LevelRisesCountPendingPicksAndTheShieldIgnoresHits) {
  player->LevelUp();
  player->LevelUp();
  EXPECT_EQ(player->talentsReady, 2);
  ASSERT_TRUE(player->shieldUp);
  Enemy* bot = nullptr;
  for (CharacterManager* c : Characters()) {
    if (!bot) bot = dynamic_cast<Enemy*>(c);
  }
  ASSERT_NE(bot, nullptr);
  const float hp = player->currentHp;
  player->GotHit({0, 0, 10}, 15.0f, bot, 2.0f);
  EXPECT_FLOAT_EQ(player->currentHp, hp);
  EXPECT_FALSE(player->isBurning);
  EXPECT_EQ(bot->currentXP, 0);
}
