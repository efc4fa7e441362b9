// Lava and pick-ups through real physics: the lava probe's enter and exit order on two safe-floor
// shapes, lava damage and sinking through a real probe, the tile animation, and the avatar pick-up
// (its first wait, cooldown, countdown label, takers, the journal and the power-up's end).

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision_matrix.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/camera.h"
#include "engine/render/sprite.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/label.h"
#include "match/avatar_powerup.h"
#include "match/lava_checker.h"
#include "match/lava_tile_manager.h"
#include "match/match_event_log.h"
#include "tests/match/match_fixture.h"

namespace {

using engine::GameObject;
using engine::Vec3;
using engine::Vec4;

// Only what these tests need meets: characters with each other and the pick-up, probes with floors.
void UseLavaMatrix(engine::World& world) {
  engine::CollisionMatrix matrix;
  matrix.SetAll(false);
  matrix.SetCollides(Layers::kCharacter, Layers::kCharacter, true);
  matrix.SetCollides(Layers::kCharacter, Layers::kPickup, true);
  matrix.SetCollides(Layers::kLavaProbe, Layers::kSafeFloor, true);
  world.System<engine::PhysicsWorld>().SetCollisionMatrix(matrix);
}

GameObject& SafeFloorBox(engine::World& world, const Vec3& centre, const Vec3& size) {
  GameObject& floor = world.CreateObject("Safe Floor Piece");
  floor.SetLayer(Layers::kSafeFloor);
  floor.transform.SetPosition(centre);
  floor.AddComponent<engine::BoxCollider>(size);
  return floor;
}

// A lava probe under `body`, as the characters carry one.
LavaChecker& AddProbe(engine::World& world, GameObject& body) {
  GameObject& probe = world.CreateObject(CharacterNodes::kLavaChecker, &body);
  probe.SetLayer(Layers::kLavaProbe);
  probe.transform.SetLocalPosition(Vec3(0, 0.1f, 0));
  probe.AddComponent<engine::SphereCollider>(0.2f).SetTrigger(true);
  return probe.AddComponent<LavaChecker>();
}

}  // namespace

// Two floor shapes overlap by a metre along x. The probe obeys the latest event: stepping off the
// first shape while still on the second reads as lava until a shape enters again.
TEST(LavaProbe, TheLatestEnterOrExitDecidesOnTwoSafeShapes) {
  engine::World world(3);
  UseLavaMatrix(world);
  SafeFloorBox(world, Vec3(-2.5f, -0.05f, 0), Vec3(6, 0.1f, 4));  // x from -5.5 to 0.5
  SafeFloorBox(world, Vec3(3.0f, -0.05f, 0), Vec3(6, 0.1f, 4));   // x from -0.5 to 6
  GameObject& body = world.CreateObject("Body");
  body.SetLayer(Layers::kCharacter);
  engine::RigidBodyDefinition def;
  def.kinematic = true;
  def.useGravity = false;
  body.AddComponent<engine::RigidBody>(def);
  body.transform.SetPosition(Vec3(-3, 0, 0));
  LavaChecker& probe = AddProbe(world, body);
  EXPECT_FALSE(probe.inLava);

  struct Step {
    float x;
    bool inLava;
    const char* where;
  };
  const Step steps[] = {
      {-3.0f, false, "on the first shape"},
      {0.0f, false, "on both: the second entered"},
      {2.0f, true, "on the second only: the first's exit came last"},
      {0.0f, false, "back on both: the first entered again"},
      {-3.0f, true, "on the first only: the second's exit came last"},
      {-8.0f, true, "off both, in the lava"},
      {-3.0f, false, "back on the first"},
  };
  float lastExit = -1.0f;
  for (const Step& s : steps) {
    body.transform.SetPosition(Vec3(s.x, 0, 0));
    world.RunFrame(0.02f);
    world.RunFrame(0.02f);
    EXPECT_EQ(probe.inLava, s.inLava) << s.where;
    if (s.inLava && probe.enterTime != lastExit) {
      EXPECT_NEAR(probe.enterTime, world.Now(), 0.021f) << s.where;
      lastExit = probe.enterTime;
    }
  }
}

