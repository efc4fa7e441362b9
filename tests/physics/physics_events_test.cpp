// Contact and trigger handlers: when they run, how often, on which side, and what they report.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "tests/physics/physics_fixture.h"

using engine::GameObject;
using engine::Vec3;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace test {
namespace {

using PhysicsEvents = PhysicsTest;

TEST_F(PhysicsEvents, ContactBeginsOnceOnBothSidesUntilTheyPartAndAgainAfter) {
  GameObject& ball = Ball("ball", Vec3(-2, 0, 0));
  GameObject& wall = Box("wall", Vec3(0, 0, 0), Vec3(1, 4, 4));
  // Keep pushing the ball into the wall for a second: it rests against it, which is one contact.
  for (int i = 0; i < 50; ++i) {
    Body(ball).SetVelocity(Vec3(3, 0, 0));
    Steps(1);
  }
  EXPECT_THAT(journal, ElementsAre("ball: contact wall", "wall: contact ball"));
  EXPECT_TRUE(physics.AreTouching(ColliderOf(ball), ColliderOf(wall)));
  EXPECT_NEAR(ball.transform.Position().x, -1.0f, 0.05f);  // stopped at the wall's face

  const engine::Contact& seenByBall = LogOf(ball).lastContact;
  EXPECT_EQ(seenByBall.collider, &ColliderOf(ball));
  EXPECT_EQ(seenByBall.otherCollider, &ColliderOf(wall));
  ASSERT_GE(seenByBall.pointCount, 1);
  EXPECT_NEAR(seenByBall.points[0].point.x, -0.5f, 0.05f);
  // Normals point from the other collider toward the one told.
  EXPECT_NEAR(seenByBall.points[0].normal.x, -1.0f, 1e-3f);
  EXPECT_NEAR(LogOf(wall).lastContact.points[0].normal.x, 1.0f, 1e-3f);
  EXPECT_EQ(LogOf(wall).lastContact.otherObject, &ball);

  Body(ball).SetVelocity(Vec3(-3, 0, 0));
  Seconds(0.5f);
  EXPECT_FALSE(physics.AreTouching(ColliderOf(ball), ColliderOf(wall)));
  Body(ball).SetVelocity(Vec3(3, 0, 0));
  Seconds(1.0f);
  EXPECT_THAT(journal, ElementsAre("ball: contact wall", "wall: contact ball", "ball: contact wall",
                                   "wall: contact ball"));
}

TEST_F(PhysicsEvents, TriggerEntersOnceAndExitsOnceWhenTheShapeLeaves) {
  GameObject& zone = Box("zone", Vec3(0, 0, 0), Vec3(2, 2, 2), 0, /*trigger=*/true);
  GameObject& ball = Ball("ball", Vec3(-3, 0, 0), 0.25f);
  Body(ball).SetVelocity(Vec3(3, 0, 0));
  Seconds(1.0f);  // inside the zone for about half a second
  EXPECT_THAT(journal, ElementsAre("zone: enter ball", "ball: enter zone"));
  Seconds(1.5f);
  EXPECT_THAT(journal,
              ElementsAre("zone: enter ball", "ball: enter zone", "zone: exit ball", "ball: exit zone"));
  EXPECT_NEAR(Body(ball).Velocity().x, 3.0f, 1e-4f);  // a trigger pushes nothing
  EXPECT_EQ(LogOf(zone).contacts, 0);
}

// What ends an overlap with a trigger other than leaving it: each must tell an exit at once.
struct EndCase {
  const char* name;
  void (*end)(engine::World& world, GameObject& ball, GameObject& zone);
  bool ballHears;  // whether the ball's side still hears its exit (it is still active)
};

void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class PhysicsOverlapEnd : public PhysicsTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(PhysicsOverlapEnd, TellsTheExitOnceAndNothingAfter) {
  GameObject& zone = Box("zone", Vec3(0, 0, 0), Vec3(2, 2, 2), 0, true);
  GameObject& ball = Ball("ball", Vec3(0, 0, 0), 0.25f);
  Steps(2);
  ASSERT_THAT(journal, ElementsAre("zone: enter ball", "ball: enter zone"));
  journal.clear();

  GetParam().end(world, ball, zone);
  Steps(1);  // removals take effect at the end of this frame
  // The zone joined first, so its side hears first.
  Journal expected{"zone: exit ball"};
  if (GetParam().ballHears) expected.push_back("ball: exit zone");
  EXPECT_EQ(journal, expected);
  Steps(20);
  EXPECT_EQ(journal, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsOverlapEnd,
    ::testing::Values(EndCase{"RemovingTheBallsCollider",
                              [](engine::World& w, GameObject& ball, GameObject&) {
                                w.Remove(*ball.GetComponent<engine::Collider>());
                              },
                              true},
                      EndCase{"DisablingTheBallsCollider",
                              [](engine::World&, GameObject& ball, GameObject&) {
                                ball.GetComponent<engine::Collider>()->SetEnabled(false);
                              },
                              true},
                      EndCase{"SwitchingTheBallOff",
                              [](engine::World&, GameObject& ball, GameObject&) { ball.SetActive(false); },
                              false},
                      EndCase{"RemovingTheBall",
                              [](engine::World& w, GameObject& ball, GameObject&) { w.Remove(ball); }, false},
                      EndCase{"RemovingTheTriggersCollider",
                              [](engine::World& w, GameObject&, GameObject& zone) {
                                w.Remove(*zone.GetComponent<engine::Collider>());
                              },
                              true}),
    [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

// Removal takes effect at the end of the frame, but the physics steps before it already go without
// the removed collider.
TEST_F(PhysicsEvents, AColliderRemovedThisFrameTouchesNothingInItsStepsBeforeTheEnd) {
  GameObject& zone = Box("zone", Vec3(0, 0, 0), Vec3(2, 2, 2), 0, true);
  GameObject& ball = Ball("ball", Vec3(5, 0, 0), 0.25f);
  Steps(1);
  world.Remove(zone);
  ball.transform.SetPosition(Vec3(0, 0, 0));
  Steps(1);
  EXPECT_EQ(LogOf(ball).enters, 0);
  EXPECT_EQ(physics.ColliderCount(), 1u);
}

TEST_F(PhysicsEvents, WithinOneStepExitsComeBeforeEnters) {
  // The lava probe's rule is that the latest enter or exit decides; a probe that jumps from one
  // safe-floor shape into the next in one step must end up inside.
  Box("left", Vec3(-1, 0, 0), Vec3(2, 1, 2), 0, true);
  Box("right", Vec3(1.2f, 0, 0), Vec3(2, 1, 2), 0, true);
  GameObject& probe = Ball("probe", Vec3(-1, 0, 0), 0.1f);
  Steps(1);
  probe.transform.SetPosition(Vec3(1.2f, 0, 0));
  Steps(1);
  EXPECT_THAT(journal, ElementsAre("left: enter probe", "probe: enter left", "left: exit probe",
                                   "probe: exit left", "right: enter probe", "probe: enter right"));
}

TEST_F(PhysicsEvents, AProbeOnAChildOfABodyMovesWithItAndNeverTouchesItsOwnBody) {
  // The lava probe's set-up: a small trigger under the character; the safe floor is on a layer
  // that only probes see.
  constexpr int kProbeLayer = 9;
  constexpr int kSafeFloorLayer = 10;
  engine::CollisionMatrix matrix;
  for (int layer = 0; layer < 32; ++layer) matrix.SetCollides(kSafeFloorLayer, layer, layer == kProbeLayer);
  physics.SetCollisionMatrix(matrix);
  Box("safe", Vec3(-2, -0.5f, 0), Vec3(2, 1, 2), kSafeFloorLayer);
  GameObject& character = Ball("character", Vec3(-2, 0.5f, 0), 0.5f, 8);
  GameObject& probe = world.CreateObject("probe", &character);
  probe.SetLayer(kProbeLayer);
  probe.transform.SetLocalPosition(Vec3(0, -0.5f, 0));
  probe.AddComponent<engine::SphereCollider>(0.1f).SetTrigger(true);
  probe.AddComponent<PhysicsLog>(journal);
  Steps(1);
  EXPECT_EQ(ColliderOf(probe).AttachedBody(), &Body(character));
  EXPECT_THAT(journal, ElementsAre("safe: enter probe", "probe: enter safe"));

  Body(character).SetVelocity(Vec3(3, 0, 0));
  Seconds(1.0f);  // the character, and its probe with it, leave the safe floor
  EXPECT_THAT(journal,
              ElementsAre("safe: enter probe", "probe: enter safe", "safe: exit probe", "probe: exit safe"));
  EXPECT_FALSE(physics.AreTouching(ColliderOf(probe), ColliderOf(character)));
  EXPECT_NEAR(probe.transform.Position().x, 1.0f, 1e-3f);
}

TEST_F(PhysicsEvents, IgnoredPairsNeverTouchAndRestoredPairsTouchAgain) {
  GameObject& a = Ball("a", Vec3(-2, 0, 0));
  GameObject& b = Ball("b", Vec3(2, 0, 0));
  physics.IgnoreCollision(ColliderOf(a), ColliderOf(b));
  EXPECT_TRUE(physics.IsIgnoringCollision(ColliderOf(b), ColliderOf(a)));
  Body(a).SetVelocity(Vec3(4, 0, 0));
  Body(b).SetVelocity(Vec3(-4, 0, 0));
  Seconds(1.0f);
  EXPECT_THAT(journal, IsEmpty());
  EXPECT_GT(a.transform.Position().x, 1.5f);  // they passed through each other
  EXPECT_LT(b.transform.Position().x, -1.5f);

  physics.IgnoreCollision(ColliderOf(a), ColliderOf(b), false);
  Body(a).SetVelocity(Vec3(-4, 0, 0));
  Body(b).SetVelocity(Vec3(4, 0, 0));
  Seconds(1.0f);
  EXPECT_THAT(journal, ElementsAre("a: contact b", "b: contact a"));
  EXPECT_GT(a.transform.Position().x, b.transform.Position().x);  // they did not pass this time
}

TEST_F(PhysicsEvents, IgnoringTouchingShapesEndsTheOverlapAndRestoringItBeginsIt) {
  GameObject& zone = Box("zone", Vec3(0, 0, 0), Vec3(2, 2, 2), 0, true);
  GameObject& ball = Ball("ball", Vec3(0, 0, 0), 0.25f);
  Steps(1);
  journal.clear();
  physics.IgnoreCollision(ColliderOf(ball), ColliderOf(zone));
  EXPECT_THAT(journal, ElementsAre("zone: exit ball", "ball: exit zone"));
  Steps(5);
  physics.IgnoreCollision(ColliderOf(ball), ColliderOf(zone), false);
  Steps(1);
  EXPECT_THAT(journal,
              ElementsAre("zone: exit ball", "ball: exit zone", "zone: enter ball", "ball: enter zone"));
}

TEST_F(PhysicsEvents, TheCollisionMatrixDecidesWhichLayersMeet) {
  engine::CollisionMatrix matrix;
  matrix.SetCollides(8, 12, false);  // characters and fireballs pass each other by
  physics.SetCollisionMatrix(matrix);
  struct Case {
    int layerA, layerB;
    bool meet;
  };
  for (const Case& c : {Case{8, 12, false}, Case{8, 8, true}, Case{12, 11, true}}) {
    SCOPED_TRACE(testing::Message() << c.layerA << " with " << c.layerB);
    GameObject& a = Ball("a", Vec3(-2, 10.0f * c.layerA + c.layerB, 0), 0.5f, c.layerA);
    GameObject& b = Ball("b", Vec3(2, 10.0f * c.layerA + c.layerB, 0), 0.5f, c.layerB);
    Body(a).SetVelocity(Vec3(4, 0, 0));
    Body(b).SetVelocity(Vec3(-4, 0, 0));
    journal.clear();
    Seconds(1.0f);
    EXPECT_EQ(LogOf(a).contacts, c.meet ? 1 : 0);
    EXPECT_EQ(a.transform.Position().x > b.transform.Position().x, !c.meet);
    world.Remove(a);
    world.Remove(b);
    Steps(1);
  }
}

TEST_F(PhysicsEvents, ChangingAnObjectsLayerAtRunTimeTakesEffect) {
  engine::CollisionMatrix matrix;
  matrix.SetCollides(3, 4, false);
  physics.SetCollisionMatrix(matrix);
  GameObject& zone = Box("zone", Vec3(0, 0, 0), Vec3(2, 2, 2), 3, true);
  GameObject& ball = Ball("ball", Vec3(0, 0, 0), 0.25f, 3);
  Steps(1);
  ASSERT_EQ(LogOf(zone).enters, 1);
  ball.SetLayer(4);
  Steps(2);
  EXPECT_EQ(LogOf(zone).exits, 1);
}

TEST_F(PhysicsEvents, HandlersRunInTheSameOrderEveryRun) {
  // Several pairs begin in one step; the order is by the colliders' ids, both sides per pair.
  auto run = [](Journal& out) {
    engine::World w;
    auto& p = w.System<engine::PhysicsWorld>();
    p.SetGravity(Vec3(0, -9.81f, 0));
    auto make = [&](const std::string& name, const Vec3& pos) {
      GameObject& o = w.CreateObject(name);
      o.transform.SetPosition(pos);
      o.AddComponent<engine::RigidBody>();
      o.AddComponent<engine::SphereCollider>(0.5f);
      o.AddComponent<PhysicsLog>(out);
      return &o;
    };
    GameObject& floor = w.CreateObject("floor");
    floor.AddComponent<engine::BoxCollider>(Vec3(20, 1, 20));
    floor.AddComponent<PhysicsLog>(out);
    std::vector<GameObject*> balls;
    for (int i = 0; i < 6; ++i)
      balls.push_back(make("b" + std::to_string(i), Vec3(0.3f * i, 1.2f + 1.1f * i, 0.1f * i)));
    for (int i = 0; i < 150; ++i) w.RunFrame(1.0f / 60.0f);
    std::vector<float> poses;
    for (GameObject* b : balls) {
      const Vec3 p = b->transform.Position();
      poses.insert(poses.end(), {p.x, p.y, p.z});
    }
    return poses;
  };
  Journal first, second;
  const auto posesA = run(first);
  const auto posesB = run(second);
  EXPECT_EQ(posesA, posesB);  // bit for bit
  EXPECT_EQ(first, second);
  ASSERT_GE(first.size(), 12u);
  EXPECT_EQ(first[0], "floor: contact b0");  // b0 lands first; the floor joined first, so it hears first
  EXPECT_EQ(first[1], "b0: contact floor");
}

// A trigger sphere against a triangle mesh: a flat eight-sided sheet of radius 2 at y = 0, made as
// a fan (every triangle meets the centre, as the arena's safe floor is made).
GameObject& Sheet(engine::World& world, Journal& journal) {
  std::vector<Vec3> vertices{Vec3(0)};
  std::vector<int> triangles;
  for (int k = 0; k < 8; ++k) {
    const float a = static_cast<float>(k) * 3.14159265f / 4.0f;
    vertices.emplace_back(2.0f * std::cos(a), 0.0f, 2.0f * std::sin(a));
    triangles.insert(triangles.end(), {0, 1 + (k + 1) % 8, 1 + k});
  }
  GameObject& sheet = world.CreateObject("sheet");
  sheet.AddComponent<engine::MeshCollider>(std::move(vertices), std::move(triangles));
  sheet.AddComponent<PhysicsLog>(journal);
  return sheet;
}

struct ProbeCase {
  const char* name;
  Vec3 at;  // the probe's centre; its radius is 0.2
  bool touches;
};

void PrintTo(const ProbeCase& c, std::ostream* os) { *os << c.name; }

class TriggerOnMesh : public PhysicsTest, public ::testing::WithParamInterface<std::tuple<ProbeCase, bool>> {};

TEST_P(TriggerOnMesh, TouchesWhileTheCentreIsWithinItsRadiusOfTheSheet) {
  const auto& [c, meshFirst] = GetParam();
  GameObject* sheet = meshFirst ? &Sheet(world, journal) : nullptr;  // which joins first orders the pair
  GameObject& probe = Ball("probe", c.at, 0.2f);
  SphereOf(probe).SetTrigger(true);
  if (!sheet) sheet = &Sheet(world, journal);
  Steps(3);
  EXPECT_EQ(physics.AreTouching(ColliderOf(probe), ColliderOf(*sheet)), c.touches);
  EXPECT_EQ(LogOf(probe).enters, c.touches ? 1 : 0);
  EXPECT_EQ(LogOf(*sheet).contacts + LogOf(probe).contacts, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TriggerOnMesh,
    ::testing::Combine(::testing::Values(ProbeCase{"OverTheCentre", Vec3(0, 0.1f, 0), true},
                                         ProbeCase{"BelowTheCentre", Vec3(0, -0.15f, 0), true},
                                         ProbeCase{"InsideTheRim", Vec3(1.8f, 0.1f, 0.1f), true},
                                         ProbeCase{"JustPastTheRim", Vec3(2.1f, 0.1f, 0), true},
                                         ProbeCase{"BeyondTheRim", Vec3(2.3f, 0.0f, 0), false},
                                         ProbeCase{"TooHighAbove", Vec3(0.5f, 0.3f, 0.5f), false}),
                       ::testing::Bool()),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "_MeshFirst" : "_ProbeFirst");
    });

TEST_F(PhysicsEvents, ATriggerSweptAcrossAMeshTouchesItExactlyWhileOverItWhileASolidBallStillLandsOnIt) {
  GameObject& sheet = Sheet(world, journal);
  GameObject& probe = Ball("probe", Vec3(-3, 0.1f, 0.3f), 0.2f);
  SphereOf(probe).SetTrigger(true);
  Body(probe).SetVelocity(Vec3(3, 0, 0));
  engine::RigidBodyDefinition falling;
  GameObject& ball = Ball("ball", Vec3(0.5f, 1.0f, -0.5f), 0.25f, 0, falling);
  physics.SetGravity(Vec3(0, -9.81f, 0));
  // Across the whole sheet and past its far rim: touching over it, apart beyond it (the rim's
  // corners lie 2 from the centre, its edges 1.85).
  int wrong = 0;
  for (int i = 0; i < 110; ++i) {
    Steps(1);
    const float x = std::abs(probe.transform.Position().x);
    const bool touching = physics.AreTouching(ColliderOf(probe), ColliderOf(sheet));
    if ((x < 1.7f && !touching) || (x > 2.25f && touching)) ++wrong;
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_GT(probe.transform.Position().x, 2.5f);
  EXPECT_EQ(LogOf(probe).enters, 1);
  EXPECT_EQ(LogOf(probe).exits, 1);
  // Put straight back over the sheet, far from where it last looked for triangles.
  Body(probe).SetVelocity(Vec3(0));
  probe.transform.SetPosition(Vec3(-1.5f, 0.1f, -0.2f));
  Steps(2);
  EXPECT_EQ(LogOf(probe).enters, 2);
  EXPECT_TRUE(physics.AreTouching(ColliderOf(probe), ColliderOf(sheet)));

  // The solid ball keeps Bullet's full contact and rests on the sheet.
  EXPECT_EQ(LogOf(ball).contacts, 1);
  EXPECT_TRUE(physics.AreTouching(ColliderOf(ball), ColliderOf(sheet)));
  EXPECT_NEAR(ball.transform.Position().y, 0.25f, 0.03f);
}

}  // namespace
}  // namespace test
