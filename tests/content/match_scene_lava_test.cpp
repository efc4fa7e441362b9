// The lava and the pick-up as a real match puts them on both arenas: the tile manager with the
// arena's tiles, the avatar pick-up with its authored fields and its label on the HUD, and the
// real characters' lava probes on the real safe floor.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "content/arena_builder.h"
#include "content/arena_layout.h"
#include "content/match_scene.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/platform/platform.h"
#include "engine/render/sprite.h"
#include "engine/ui/label.h"
#include "match/avatar_powerup.h"
#include "match/lava_checker.h"
#include "match/lava_tile_manager.h"
#include "match/match_manager.h"
#include "match/match_vocabulary.h"
#include "match/player_manager.h"
#include "match_ui/gui_manager.h"
#include "tests/platform/temp_dir.h"

namespace {

// Each test runs a real match in a headless world, once per arena, with the parameter choosing the
// map. SetUp loads the match and runs it past the player's arrival, so the test bodies start from
// live objects and singletons. The first test compares the lava tiles and the pick-up with values
// read from the arena's layout. The second carries the player from the floor to a lava tile and
// back, running frames after each move before it reads the probe.
class MatchSceneLava : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    engine::log::SetMinimumLevel(engine::LogLevel::kWarn);
    engine::PlatformConfig config;
    config.headless = true;
    config.dataDir = data.Path();
    world.AddSystem(std::make_unique<engine::Platform>(world, config));
    content::RegisterMatchScenes(world);
    content::LoadMatch(world, GetParam());
    Run(1.2f);  // the start-up and the player's arrival
  }
  // The time is a running float sum, so the frame count can be one above the exact quotient: 0.1 s
  // is 6 frames, or 7 if the sum of six falls just short.
  void Run(float seconds) {
    for (float t = 0.0f; t < seconds; t += 1.0f / 60.0f) world.RunFrame(1.0f / 60.0f);
  }

  // Declared before the world so that it is destroyed after it; the directory is still there while
  // the world shuts down.
  test::TempDir data;
  engine::World world{8};
};

}  // namespace

TEST_P(MatchSceneLava, TheArenaCarriesTheTileManagerAndTheAvatarPickup) {
  // The expected values come from the authored layout, so retuning an arena does not break the
  // test. The map index has to pick the same arena here as it does in LoadMatch.
  const content::ArenaLayout layout = content::ArenaLayout::Load(
      content::ContentResources(world),
      GetParam() == 0 ? content::kGameSceneLayout : content::kGameSceneNewMapLayout);
  engine::GameObject* lava = world.FindObject(ArenaNodes::kLava);
  ASSERT_NE(lava, nullptr);
  LavaTileManager* tiles = lava->GetComponent<LavaTileManager>();
  ASSERT_NE(tiles, nullptr);
  EXPECT_FLOAT_EQ(tiles->maxActivationDistance, layout.lava.maxActivationDistance);
  EXPECT_FLOAT_EQ(tiles->speed, layout.lava.speed);
  size_t authored = 0;
  for (const engine::Sprite* s : lava->GetComponentsInChildren<engine::Sprite>(true))
    authored += s->Object().Name() == ArenaNodes::kLavaTile;
  EXPECT_EQ(tiles->tiles.size(), authored);
  // Some tiles have to be active and some not: an empty set would mean that none was switched on,
  // a full one that none was held back.
  EXPECT_FALSE(tiles->activeTiles.empty());
  EXPECT_LT(tiles->activeTiles.size(), tiles->tiles.size());

  Powerup* pickup = MatchManager::instance->avatarPowerup.Get();
  // The manager holds the pick-up as its base type. The cast gives null both for a missing pick-up
  // and for one of another kind, so this guards the dereferences below as well.
  ASSERT_NE(dynamic_cast<AvatarPowerup*>(pickup), nullptr);
  EXPECT_EQ(pickup->Object().Name(), ArenaNodes::kAvatarPowerup);
  EXPECT_FLOAT_EQ(pickup->cooldown, layout.pickup.cooldown);
  EXPECT_EQ(pickup->collider.Get(), pickup->Object().GetComponent<engine::Collider>());
  ASSERT_TRUE(pickup->activeObject && pickup->deactiveObject && pickup->cooldownText);
  // Compared with isActive, not with a fixed value, so the checks hold whether the pick-up is
  // ready or cooling down.
  EXPECT_EQ(pickup->activeObject->ActiveSelf(), pickup->isActive);
  EXPECT_EQ(pickup->deactiveObject->ActiveSelf(), !pickup->isActive);
  // The label hangs under the HUD canvas and not under the pick-up, so its visibility has to be
  // kept in step separately.
  EXPECT_EQ(pickup->cooldownText->Object().Parent(), GUIManager::instance->canvas.Get());
  EXPECT_EQ(pickup->cooldownText->Object().ActiveSelf(), !pickup->isActive);
}

// The player's own probe on the arena's one safe-floor shape: into the lava and out again.
TEST_P(MatchSceneLava, TheRealProbeSeesTheLavaBesideTheFloor) {
  const content::ArenaLayout layout = content::ArenaLayout::Load(
      content::ContentResources(world),
      GetParam() == 0 ? content::kGameSceneLayout : content::kGameSceneNewMapLayout);
  PlayerManager* player = PlayerManager::instance.Get();
  ASSERT_NE(player, nullptr);
  ASSERT_TRUE(player->lavaChecker);
  // A kinematic body is not moved by forces or gravity, so the player stays where the test puts
  // it.
  player->rigidbody->SetKinematic(true);
  const engine::Vec3 home = player->Object().transform.Position();
  Run(0.1f);
  // The starting point has to read as dry first, or the final check after the return would prove
  // nothing.
  EXPECT_FALSE(player->lavaChecker->inLava);

  // The nearest lava tile to the player with no floor within a unit of it.
  engine::Vec3 lavaAt(0.0f);
  float best = 1e9f;
  for (const auto& tile : world.FindObject(ArenaNodes::kLava)->GetComponent<LavaTileManager>()->tiles) {
    const engine::Vec3 p = tile->Object().transform.Position();
    bool clear = true;
    // Samples eight points on a circle of radius 1 around the tile, 45 degrees (0.785398 radians)
    // apart; k = 2 gives the point one unit along z. One point on the floor rules the tile out.
    for (int k = 0; k < 8; ++k) {
      const float a = static_cast<float>(k) * 0.785398f;
      clear = clear && !layout.OnSafeFloor(engine::Vec2(p.x + std::cos(a), p.z + std::sin(a)));
    }
    // A tile that is ruled out gets the same 1e9 that best starts with, so the strict comparison
    // below never picks it.
    const float d = clear ? std::hypot(p.x - home.x, p.z - home.z) : 1e9f;
    if (d < best) best = d, lavaAt = engine::Vec3(p.x, 0.0f, p.z);
  }
  player->Object().transform.SetPosition(lavaAt);
  Run(0.1f);
  EXPECT_TRUE(player->lavaChecker->inLava);
  player->Object().transform.SetPosition(home);
  Run(0.1f);
  EXPECT_FALSE(player->lavaChecker->inLava);
}

INSTANTIATE_TEST_SUITE_P(Maps, MatchSceneLava, ::testing::Values(0, 1),
                         [](const auto& info) { return "Map" + std::to_string(info.param); });