namespace {

// The fixture arena with a safe floor under the spawn points, the game's layers meeting as above,
// the journal open, and an avatar pick-up far from the spawn points.
class LavaAndPickups : public test::MatchArena {
 protected:
  void BeforeArena() override {
    OpenEventLog();
    UseLavaMatrix(*world);
  }

  void Start(int spawnPoints, const Vec3& pickupAt, float cooldown = 20.0f, uint64_t seed = 21) {
    world.reset();  // a run's singletons keep the first instance: the last world goes first
    StartArena(0, spawnPoints, seed);
    startTime = world->Now();
    SafeFloorBox(*world, Vec3(10, -0.05f, 0), Vec3(30, 0.1f, 6));
    pickup = &AddPickup(pickupAt, cooldown);
    Frames(1);  // the pick-up starts
  }

  AvatarPowerup& AddPickup(const Vec3& at, float cooldown) {
    GameObject& object = world->CreateObject(ArenaNodes::kAvatarPowerup);
    object.SetLayer(Layers::kPickup);
    object.transform.SetPosition(at);
    auto& trigger = object.AddComponent<engine::SphereCollider>(1.0f);
    trigger.SetTrigger(true);
    trigger.SetCenter(Vec3(0, 0.5f, 0));
    AvatarPowerup& p = object.AddComponent<AvatarPowerup>();
    p.activeObject = &world->CreateObject(ArenaNodes::kActiveObject, &object);
    p.deactiveObject = &world->CreateObject(ArenaNodes::kDeactiveObject, &object);
    p.cooldownTextPrefab =
        engine::ObjectTemplate("Countdown", [](GameObject& root) { root.AddComponent<engine::Label>(); });
    p.offset = Vec3(0, 60, 0);
    p.collider = &trigger;
    p.cooldown = cooldown;
    Match().avatarPowerup = &p;
    return p;
  }

  // The pick-up becomes available at the next frame.
  void MakeAvailable() {
    pickup->pickedTime = world->Now() - pickup->cooldown;
    Frames(1);
    ASSERT_TRUE(pickup->isActive);
  }
  void Teleport(CharacterManager& c, const Vec3& at) { c.Object().transform.SetPosition(at); }

  std::vector<Enemy*> Bots() {
    std::vector<Enemy*> bots;
    for (CharacterManager* c : Characters()) {
      if (auto* e = dynamic_cast<Enemy*>(c)) bots.push_back(e);
    }
    return bots;
  }
  std::vector<nlohmann::json> Events(const char* type) {
    MatchEventLog::Of(*world)->Flush();
    std::ifstream in(dataDir.File("events.jsonl"));
    std::vector<nlohmann::json> out;
    for (std::string line; std::getline(in, line);) {
      nlohmann::json j = nlohmann::json::parse(line);
      if (j["type"] == type) out.push_back(j);
    }
    return out;
  }

  AvatarPowerup* pickup = nullptr;
  float startTime = 0.0f;
  const Vec3 kFarAway{40.0f, 0.0f, 40.0f};
};

}  // namespace

