// The whole road of one fireball in the real arena, from the player's keys: W steers the character
// toward screen-up, Space casts, the fireball flies, homes and hits a bot, which takes the damage
// and is pushed away.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "content/match_scene.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/rigid_body.h"
#include "engine/platform/platform.h"
#include "match/enemy.h"
#include "match/match_manager.h"
#include "match/match_vocabulary.h"
#include "match/player_manager.h"
#include "match_ui/joystick.h"
#include "tests/platform/temp_dir.h"

TEST(MatchInput, KeysSteerAndCastAFireballThatHitsABot) {
  test::TempDir data;
  engine::World world(3);
  engine::PlatformConfig config;
  config.headless = true;
  config.dataDir = data.Path();
  world.AddSystem(std::make_unique<engine::Platform>(world, config));
  content::RegisterMatchScenes(world);
  content::LoadMatch(world, 0);
  const auto run = [&world](float seconds) {
    for (float t = 0.0f; t < seconds; t += 1.0f / 60.0f) world.RunFrame(1.0f / 60.0f);
  };
  run(1.2f);  // the start-up and the player's arrival
  PlayerManager* player = PlayerManager::instance.Get();
  ASSERT_NE(player, nullptr);
  // The bots walk and fight from the start; one brushing past may throw the character about. Held
  // still through its spawn and shield, it starts from rest.
  player->rigidbody->SetKinematic(true);
  run(4.8f);
  player->rigidbody->SetKinematic(false);
  player->rigidbody->SetVelocity(engine::Vec3(0.0f));
  ASSERT_FALSE(player->isSpawning);
  ASSERT_FALSE(player->isDead);
  ASSERT_NE(Joystick::instance.Get(), nullptr);

  // W: screen-up, which is +z on the arena floor.
  engine::InputSystem& input = world.System<engine::InputSystem>();
  const engine::Vec3 start = player->Object().transform.Position();
  input.InjectKey(engine::Key::kW, true);
  run(0.6f);
  input.InjectKey(engine::Key::kW, false);
  run(0.1f);
  const engine::Vec3 moved = player->Object().transform.Position() - start;
  EXPECT_GT(moved.z, 0.5f);
  EXPECT_NEAR(std::fmod(player->Object().transform.EulerAngles().y + 360.0f, 360.0f), 0.0f, 1.0f);

  // A bot three units ahead, unshielded.
  Enemy* bot = nullptr;
  for (const auto& ref : MatchManager::instance->characterList) {
    if (auto* e = dynamic_cast<Enemy*>(ref.Get()); e && !e->isDead && !bot) bot = e;
  }
  ASSERT_NE(bot, nullptr);
  bot->shieldUp = false;
  bot->isSpawning = false;
  // A standing target: its own behaviour (it would dodge) and its navigation agent are switched off.
  bot->SetEnabled(false);
  if (auto* agent = bot->Object().GetComponent<engine::NavAgent>()) agent->SetEnabled(false);
  const engine::Vec3 target = player->Object().transform.Position() + engine::Vec3(0.0f, 0.0f, 3.0f);
  bot->Object().transform.SetPosition(target);
  bot->rigidbody->MovePosition(target);
  run(0.05f);
  const float hp = bot->currentHp;

  input.InjectKey(engine::Key::kSpace, true);
  run(0.05f);
  input.InjectKey(engine::Key::kSpace, false);
  ASSERT_FALSE(MatchManager::instance->projectileList.empty()) << "Space cast nothing";
  run(1.0f);
  EXPECT_LT(bot->currentHp, hp) << "the fireball did not hit";
  EXPECT_EQ(bot->lastHitter.Get(), player);
  EXPECT_EQ(player->lastEnemyHit.Get(), bot);
  EXPECT_GT(bot->Object().transform.Position().z, target.z);  // pushed away from the fireball
}
