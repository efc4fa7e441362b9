// The bots: difficulty, target choice, where they walk, the danger flag, the start-up state, the
// talents they take, dodging (both sides, and a fireball flying along an axis), the aim point, the
// three sight rays, the aiming routine and the navigation marker's life.
//
// The bots here are made by hand in an arena with one spawn point, so the start-up sequence makes
// none; the player's character arrives after a second of game time.

#include "match/enemy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "match/match_manager.h"
#include "match/match_vocabulary.h"
#include "match/powerup.h"
#include "match/projectile.h"
#include "tests/match/match_fixture.h"

namespace {

using engine::Vec3;

// The fixture's bot body with a navigation agent, switched off as on the real template.
engine::ObjectTemplate WalkingBot() {
  return engine::ObjectTemplate("Test.WalkingBot", [](engine::GameObject& root) {
    test::CharacterTemplate<Enemy>("Test.Bot").BuildInto(root);
    root.AddComponent<engine::NavAgent>().SetEnabled(false);
  });
}

// Runs `call` once from inside the next physics step's handlers, where the match's grids answer
// the bots' searches.
class StepProbe : public engine::Component {
 public:
  std::function<void()> call;
  void OnPhysicsStep() override {
    if (!call) return;
    call();
    call = nullptr;
  }
};

class Bots : public test::MatchArena {
 protected:
  void SetUp() override { StartArena(mapId, 1); }

  // A bot at `position` facing `yaw`; it registers at the next frame.
  Enemy& MakeBot(const Vec3& position, float yaw = 0.0f, float difficulty = 5.0f) {
    static const engine::ObjectTemplate bot = WalkingBot();
    engine::GameObject& o = world->Instantiate(bot, position, engine::QuatFromEuler(0.0f, yaw, 0.0f));
    Enemy& e = *o.GetComponent<Enemy>();
    e.SetDifficulty(difficulty);
    return e;
  }
  // Ends the spawn of every bot made so far (registered, no shield, navigation on).
  void Activate(std::initializer_list<Enemy*> bots) {
    Frames(1);
    for (Enemy* e : bots) {
      e->isSpawning = false;
      e->shieldUp = false;
      if (e->navigator) e->navigator->SetEnabled(true);
    }
  }
  // A fireball in flight that runs no handlers of its own: only the dodge check reads it.
  Projectile& Fireball(const Vec3& position, const Vec3& velocity, CharacterManager* owner = nullptr,
                       float age = 1.0f) {
    engine::GameObject& o = world->CreateObject("Fireball");
    o.SetActive(false);
    o.transform.SetPosition(position);
    Projectile& p = o.AddComponent<Projectile>();
    p.movementVector = velocity;
    p.owner = owner;
    p.spawnTime = world->GetClock().Now() - age;
    Match().projectileList.push_back(&p);
    return p;
  }
  engine::GameObject& Box(const Vec3& position, const Vec3& size, int layer) {
    engine::GameObject& o = world->CreateObject("Box");
    o.SetLayer(layer);
    o.transform.SetPosition(position);
    o.AddComponent<engine::BoxCollider>(size);
    return o;
  }
  static Vec3 Marker(const Enemy& e) { return e.targetObject->transform.Position(); }