// A real probe on the player's character: off the floor the damage grows with the time since the
// step into lava and the model sinks to 1.2 below the body; back on the floor it rises again.
TEST_F(LavaAndPickups, LavaHurtsMoreTheLongerOneStandsInItAndSinksTheModel) {
  Start(2, kFarAway);
  Seconds(1.2f);
  PlayerManager& player = *PlayerManager::instance;
  player.SpawnCompleted();
  Seconds(3.3f);  // the spawn shield is gone
  player.lavaChecker = &AddProbe(*world, player.Object());
  Frames(2);
  ASSERT_FALSE(player.lavaChecker->inLava);

  Teleport(player, Vec3(10, 0, 8));  // beside the floor
  Frames(2);
  ASSERT_TRUE(player.lavaChecker->inLava);
  const float hp0 = player.currentHp;
  Seconds(1.0f);
  const float firstSecond = hp0 - player.currentHp;
  const float hp1 = player.currentHp;
  Seconds(1.0f);
  const float secondSecond = hp1 - player.currentHp;
  // 4 % of the maximum per second and 4 % more for every second in the lava, doubled as all
  // damage taken is.
  const float maxHp = player.GetMaxHp() * CharacterManager::damageMultiplier;
  EXPECT_NEAR(firstSecond, 0.06f * maxHp, 0.01f * maxHp);
  EXPECT_NEAR(secondSecond, 0.10f * maxHp, 0.01f * maxHp);
  EXPECT_FLOAT_EQ(player.model->transform.LocalPosition().y, -1.2f);

  Teleport(player, Vec3(10, 0, 0));
  Frames(2);
  EXPECT_FALSE(player.lavaChecker->inLava);
  const float hp2 = player.currentHp;
  Seconds(0.5f);
  EXPECT_FLOAT_EQ(player.currentHp, hp2);
  EXPECT_FLOAT_EQ(player.model->transform.LocalPosition().y, 0.0f);
}

// Burning and in the lava, a character that the lava kills takes no burn tick in the same frame:
// its health stops where the lava left it, and the journal holds no hit after its death.
TEST_F(LavaAndPickups, ALavaDeathEndsTheBurnToo) {
  Start(2, kFarAway);
  Seconds(1.2f);
  PlayerManager& player = *PlayerManager::instance;
  player.SpawnCompleted();
  Seconds(3.3f);
  player.lavaChecker = &AddProbe(*world, player.Object());
  Frames(2);
  Teleport(player, Vec3(10, 0, 8));
  Frames(2);
  ASSERT_TRUE(player.lavaChecker->inLava);
  player.ApplyDot(3.0f);
  ASSERT_TRUE(player.isBurning);
  player.currentHp = 0.01f;  // the next frame's lava damage kills
  Frames(1);
  ASSERT_TRUE(player.isDead);
  const float hpAtDeath = player.currentHp;
  Frames(3);
  EXPECT_FLOAT_EQ(player.currentHp, hpAtDeath);

  const int id = Events("death").back()["id"];
  bool dead = false;
  MatchEventLog::Of(*world)->Flush();
  std::ifstream in(dataDir.File("events.jsonl"));
  for (std::string line; std::getline(in, line);) {
    const nlohmann::json j = nlohmann::json::parse(line);
    if (j["type"] == "death" && j["id"] == id) dead = true;
    if (dead && j["type"] == "hit") EXPECT_NE(j["victim"], id) << line;
  }
  EXPECT_TRUE(dead);
}

// With cooldown 20 the first wait lies in [0, 19] s for every seed, and each pick sends the pick-up
// away for 20 s. Below 1 s of cooldown the first wait is drawn between the two ends all the same.
TEST_F(LavaAndPickups, TheFirstWaitAndTheCooldown) {
  for (const float cooldown : {20.0f, 0.5f}) {
    for (uint64_t seed = 1; seed <= 6; ++seed) {
      Start(1, kFarAway, cooldown, seed);
      const float lo = std::min(startTime - cooldown, startTime - 1.0f);
      const float hi = std::max(startTime - cooldown, startTime - 1.0f);
      EXPECT_GE(pickup->pickedTime, lo - 0.02f) << cooldown << " seed " << seed;
      EXPECT_LE(pickup->pickedTime, hi + 0.02f) << cooldown << " seed " << seed;
      const float availableAt = std::max(pickup->pickedTime + cooldown, world->Now());
      EXPECT_EQ(pickup->isActive, availableAt <= world->Now()) << cooldown << " seed " << seed;
    }
  }

  Start(1, kFarAway, 20.0f, 9);
  MakeAvailable();
  CharacterManager* taker = nullptr;
  Seconds(1.2f);
  taker = PlayerManager::instance.Get();
  ASSERT_TRUE(taker);
  Teleport(*taker, kFarAway);
  Frames(2);
  EXPECT_FALSE(pickup->isActive);
  EXPECT_FALSE(pickup->collider->Enabled());
  EXPECT_TRUE(pickup->deactiveObject->ActiveSelf());
  EXPECT_FALSE(pickup->activeObject->ActiveSelf());
  const float picked = pickup->pickedTime;
  Teleport(*taker, Vec3(0, 0, 0));
  Seconds(picked + 19.9f - world->Now());
  EXPECT_FALSE(pickup->isActive);
  Seconds(0.15f);
  EXPECT_TRUE(pickup->isActive);
  EXPECT_TRUE(pickup->collider->Enabled());
  EXPECT_TRUE(pickup->activeObject->ActiveSelf());
  EXPECT_FALSE(pickup->deactiveObject->ActiveSelf());
  EXPECT_FALSE(pickup->cooldownText->Object().ActiveSelf());
}

// The label counts whole seconds up from the remaining time and sits at the pick-up's screen
// position plus the offset, under the HUD canvas.
TEST_F(LavaAndPickups, TheCountdownLabelReadsTheSecondsLeft) {
  Start(1, Vec3(2, 0, 3));
  GameObject& eye = world->CreateObject("Main Camera");
  eye.transform.SetPosition(MatchCamera::Offset());
  eye.transform.SetEulerAngles(Vec3(61, 0, 0));
  engine::Camera& camera = eye.AddComponent<engine::Camera>();
  camera.isMain = true;
  Frames(1);
  ASSERT_TRUE(pickup->cooldownText);
  engine::Label& label = *pickup->cooldownText;
  EXPECT_EQ(label.Object().Parent(), GUIManager::instance->canvas.Get());

  const struct {
    float remaining;
    const char* text;
  } cases[] = {{4.3f, "5"}, {0.2f, "1"}, {1.0f, "2"}, {0.9f, "1"}, {19.5f, "20"}};
  for (const auto& c : cases) {
    const float nextNow = world->Now() + 1.0f / 60.0f;
    pickup->pickedTime = nextNow + c.remaining - pickup->cooldown;
    Frames(1);
    EXPECT_FALSE(pickup->isActive);
    EXPECT_TRUE(label.Object().ActiveSelf());
    EXPECT_EQ(label.Text(), c.text) << c.remaining;
  }
  const Vec3 expected = camera.WorldToScreen(pickup->Object().transform.Position()) + pickup->offset;
  EXPECT_NEAR(label.Object().transform.Position().x, expected.x, 0.01f);
  EXPECT_NEAR(label.Object().transform.Position().y, expected.y, 0.01f);
  // It follows the camera.
  eye.transform.SetPosition(MatchCamera::Offset() + Vec3(3, 0, 0));
  Frames(1);
  EXPECT_NEAR(label.Object().transform.Position().x,
              camera.WorldToScreen(pickup->Object().transform.Position()).x + pickup->offset.x, 0.01f);
}

// Where nothing draws the canvas the countdown keeps what it showed, while the pick-up still comes
// back on time; once the canvas is drawn the label counts again.
TEST_F(LavaAndPickups, TheCountdownWaitsWhileTheCanvasIsNotDrawn) {
  Start(1, Vec3(2, 0, 3));
  Frames(1);
  ASSERT_TRUE(pickup->cooldownText);
  engine::Label& label = *pickup->cooldownText;
  world->System<engine::CanvasSystem>().SetBuildsGeometry(false);
  pickup->pickedTime = world->Now() + 1.0f / 60.0f + 4.3f - pickup->cooldown;
  Frames(1);
  const std::string shown(label.Text());
  pickup->pickedTime = world->Now() + 1.0f / 60.0f + 0.2f - pickup->cooldown;
  Frames(1);
  EXPECT_EQ(label.Text(), shown);
  world->System<engine::CanvasSystem>().SetBuildsGeometry(true);
  Frames(1);
  EXPECT_EQ(label.Text(), "1");
  pickup->pickedTime = world->Now() - pickup->cooldown;
  world->System<engine::CanvasSystem>().SetBuildsGeometry(false);
  Frames(1);
  EXPECT_TRUE(pickup->isActive);
}