  int mapId = 0;
};

void ExpectNear(const Vec3& actual, const Vec3& expected, float tolerance, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
  EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// --- difficulty ---

TEST(BotDifficulty, SetsReactionAndWanderBounds) {
  const struct {
    float difficulty, reaction, intervalMin, intervalMax;
  } cases[] = {{0.0f, 0.6333333f, 2.0f, 6.0f},
               {1.0f, 0.6f, 1.8181818f, 5.6f},
               {5.0f, 0.4666667f, 1.0909091f, 4.0f},
               {10.0f, 0.3f, 0.1818182f, 2.0f},
               {12.0f, 0.2333333f, -0.1818182f, 1.2f}};  // past 11 the aim factor turns negative
  for (const auto& c : cases) {
    Enemy e;
    e.SetDifficulty(c.difficulty);
    EXPECT_FLOAT_EQ(e.aiDifficulty, c.difficulty);
    EXPECT_NEAR(e.reactionTime, c.reaction, 1e-5f) << c.difficulty;
    EXPECT_NEAR(e.randomMovementIntervalMin, c.intervalMin, 1e-5f) << c.difficulty;
    EXPECT_NEAR(e.randomMovementIntervalMax, c.intervalMax, 1e-5f) << c.difficulty;
  }
}

TEST_F(Bots, WanderDrawsStayInsideTheDifficultysBounds) {
  const struct {
    float difficulty, lo, hi;
  } cases[] = {{0.0f, 2.0f, 6.0f}, {10.0f, 0.1818f, 2.0f}, {25.0f, -8.0f, -2.5454f}};  // 25: bounds reversed
  for (const auto& c : cases) {
    Enemy& e = MakeBot({0.0f, 0.0f, 0.0f}, 0.0f, c.difficulty);
    Activate({&e});
    std::set<float> intervals;
    for (int i = 0; i < 400; ++i) {
      Frames(1);
      intervals.insert(e.randomMovementInterval);
      EXPECT_EQ(e.randomMovementX, std::floor(e.randomMovementX));
      EXPECT_GE(e.randomMovementX, -10.0f);
      EXPECT_LE(e.randomMovementZ, 9.0f);
      EXPECT_GE(e.chaseRange, 6.0f);
      EXPECT_LE(e.chaseRange, 8.0f);
    }
    EXPECT_GE(intervals.size(), 2u) << c.difficulty;
    EXPECT_GE(*intervals.begin(), c.lo - 1e-4f) << c.difficulty;
    EXPECT_LE(*intervals.rbegin(), c.hi + 1e-4f) << c.difficulty;
    world->Remove(e.Object());
    Frames(1);
  }
}

// --- target choice ---

TEST_F(Bots, PriorityKeepsTheTargetUntilANewcomerIsNearerByAFifth) {
  Enemy& bot = MakeBot({0.0f, 0.0f, 0.0f});
  Enemy& a = MakeBot({0.0f, 0.0f, 10.0f});
  Enemy& b = MakeBot({0.0f, 0.0f, 0.0f});
  Frames(1);
  const struct {
    float targetDistance, newcomerDistance;
    bool keeps;
  } cases[] = {{10.0f, 8.5f, true}, {10.0f, 8.0f, false}, {10.0f, 8.3f, false}, {10.0f, 10.0f, true}};
  for (const auto& c : cases) {
    a.Object().transform.SetPosition({0.0f, 0.0f, c.targetDistance});
    b.Object().transform.SetPosition({c.newcomerDistance, 0.0f, 0.0f});
    Match().characterList = {&bot, &a, &b};  // the target first in the list
    bot.targetCharacter = &a;
    bot.UpdateTarget();
    EXPECT_EQ(bot.targetCharacter.Get(), c.keeps ? &a : &b) << c.newcomerDistance;
  }
  // Equal distances, neither the target: the earlier one in the list.
  a.Object().transform.SetPosition({0.0f, 0.0f, 6.0f});
  b.Object().transform.SetPosition({6.0f, 0.0f, 0.0f});
  Match().characterList = {&bot, &b, &a};
  bot.targetCharacter = nullptr;
  bot.UpdateTarget();
  EXPECT_EQ(bot.targetCharacter.Get(), &b);
  // A lone bot keeps its previous target.
  Match().characterList = {&bot};
  bot.UpdateTarget();
  EXPECT_EQ(bot.targetCharacter.Get(), &b);
}

// The choice searched through the grid of characters, inside a physics step, is the choice of the
// walk over the whole list outside one: the bonus only for a target listed first, ties to the
// earlier listed, far targets found past many cells, a lone bot keeping what it had.
TEST_F(Bots, TargetChoiceInsideAPhysicsStepIsTheWholeListsChoice) {
  Enemy& bot = MakeBot({0.0f, 0.0f, 0.0f});
  Enemy& a = MakeBot({0.0f, 0.0f, 10.0f});
  Enemy& b = MakeBot({0.0f, 0.0f, 0.0f});
  Enemy& third = MakeBot({0.0f, 0.0f, 20.0f});  // listed first where the order says 'f'
  StepProbe& probe = world->CreateObject("Probe").AddComponent<StepProbe>();
  MatchManager::SetGridsFrom(0);  // a grid for these few characters too
  Frames(1);
  const struct {
    const char* name;
    Vec3 a, b;
    const char* order;  // the list after the bot: a, b and f for the third one
    char before, after;  // the target: a, b or '-' for none
  } cases[] = {
      {"the target listed first keeps its bonus", {0, 0, 10}, {8.5f, 0, 0}, "ab", 'a', 'a'},
      {"a newcomer nearer by more than a fifth", {0, 0, 10}, {8.0f, 0, 0}, "ab", 'a', 'b'},
      {"the target listed after a newcomer has no bonus", {0, 0, 10}, {9.0f, 0, 0}, "ba", 'a', 'b'},
      {"the target listed after a farther one has no bonus", {0, 0, 10}, {9.0f, 0, 0}, "fab", 'a', 'b'},
      // On either side of the bot, in cells that the search reaches in turn.
      {"a tie goes to the earlier listed", {-6.0f, 0, 0}, {6.0f, 0, 0}, "fba", '-', 'b'},
      {"a tie goes to the earlier listed, other way round", {-6.0f, 0, 0}, {6.0f, 0, 0}, "fab", '-', 'a'},
      {"a far target keeps its bonus", {0, 0, 40}, {-35.0f, 0, 0}, "ab", 'a', 'a'},
      {"a far newcomer nearer by more than a fifth", {0, 0, 40}, {-33.0f, 0, 0}, "ab", 'a', 'b'},
      {"both on the bot's spot: the earlier listed", {0, 0, 0}, {0, 0, 0}, "fba", '-', 'b'},
  };
  const auto who = [&](char w) -> CharacterManager* { return w == 'a' ? &a : w == 'b' ? &b : w == 'f' ? &third : nullptr; };
  for (const auto& c : cases) {
    for (const bool inStep : {false, true}) {
      a.Object().transform.SetPosition(c.a);
      b.Object().transform.SetPosition(c.b);
      Match().characterList = {&bot};
      for (const char* w = c.order; *w; ++w) Match().characterList.push_back(who(*w));
      bot.targetCharacter = who(c.before);
      if (!inStep) {
        bot.UpdateTarget();
      } else {
        bool gridded = false;
        probe.call = [&] {
          gridded = Match().CharacterGrid() != nullptr;
          bot.UpdateTarget();
        };
        while (probe.call) Frames(1);
        EXPECT_TRUE(gridded) << c.name;
      }
      EXPECT_EQ(bot.targetCharacter.Get(), who(c.after)) << c.name << (inStep ? ", in a step" : "");
    }
  }
  // A lone bot keeps its previous target.
  Match().characterList = {&bot};
  bot.targetCharacter = &a;
  probe.call = [&] { bot.UpdateTarget(); };
  while (probe.call) Frames(1);
  EXPECT_EQ(bot.targetCharacter.Get(), &a);
  MatchManager::SetGridsFrom(MatchManager::kGridsFrom);
}

TEST_F(Bots, ANemesisHuntsThePlayerUntilItIsGone) {
  Enemy& bot = MakeBot({0.0f, 0.0f, 0.0f});
  Enemy& near = MakeBot({1.0f, 0.0f, 0.0f});
  bot.nemesis = true;
  Seconds(1.2f);
  PlayerManager* player = PlayerManager::instance.Get();
  ASSERT_NE(player, nullptr);
  player->Object().transform.SetPosition({0.0f, 0.0f, 9.0f});
  bot.UpdateTarget();
  EXPECT_EQ(bot.targetCharacter.Get(), player);
  world->Remove(player->Object());
  Frames(1);
  bot.UpdateTarget();
  EXPECT_EQ(bot.targetCharacter.Get(), &near);
}

// --- where to walk ---

TEST_F(Bots, EscapeDestination) {
  Enemy& bot = MakeBot({0.0f, 0.0f, 0.0f});
  Enemy& target = MakeBot({0.0f, 0.0f, 0.0f});
  Frames(1);
  bot.targetCharacter = &target;
  const struct {
    Vec3 target;
    float wanderX, wanderZ;
    Vec3 expected;
  } cases[] = {
      {{0.0f, 0.0f, -2.0f},
       7.0f,
       -9.0f,
       {0.0f, 0.0f, 15.0f}},                                   // within 3: straight away, whatever the wander
      {{3.0f, 0.0f, 0.0f}, 9.0f, 9.0f, {-15.0f, 0.0f, 0.0f}},  // at 3 exactly the wander still has no weight
      {{0.0f, 0.0f, -8.0f}, 0.0f, 0.0f, {0.0f, 0.0f, 15.0f}},  // no wander drawn
      // At 8 the wander (1, 0) counts 5 against 8 units of flight along +z.
      {{0.0f, 0.0f, -8.0f}, 1.0f, 0.0f, Vec3(5.0f, 0.0f, 8.0f) * (15.0f / std::sqrt(89.0f))},
  };
  for (const auto& c : cases) {
    target.Object().transform.SetPosition(c.target);
    bot.randomMovementX = c.wanderX;
    bot.randomMovementZ = c.wanderZ;
    ExpectNear(bot.GetRawEscapePosition(), c.expected, 1e-4f, "raw escape");
  }
  bot.targetCharacter = nullptr;
  ExpectNear(bot.GetRawEscapePosition(), Vec3(0.0f), 0.0f, "no target");
}

TEST_F(Bots, DangerZoneMirrorsAndThePickupDrawsToTheCentre) {
  Enemy& bot = MakeBot({14.0f, 0.0f, 0.0f});
  Enemy& target = MakeBot({0.0f, 0.0f, 0.0f});
  Frames(1);
  bot.targetCharacter = &target;
  bot.randomMovementX = 0.0f;
  bot.randomMovementZ = 0.0f;
  // From (14, 0, 0) away from the origin: (29, 0, 0), mirrored to (-29, 0, 0) in the danger zone.
  bot.inDangerZone = true;
  ExpectNear(bot.GetEscapePosition(), {-29.0f, 0.0f, 0.0f}, 1e-4f, "mirrored");
  bot.inDangerZone = false;
  ExpectNear(bot.GetEscapePosition(), {29.0f, 0.0f, 0.0f}, 1e-4f, "as drawn");

  Powerup& pickup = world->CreateObject("Pickup").AddComponent<Powerup>();
  Match().avatarPowerup = &pickup;
  pickup.isActive = true;
  bot.Object().transform.SetPosition({6.9f, 0.0f, 0.0f});
  ExpectNear(bot.GetEscapePosition(), Vec3(0.0f), 0.0f, "pick-up within 7");
  bot.Object().transform.SetPosition({7.1f, 0.0f, 0.0f});
  EXPECT_GT(bot.GetEscapePosition().x, 7.1f);
  pickup.isActive = false;
  bot.Object().transform.SetPosition({1.0f, 0.0f, 0.0f});
  EXPECT_GT(bot.GetEscapePosition().x, 1.0f);
}

TEST_F(Bots, DangerFlagSwitchesWithHysteresisOnMapZeroOnly) {
  Enemy& bot = MakeBot({0.0f, 0.0f, 0.0f});
  Activate({&bot});
  const struct {
    float r;
    bool flag;
  } steps[] = {{12.9f, false}, {13.1f, true}, {9.1f, true}, {8.9f, false}, {20.0f, true}};
  for (const auto& s : steps) {
    bot.Object().transform.SetPosition({0.0f, 0.0f, s.r});
    Frames(1);
    EXPECT_EQ(bot.inDangerZone, s.flag) << s.r;
  }
  MasterManager::instance->activeMapId = 1;
  Frames(1);
  EXPECT_FALSE(bot.inDangerZone);
}

// --- start-up state ---

TEST_F(Bots, AStartUpBotHasPlayedAWhile) {
  std::set<std::pair<int32_t, int32_t>> seen;
  int wounded = 0;
  for (int i = 0; i < 24; ++i) {
    Enemy& e = MakeBot({30.0f, 0.0f, 30.0f});
    e.random = true;
    Frames(1);
    EXPECT_FALSE(e.isSpawning);
    EXPECT_FALSE(e.shieldUp);
    EXPECT_TRUE(e.navigator->Enabled());
    EXPECT_FLOAT_EQ(e.Object().transform.Position().x, 0.0f);  // the one spawn point
    EXPECT_LE(e.lastShootTime, world->GetClock().Now());
    EXPECT_GE(e.lastShootTime, world->GetClock().Now() - 2.0f * e.GetFireballCooldown() - 0.02f);
    // 0 to 3 hits of 50, and a kill of 200 only with three hits.
    const std::pair<int32_t, int32_t> levelAndXp{e.level, e.currentXP};
    const std::set<std::pair<int32_t, int32_t>> possible = {{0, 0}, {0, 50}, {1, 0}, {1, 50}, {1, 250}};
    EXPECT_TRUE(possible.contains(levelAndXp)) << e.level << " " << e.currentXP;
    seen.insert(levelAndXp);
    // Up to two taken hits of 30 and up to 15 more.
    const float missing = e.GetMaxHp() - e.currentHp;
    EXPECT_GE(missing, 0.0f);
    EXPECT_LE(missing, 75.0f);
    wounded += missing > 0.0f;
    world->Remove(e.Object());
    Frames(1);
  }
  EXPECT_GE(seen.size(), 2u);
  EXPECT_GT(wounded, 0);
  EXPECT_LT(wounded, 24);
}

// --- talents ---

TEST_F(Bots, LevelRisesFromThreeFavourMulticastThenExplosion) {
  Enemy& bot = MakeBot({0.0f, 0.0f, 0.0f});
  Frames(1);
  const auto gained = [&bot](int32_t fromLevel, std::initializer_list<Talent> owned) {
    bot.talents.fill(0);
    for (Talent t : owned) bot.talents[static_cast<size_t>(t)] = 1;
    const auto before = bot.talents;
    bot.level = fromLevel;
    bot.collider->SetRadius(0.5f);  // a rise grows the character; keep it small over many trials
    bot.model->transform.SetLocalScale(Vec3(1.0f));
    bot.LevelUp();
    int32_t taken = -1;
    for (size_t i = 0; i < before.size(); ++i) {
      if (bot.talents[i] == before[i] + 1) taken = static_cast<int32_t>(i);
    }
    return static_cast<Talent>(taken);
  };
  const int trials = 900;
  int multicast = 0, explosion = 0;
  for (int i = 0; i < trials; ++i) {
    const Talent t = gained(2, {});
    multicast += t == Talent::FIREBALL_MULTICAST;
    explosion += t == Talent::FIREBALL_EXPLOSION;
  }
  // 1/3 directly, and the pool's random pick adds a little to each (1/9 of the rises, 11 talents).
  EXPECT_NEAR(static_cast<float>(multicast) / trials, 1.0f / 3.0f + 4.0f / 9.0f / 11.0f, 0.05f);
  EXPECT_NEAR(static_cast<float>(explosion) / trials, 2.0f / 9.0f + 4.0f / 9.0f / 11.0f, 0.05f);

  for (int i = 0; i < 100; ++i) {
    EXPECT_NE(gained(0, {}), Talent::FIREBALL_MULTICAST);  // rising to 1: neither is in the pool yet
    EXPECT_NE(gained(0, {}), Talent::FIREBALL_EXPLOSION);
    EXPECT_NE(gained(4, {Talent::FIREBALL_MULTICAST}), Talent::FIREBALL_MULTICAST);
    const Talent t = gained(4, {Talent::FIREBALL_MULTICAST, Talent::FIREBALL_EXPLOSION});
    EXPECT_NE(t, Talent::FIREBALL_MULTICAST);
    EXPECT_NE(t, Talent::FIREBALL_EXPLOSION);
  }
}

TEST_F(Bots, SpeedTalentsAndTheAvatarKeepTheAgentsSpeed) {
  Enemy& bot = MakeBot({0.0f, 0.0f, 0.0f});
  Frames(1);
  EXPECT_FLOAT_EQ(bot.navigator->MaxSpeed(), 3.0f);
  bot.GainTalent(Talent::MOVEMENT_SPEED);
  EXPECT_FLOAT_EQ(bot.navigator->MaxSpeed(), 3.6f);
  bot.ActivateAvatarpowerup();
  EXPECT_FLOAT_EQ(bot.navigator->MaxSpeed(), 3.6f * 1.5f);
  bot.DeactivateAvatarpowerup();
  EXPECT_FLOAT_EQ(bot.navigator->MaxSpeed(), 3.6f);
}

// --- dodging ---

TEST_F(Bots, DodgesToTheSideAwayFromTheFireballsPath) {
  const float k = 8.0f / std::sqrt(2.0f);
  const struct {
    const char* name;
    Vec3 motion, fireball, velocity, dodgePoint;
  } cases[] = {
      // Diagonal path z = x + 1.5 through the crossing (0, 0, 1.5), the bot below it.
      {"diagonal", {0, 0, 3}, {-2.828427f, 0, -1.328427f}, {k, 0, k}, {1.414214f, 0, -1.414214f}},
      // Paths along an axis, where the slope of the perpendicular has no value.
      {"along +z", {6, 0, 0}, {1.5f, 0, -2}, {0, 0, 8}, {-2, 0, 0}},
      {"along -x", {0, 0, 6}, {2, 0, 1.5f}, {-8, 0, 0}, {0, 0, -2}},
  };
  for (const auto& c : cases) {
    Enemy& bot = MakeBot({0.0f, 0.0f, 0.0f});
    Activate({&bot});
    Match().projectileList.clear();
    Fireball(c.fireball, c.velocity);
    bot.movementVector = c.motion;
    const float now = world->GetClock().Now();
    bot.CheckDodge();
    ASSERT_TRUE(bot.isDodging) << c.name;
    EXPECT_FALSE(bot.navigator->Enabled()) << c.name;
    ExpectNear(Marker(bot), c.dodgePoint, 1e-3f, c.name);
    // As long as the bot needs to reach the crossing, give or take a side's half unit.
    EXPECT_GT(bot.dodgeEndTime, now + 0.05) << c.name;
    EXPECT_LT(bot.dodgeEndTime, now + 0.75) << c.name;
    world->Remove(bot.Object());
  }
}

TEST_F(Bots, OnTheLineOfFlightItDodgesToThePlusSide) {
  Enemy& bot = MakeBot({0.0f, 0.0f, 0.0f});
  Activate({&bot});
  // Heading +z at 3; the fireball, half a unit to the left and ahead, flies along z = -x through
  // the bot's position. The nearest crossing that it reaches in time is (0, 0, 0.5), reached at
  // once: s = 1, c = 0.5, D = unit(-0.5, 0, -0.5). Both side points lie 2 from the fireball's path.
  const float k = 8.0f / std::sqrt(2.0f);
  Fireball({-0.5f, 0.0f, 0.5f}, {k, 0.0f, -k});
  bot.movementVector = {0.0f, 0.0f, 3.0f};
  bot.CheckDodge();
  ASSERT_TRUE(bot.isDodging);
  const Vec3 d = Marker(bot);
  EXPECT_NEAR(glm::length(d), 2.0f, 1e-4f);
  EXPECT_NEAR(glm::dot(d, Vec3(k, 0.0f, -k)), 0.0f, 1e-3f);  // straight across the path
  ExpectNear(d, Vec3(-1.0f, 0.0f, -1.0f) * std::sqrt(2.0f), 1e-3f, "the + D side");
}

TEST_F(Bots, FireballsThatNeedNoDodge) {
  const struct {
    const char* name;
    Vec3 motion, fireball, velocity;
    bool own;
    float age;
  } cases[] = {
      {"own fireball", {6, 0, 0}, {1.5f, 0, -2}, {0, 0, 8}, true, 1.0f},
      {"too young", {6, 0, 0}, {1.5f, 0, -2}, {0, 0, 8}, false, 0.2f},  // reaction 0.467 at difficulty 5
      {"too far", {6, 0, 0}, {1.5f, 0, -4.1f}, {0, 0, 8}, false, 1.0f},
      {"already past the crossing", {6, 0, 0}, {1.5f, 0, 1}, {0, 0, 8}, false, 1.0f},
      {"crossing behind the bot", {-6, 0, 0}, {1.5f, 0, -2}, {0, 0, 8}, false, 1.0f},
      {"parallel", {0, 0, 6}, {1.5f, 0, -2}, {0, 0, 8}, false, 1.0f},
      {"standing still", {0, 0, 0}, {1.5f, 0, -2}, {0, 0, 8}, false, 1.0f},
  };
  Enemy& bot = MakeBot({0.0f, 0.0f, 0.0f});
  Activate({&bot});
  for (const auto& c : cases) {
    Match().projectileList.clear();
    Fireball(c.fireball, c.velocity, c.own ? &bot : nullptr, c.age);
    bot.movementVector = c.motion;
    bot.CheckDodge();
    EXPECT_FALSE(bot.isDodging) << c.name;
    EXPECT_TRUE(bot.navigator->Enabled()) << c.name;
  }
}

TEST_F(Bots, ADodgeWalksToThePointThenHandsBackToTheAgent) {
  Enemy& bot = MakeBot({0.0f, 0.0f, 0.0f});
  Enemy& target = MakeBot({0.0f, 0.0f, 30.0f});
  Activate({&bot, &target});
  Fireball({1.5f, 0.0f, -2.0f}, {0.0f, 0.0f, 8.0f});
  bot.movementVector = {6.0f, 0.0f, 0.0f};
  bot.CheckDodge();
  ASSERT_TRUE(bot.isDodging);
  Match().projectileList.clear();
  const double end = bot.dodgeEndTime;
  while (world->GetClock().NowPrecise() < end - 0.03) {
    Frames(1);
    ASSERT_TRUE(bot.isDodging);
    EXPECT_FALSE(bot.navigator->Enabled());
  }
  Seconds(0.1f);
  EXPECT_FALSE(bot.isDodging);
  EXPECT_TRUE(bot.navigator->Enabled());
  // 3 units a second toward (-2, 0, 0) for about a quarter second, turning toward -x.
  EXPECT_LT(bot.Object().transform.Position().x, -0.5f);
  EXPECT_GT(bot.Object().transform.Position().x, -1.1f);
  EXPECT_GT(bot.Object().transform.Yaw(), 180.0f);
}

TEST_F(Bots, ADodgeBlockAheadPausesTheDodge) {
  Enemy& bot = MakeBot({0.0f, 0.0f, 0.0f}, 270.0f);
  Enemy& target = MakeBot({0.0f, 0.0f, 30.0f});
  Activate({&bot, &target});
  // Within the 0.6 of the ray, clear of the bot's own sphere (radius 0.5).
  Box({-0.56f, 1.0f, 0.0f}, {0.06f, 2.0f, 2.0f}, Layers::kDodgeBlock);
  Frames(1);
  bot.isDodging = true;
  bot.dodgeEndTime = world->GetClock().NowPrecise() + 0.5;
  bot.OverwriteTargetObject({-2.0f, 0.0f, 0.0f});
  Seconds(0.3f);
  EXPECT_TRUE(bot.isDodging);
  EXPECT_NEAR(bot.Object().transform.Position().x, 0.0f, 1e-4f);
}

// --- aiming ---

TEST_F(Bots, TheAimPointLeadsAMovingTarget) {
  Enemy& bot = MakeBot({0.0f, 0.0f, 0.0f});
  Enemy& target = MakeBot({0.0f, 0.0f, 8.0f}, 90.0f);  // facing +x at 3 units a second
  Frames(1);
  bot.targetCharacter = &target;
  target.rigidbody->SetVelocity(Vec3(0.0f));
  const struct {
    Vec3 oldest, expected;
  } cases[] = {
      {{-2.0f, 0.0f, 8.0f}, {3.0f, 0.0f, 8.0f}},  // moved 2: 8 units at speed 8 is a second ahead
      {{-0.8f, 0.0f, 8.0f}, {0.4f, 0.0f, 8.0f}},  // moved at most 1: half the displacement on
      {{0.0f, 0.0f, 7.0f}, {0.0f, 0.0f, 8.5f}},
  };
  for (const auto& c : cases) {
    target.positionsAtLastOneSecond = {c.oldest, {0.0f, 0.0f, 8.0f}};
    ExpectNear(bot.GetShootPosition(), c.expected, 1e-4f, "aim point");
  }
}

TEST_F(Bots, AnyOfThreeRaysMeetingAnObstacleFirstBlocksSight) {
  Enemy& bot = MakeBot({0.0f, 0.0f, 0.0f});
  Enemy& target = MakeBot({0.0f, 0.0f, 6.0f});
  Frames(1);
  bot.targetCharacter = &target;
  target.positionsAtLastOneSecond = {{0.0f, 0.0f, 6.0f}};
  engine::PhysicsWorld& physics = world->System<engine::PhysicsWorld>();
  const struct {
    const char* name;
    Vec3 at;
    int layer;
    bool sight;
  } cases[] = {
      {"right-hand ray only", {0.5f, 1.0f, 3.0f}, Layers::kObstacle, false},
      {"left-hand ray only", {-0.5f, 1.0f, 3.0f}, Layers::kObstacle, false},
      {"middle ray only", {0.0f, 1.0f, 3.0f}, Layers::kObstacle, false},
      {"beside every ray", {1.0f, 1.0f, 3.0f}, Layers::kObstacle, true},
      {"behind the target", {0.0f, 1.0f, 7.0f}, Layers::kObstacle, true},
      {"a character in the way", {0.0f, 1.0f, 3.0f}, Layers::kCharacter, true},
      {"another layer", {0.0f, 1.0f, 3.0f}, Layers::kDefault, true},
  };
  for (const auto& c : cases) {
    engine::GameObject& post = Box(c.at, {0.2f, 2.0f, 0.2f}, c.layer);
    Frames(1);
    physics.SyncTransforms();
    EXPECT_EQ(bot.CheckLineOfSight(), c.sight) << c.name;
    world->Remove(post);
    Frames(1);
  }
}

TEST_F(Bots, TheAimingRoutineTurnsSpoilsTheAimAndCasts) {
  for (const float difficulty : {10.0f, 0.0f}) {
    Match().characterList.clear();
    Enemy& bot = MakeBot({0.0f, 0.0f, 0.0f}, 180.0f, difficulty);
    Enemy& target = MakeBot({4.0f, 0.0f, 4.0f});
    Activate({&bot, &target});
    target.shieldUp = false;
    bot.lastShootTime = -10.0f;
    const float factor = (11.0f - difficulty) / 10.0f;
    Frames(1);
    ASSERT_TRUE(bot.isShooting) << difficulty;
    EXPECT_FALSE(bot.navigator->Enabled());
    EXPECT_GE(bot.additionalFireballCooldown, 0.5f * factor);
    EXPECT_LE(bot.additionalFireballCooldown, 2.0f * factor);
    const float aimYaw = 45.0f;  // the target stands still at (4, 0, 4)
    Seconds(0.6f);               // a half turn at 450 degrees a second
    ASSERT_FALSE(bot.isShooting) << difficulty;
    EXPECT_TRUE(bot.navigator->Enabled());
    EXPECT_GT(bot.lastShootTime, 0.0f) << "no cast";
    const float error = std::abs(std::remainder(bot.Object().transform.Yaw() - aimYaw, 360.0f));
    EXPECT_LE(error, 64.9f * factor + 0.01f) << difficulty;
    EXPECT_GT(glm::length(bot.Object().transform.Position()), 0.05f);  // it crept forward while aiming
    world->Remove(bot.Object());
    world->Remove(target.Object());
    Frames(1);
  }
}

TEST_F(Bots, NoAimAtAShieldedTargetAndADodgeStopsTheAimWithoutACast) {
  Enemy& bot = MakeBot({0.0f, 0.0f, 0.0f}, 180.0f);
  Enemy& target = MakeBot({0.0f, 0.0f, 5.0f});
  Activate({&bot, &target});
  bot.lastShootTime = -10.0f;
  target.shieldUp = true;
  Frames(3);
  EXPECT_FALSE(bot.isShooting);
  target.shieldUp = false;
  Frames(1);
  ASSERT_TRUE(bot.isShooting);
  const Vec3 at = bot.Object().transform.Position();
  bot.movementVector = {6.0f, 0.0f, 0.0f};
  Fireball(at + Vec3(1.5f, 0.0f, -2.0f), {0.0f, 0.0f, 8.0f});
  bot.CheckDodge();
  EXPECT_TRUE(bot.isDodging);
  EXPECT_FALSE(bot.isShooting);
  EXPECT_TRUE(bot.navigator->Enabled());  // the dodge begun while aiming runs with the agent on
  ExpectNear(Marker(bot), at + Vec3(-2.0f, 0.0f, 0.0f), 1e-3f, "dodge point");
  Match().projectileList.clear();
  // Out of range from now on: a cast could only come from the stopped routine.
  target.Object().transform.SetPosition({0.0f, 0.0f, 40.0f});
  Seconds(0.6f);
  EXPECT_FLOAT_EQ(bot.lastShootTime, -10.0f);
}

TEST_F(Bots, ReadinessCountsTheExtraCooldownStrictly) {
  Enemy& bot = MakeBot({0.0f, 0.0f, 0.0f});
  Seconds(1.0f);
  const float now = world->GetClock().Now();
  const float cooldown = bot.GetFireballCooldown();  // 1.75: now - cooldown is exact from 0.875 to 3.5 s
  bot.lastShootTime = 0.0f;
  bot.additionalFireballCooldown = now - cooldown;
  EXPECT_FALSE(bot.IsFireballReady());  // over exactly now: not yet
  bot.additionalFireballCooldown = now - cooldown - 0.01f;
  EXPECT_TRUE(bot.IsFireballReady());
  bot.additionalFireballCooldown = now - cooldown + 0.01f;
  EXPECT_FALSE(bot.IsFireballReady());
}

// --- hits, death and the marker ---

TEST_F(Bots, TheShieldStopsHitsAndDeathStopsEverything) {
  Enemy& bot = MakeBot({0.0f, 0.0f, 0.0f}, 180.0f);
  Enemy& target = MakeBot({0.0f, 0.0f, 5.0f});
  Activate({&bot, &target});
  bot.shieldUp = true;
  const float hp = bot.currentHp;
  bot.GotHit({1.0f, 0.0f, 0.0f}, 10.0f, &target, 0.0f);
  EXPECT_FLOAT_EQ(bot.currentHp, hp);
  bot.shieldUp = false;
  bot.lastShootTime = -10.0f;
  Frames(1);
  ASSERT_TRUE(bot.isShooting);
  bot.Die();
  EXPECT_FALSE(bot.navigator->Enabled());
  Seconds(0.6f);
  EXPECT_FLOAT_EQ(bot.lastShootTime, -10.0f);  // the aiming routine ended without a cast
}

TEST_F(Bots, TheMarkerLivesUnderTheEffectContainerAndGoesWithItsBot) {
  Enemy& bot = MakeBot({3.0f, 0.0f, 2.0f});
  ASSERT_TRUE(bot.targetObject);
  engine::Ref<engine::GameObject> marker = bot.targetObject;
  EXPECT_EQ(marker->Parent(), Match().effectContainer.Get());
  EXPECT_EQ(bot.navigator->Target(), marker.Get());
  ExpectNear(marker->transform.Position(), {3.0f, 0.0f, 2.0f}, 1e-5f, "starts on the bot");
  Frames(1);
  world->Remove(bot.Object());
  Frames(1);
  EXPECT_FALSE(marker);
  EXPECT_EQ(Match().effectContainer->ChildCount(), 0u);
}

}  // namespace