// A character spawned on an available pick-up takes it during its spawn, and the journal says so.
TEST_F(LavaAndPickups, ACharacterSpawningOnThePickupTakesItAtOnce) {
  Start(1, Vec3(0, 0, 0));  // the only spawn point: the player's
  MakeAvailable();
  Seconds(1.2f);
  PlayerManager& player = *PlayerManager::instance;
  EXPECT_TRUE(player.isSpawning);
  EXPECT_TRUE(player.isAvatarActive);
  EXPECT_FALSE(pickup->isActive);
  const auto picks = Events("pickup");
  ASSERT_EQ(picks.size(), 1u);
  EXPECT_EQ(picks[0]["id"], player.eventId);
  EXPECT_EQ(picks[0]["kind"], "avatar");
}

// Two bots reach the pick-up in one physics step: only the first takes it.
TEST_F(LavaAndPickups, TwoCharactersInOneStepOnlyOneTakesIt) {
  Start(3, kFarAway);
  Seconds(1.2f);
  MakeAvailable();
  std::vector<Enemy*> bots = Bots();
  ASSERT_GE(bots.size(), 2u);
  Teleport(*bots[0], kFarAway + Vec3(0.3f, 0, 0));
  Teleport(*bots[1], kFarAway - Vec3(0.3f, 0, 0));
  Frames(2);
  EXPECT_NE(bots[0]->isAvatarActive, bots[1]->isAvatarActive);
  for (size_t i = 2; i < bots.size(); ++i) EXPECT_FALSE(bots[i]->isAvatarActive);
  EXPECT_FALSE(pickup->isActive);
  EXPECT_EQ(Events("pickup").size(), 1u);
}

// The avatar power-up lasts 15 s and then gives the statistics back;
// a second pick while it runs does not extend it: the first end ends it.
TEST_F(LavaAndPickups, TheAvatarEndsAfterFifteenSecondsWithTheStatisticsRestored) {
  Start(2, kFarAway);
  Seconds(1.2f);
  Enemy& bot = *Bots().at(0);
  const float speed = bot.GetMovementSpeed();
  const float cooldown = bot.GetFireballCooldown();
  MakeAvailable();
  const Vec3 home = bot.Object().transform.Position();
  Teleport(bot, kFarAway);
  Frames(2);
  ASSERT_TRUE(bot.isAvatarActive);
  const float pickedAt = pickup->pickedTime;
  EXPECT_FLOAT_EQ(bot.GetMovementSpeed(), speed * CharacterManager::avatarPowerupMovemenSpeedBonus);
  EXPECT_FLOAT_EQ(bot.GetFireballCooldown(), cooldown * CharacterManager::avatarPowerupCdBonus);

  // A second pick ten seconds in.
  Teleport(bot, home);
  Seconds(10.0f);
  MakeAvailable();
  Teleport(bot, kFarAway);
  Frames(2);
  EXPECT_EQ(Events("pickup").size(), 2u);
  Teleport(bot, home);

  Seconds(pickedAt + 14.9f - world->Now());
  EXPECT_TRUE(bot.isAvatarActive);
  Seconds(0.2f);
  EXPECT_FALSE(bot.isAvatarActive);
  EXPECT_FLOAT_EQ(bot.GetMovementSpeed(), speed);
  EXPECT_FLOAT_EQ(bot.GetFireballCooldown(), cooldown);
}

// The worked example: speed 0.5, offset 0, phase 0 goes from endColor at height 0 to startColor at
// height 0.2 in 2 s and back in 2 more. Tiles beyond the distance keep one shade and its height.
TEST(LavaTiles, AnimatedTilesPulseAndTheOthersKeepOneShade) {
  engine::World world(4);
  GameObject& lava = world.CreateObject("Lava");
  lava.transform.SetPosition(Vec3(0, -0.3f, 0));
  LavaTileManager& manager = lava.AddComponent<LavaTileManager>();
  manager.maxActivationDistance = 5.0f;
  manager.startColor = Vec4(1.0f, 0.8f, 0.2f, 0.3f);
  manager.endColor = Vec4(0.4f, 0.0f, 0.0f, 0.5f);
  manager.speed = 0.5f;
  const Vec3 places[] = {{1, 0, 2}, {3, 0, -3.9f}, {4, 0, 3}, {0, 0, 7}};  // the last two lie beyond
  for (const Vec3& at : places) {
    GameObject& tile = world.CreateObject(ArenaNodes::kLavaTile, &lava);
    tile.transform.SetLocalPosition(at);
    manager.tiles.emplace_back(&tile.AddComponent<engine::Sprite>());
  }
  world.RunFrame(0.25f);
  ASSERT_EQ(manager.activeTiles.size(), 2u);
  ASSERT_EQ(manager.animationTime.size(), 2u);
  ASSERT_EQ(manager.speedOffset.size(), 2u);
  EXPECT_EQ(manager.activeTiles[0].Get(), manager.tiles[0].Get());
  EXPECT_EQ(manager.activeTiles[1].Get(), manager.tiles[1].Get());
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_GE(manager.animationTime[i], 0.0f);
    EXPECT_LE(manager.animationTime[i], 1.0f);
    EXPECT_GE(manager.speedOffset[i], -0.15f);
    EXPECT_LE(manager.speedOffset[i], 0.15f);
  }
  auto colourAt = [&](float p) {
    Vec4 c = manager.endColor * (1.0f - p) + manager.startColor * p;
    c.w = 1.0f;
    return c;
  };
  // The fixed tiles: one shade r between the colours, at height 0.2 r, where they were in x and z.
  for (size_t i = 2; i < 4; ++i) {
    const engine::Sprite& tile = *manager.tiles[i];
    const Vec3 local = tile.Object().transform.LocalPosition();
    const float r = local.y / 0.2f;
    EXPECT_GE(r, 0.0f);
    EXPECT_LE(r, 1.0f);
    EXPECT_NEAR(glm::distance(tile.color, colourAt(r)), 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(local.x, places[i].x);
    EXPECT_FLOAT_EQ(local.z, places[i].z);
  }

  // The first tile from phase 0 at this moment, with no offset.
  const float t0 = world.Now();
  manager.animationTime[0] = -0.5f * t0;
  manager.speedOffset[0] = 0.0f;
  const Vec4 fixedColour = manager.tiles[2]->color;
  const struct {
    float after, p;
  } cases[] = {{1.0f, 0.5f}, {2.0f, 1.0f}, {3.0f, 0.5f}, {4.0f, 0.0f}, {5.0f, 0.5f}, {6.0f, 1.0f}};
  for (const auto& c : cases) {
    while (world.Now() + 1e-4f < t0 + c.after) world.RunFrame(0.25f);
    const engine::Sprite& tile = *manager.tiles[0];
    EXPECT_NEAR(glm::distance(tile.color, colourAt(c.p)), 0.0f, 1e-5f) << c.after;
    EXPECT_NEAR(tile.Object().transform.LocalPosition().y, 0.2f * c.p, 1e-5f) << c.after;
    EXPECT_FLOAT_EQ(tile.Object().transform.LocalPosition().x, 1.0f);
  }
  EXPECT_EQ(manager.tiles[2]->color, fixedColour);
}

TEST(LavaTiles, TheTriangleWave) {
  const struct {
    float t, p;
  } cases[] = {{0.0f, 0.0f}, {0.25f, 0.25f}, {1.0f, 1.0f},    {1.5f, 0.5f},
               {2.0f, 0.0f}, {3.75f, 0.25f}, {-0.25f, 0.25f}, {-1.5f, 0.5f},
               // Far from 0 (a long match): an odd whole number past 2^23, and beyond any int.
               {8388609.0f, 1.0f}, {-8388611.0f, 1.0f}, {3.0e9f, 0.0f}, {-1.0e20f, 0.0f}};
  for (const auto& c : cases) EXPECT_NEAR(LavaTileManager::TriangleWave(c.t), c.p, 1e-6f) << c.t;
}
