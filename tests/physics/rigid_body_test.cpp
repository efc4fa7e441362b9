// Rigid bodies: velocity against move-to-position, kinematic bodies, growing shapes, constraints,
// and the two-way sync between bodies and transforms.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "tests/physics/physics_fixture.h"

using engine::GameObject;
using engine::Vec3;

namespace test {
namespace {

using RigidBodies = PhysicsTest;

TEST_F(RigidBodies, MovePositionLandsAtTheNextStepWhileAVelocityKeepsGoing) {
  GameObject& mover = Ball("mover", Vec3(0, 0, 0));
  GameObject& flier = Ball("flier", Vec3(0, 0, 5));
  Steps(1);

  Body(mover).MovePosition(Vec3(1, 0, 0));
  Body(flier).SetVelocity(Vec3(1, 0, 0));
  EXPECT_EQ(mover.transform.Position(), Vec3(0, 0, 0));  // nothing moves before the step
  EXPECT_TRUE(Body(mover).HasPendingMove());
  Steps(1);
  EXPECT_NEAR(mover.transform.Position().x, 1.0f, 1e-5f);
  EXPECT_NEAR(flier.transform.Position().x, 0.02f, 1e-5f);
  EXPECT_EQ(Body(mover).Velocity(), Vec3(0.0f));  // a move is not a velocity

  Steps(49);  // one second: the move was once, the velocity goes on
  EXPECT_NEAR(mover.transform.Position().x, 1.0f, 1e-5f);
  EXPECT_NEAR(flier.transform.Position().x, 1.0f, 1e-4f);

  Body(flier).SetVelocity(Vec3(0, 0, 2));
  Body(flier).SetVelocity(Vec3(0, 0, -1));  // set replaces
  Body(mover).MovePosition(Vec3(5, 0, 0));
  Body(mover).MovePosition(Vec3(2, 0, 0));  // the last move before a step wins
  Seconds(1.0f);
  EXPECT_NEAR(flier.transform.Position().z, 4.0f, 1e-4f);
  EXPECT_NEAR(mover.transform.Position().x, 2.0f, 1e-5f);
}

TEST_F(RigidBodies, AWalkingBodyIsStoppedByWallsAndStillThrownByAKnockBack) {
  Box("wall", Vec3(3, 0, 0), Vec3(1, 2, 6));
  GameObject& walker = Ball("walker", Vec3(0, 0, 0));
  auto walk = [&](const Vec3& direction, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kStep + 0.5f); ++i) {
      Body(walker).MovePosition(walker.transform.Position() + direction * 3.0f * kStep);
      Steps(1);
    }
  };
  walk(Vec3(1, 0, 0), 2.0f);  // would reach x = 6 unhindered
  const float stopped = walker.transform.Position().x;
  EXPECT_NEAR(stopped, 2.0f, 0.1f);

  // Walking along +z at 3 units/s while knocked back along -x at 6 units/s, damped away.
  Body(walker).SetLinearDamping(3.0f);
  Body(walker).SetVelocity(Vec3(-6, 0, 0));
  walk(Vec3(0, 0, 1), 1.0f);
  const Vec3 p = walker.transform.Position();
  EXPECT_NEAR(p.z, 3.0f, 0.05f);
  // The knock-back's distance: 6 × (1 − e^−3) / 3 ≈ 1.9 (a little less in 0.02 s steps).
  EXPECT_NEAR(p.x, stopped - 6.0f * (1.0f - std::exp(-3.0f)) / 3.0f, 0.08f);
  EXPECT_LT(glm::length(Body(walker).Velocity()), 6.0f * std::exp(-3.0f) + 0.01f);
}

TEST_F(RigidBodies, AKinematicBodyStaysPutUnderKnockBackButPushesWhenMoved) {
  GameObject& post = Ball("post", Vec3(0, 0, 0));
  Body(post).SetKinematic(true);
  GameObject& runner = Ball("runner", Vec3(-3, 0, 0));
  Steps(1);

  Body(post).SetVelocity(Vec3(20, 0, 0));  // a knock-back on a kinematic body moves nothing
  Body(runner).SetVelocity(Vec3(5, 0, 0));
  Seconds(1.0f);
  EXPECT_EQ(post.transform.Position(), Vec3(0, 0, 0));
  EXPECT_EQ(Body(post).Velocity(), Vec3(20, 0, 0));          // kept, unused
  EXPECT_NEAR(runner.transform.Position().x, -1.0f, 0.05f);  // stopped against it
  EXPECT_EQ(LogOf(runner).contacts, 1);

  // Moved, it shoves the runner out of its way.
  for (int i = 0; i < 25; ++i) {
    Body(post).MovePosition(post.transform.Position() + Vec3(-4, 0, 0) * kStep);
    Steps(1);
  }
  EXPECT_NEAR(post.transform.Position().x, -2.0f, 1e-4f);
  EXPECT_LT(runner.transform.Position().x, -2.9f);

  // Dynamic again, the velocity it kept takes effect.
  Body(post).SetKinematic(false);
  Seconds(0.5f);
  EXPECT_NEAR(post.transform.Position().x, -2.0f + 10.0f, 0.1f);
}

TEST_F(RigidBodies, AGrowingSphereTouchesWhatItReachesAndRaysMeetItFartherOut) {
  GameObject& grower = Ball("grower", Vec3(0, 0, 0));
  Body(grower).SetKinematic(true);  // it grows in place
  GameObject& neighbour = Ball("neighbour", Vec3(1.5f, 0, 0));
  Steps(5);
  EXPECT_EQ(LogOf(grower).contacts, 0);
  auto hitX = [&] {
    auto hit = physics.RayCast(Vec3(-5, 0, 0), Vec3(1, 0, 0), 10.0f);
    return hit ? hit->point.x : 1e9f;
  };
  EXPECT_NEAR(hitX(), -0.5f, 1e-3f);

  SphereOf(grower).SetRadius(1.2f);
  EXPECT_NEAR(hitX(), -1.2f, 1e-3f);  // queries see the new size at once
  Steps(10);
  EXPECT_EQ(LogOf(grower).contacts, 1);
  EXPECT_EQ(LogOf(neighbour).contacts, 1);
  EXPECT_GT(neighbour.transform.Position().x, 1.65f);  // pushed out of the grown sphere
  SphereOf(grower).SetRadius(1.25f);                   // growing on while touching is still the same contact
  Steps(10);
  EXPECT_EQ(LogOf(neighbour).contacts, 1);

  // The object's scale counts too: a fireball of size 2 is hit at twice its radius.
  grower.transform.SetLocalScale(Vec3(2.0f));
  Steps(1);
  EXPECT_NEAR(hitX(), -2.5f, 1e-3f);
  EXPECT_NEAR(SphereOf(grower).WorldRadius(), 2.5f, 1e-6f);
}

TEST_F(RigidBodies, KeepOnFloorHoldsTheHeightAgainstEverythingButTheTransform) {
  engine::RigidBodyDefinition def;  // with gravity
  def.keepOnFloor = true;
  GameObject& walker = Ball("walker", Vec3(0, 0.5f, 0), 0.5f, 0, def);
  physics.SetGravity(Vec3(0, -9.81f, 0));
  Body(walker).SetVelocity(Vec3(1, 5, 0));
  Seconds(1.0f);
  EXPECT_EQ(walker.transform.Position().y, 0.5f);
  EXPECT_NEAR(walker.transform.Position().x, 1.0f, 1e-4f);
  EXPECT_EQ(Body(walker).Velocity().y, 0.0f);

  Body(walker).MovePosition(Vec3(2, 3, 0));
  Steps(1);
  EXPECT_EQ(walker.transform.Position().y, 0.5f);
  EXPECT_NEAR(walker.transform.Position().x, 2.0f, 0.03f);

  walker.transform.SetPosition(Vec3(2, 1.5f, 0));  // game code may still lift it
  Steps(5);
  EXPECT_EQ(walker.transform.Position().y, 1.5f);

  // And without the constraint, gravity pulls it down.
  Body(walker).SetKeepOnFloor(false);
  Seconds(0.5f);
  EXPECT_LT(walker.transform.Position().y, 0.5f);
}

TEST_F(RigidBodies, FrozenRotationIsNotTurnedByContactsAndGameCodeStillTurnsIt) {
  for (const bool freeze : {true, false}) {
    SCOPED_TRACE(freeze ? "frozen" : "free");
    engine::RigidBodyDefinition def = Weightless();
    def.freezeRotation = freeze;
    GameObject& spinner = world.CreateObject("spinner");
    spinner.transform.SetPosition(Vec3(0, 20.0f * freeze, 0));
    spinner.AddComponent<engine::RigidBody>(def);
    spinner.AddComponent<engine::BoxCollider>(Vec3(2, 0.5f, 0.5f));
    // A glancing blow at the end of the bar.
    GameObject& hammer = Ball("hammer", Vec3(0.9f, 20.0f * freeze, -2));
    Body(hammer).SetVelocity(Vec3(0, 0, 8));
    Seconds(0.5f);
    const float turned = engine::AngleBetween(spinner.transform.Right(), Vec3(1, 0, 0));
    if (freeze) {
      EXPECT_LT(turned, 1e-3f);
    } else {
      EXPECT_GT(turned, 5.0f);
    }
    if (freeze) {
      spinner.transform.SetEulerAngles(Vec3(0, 90, 0));
      Steps(1);
      EXPECT_NEAR(spinner.transform.Yaw(), 90.0f, 1e-3f);
    }
    world.Remove(spinner);
    world.Remove(hammer);
    Steps(1);
  }
}

TEST_F(RigidBodies, DampingAndGravityFollowTheirDefinitions) {
  engine::RigidBodyDefinition damped = Weightless();
  damped.linearDamping = 2.0f;
  GameObject& slider = Ball("slider", Vec3(0, 0, 0), 0.5f, 0, damped);
  Body(slider).SetVelocity(Vec3(10, 0, 0));
  engine::RigidBodyDefinition heavy;  // gravity on
  GameObject& faller = Ball("faller", Vec3(0, 100, 10), 0.5f, 0, heavy);
  physics.SetGravity(Vec3(0, -10, 0));
  Seconds(1.0f);
  EXPECT_NEAR(Body(slider).Velocity().x, 10.0f * std::exp(-2.0f), 0.01f);
  EXPECT_NEAR(Body(faller).Velocity().y, -10.0f, 1e-3f);
  EXPECT_NEAR(faller.transform.Position().y, 100.0f - 5.0f, 0.15f);  // semi-implicit Euler at 0.02 s

  Body(faller).SetUseGravity(false);
  const float v = Body(faller).Velocity().y;
  Seconds(0.5f);
  EXPECT_NEAR(Body(faller).Velocity().y, v, 1e-4f);
}

TEST_F(RigidBodies, TransformsAndBodiesFollowEachOther) {
  GameObject& ball = Ball("ball", Vec3(0, 0, 0));
  Body(ball).SetVelocity(Vec3(1, 0, 0));
  Steps(1);
  EXPECT_NEAR(ball.transform.Position().x, 0.02f, 1e-6f);  // the step wrote back
  ball.transform.SetPosition(Vec3(10, 0, 0));              // game code teleports it
  EXPECT_NEAR(Body(ball).Position().x, 0.02f, 1e-6f);      // the body follows at the next step
  Steps(1);
  EXPECT_NEAR(ball.transform.Position().x, 10.02f, 1e-5f);  // keeping its velocity
  EXPECT_NEAR(Body(ball).Position().x, 10.02f, 1e-5f);

  // A body on a child object: the world pose is what counts.
  GameObject& parent = world.CreateObject("parent");
  parent.transform.SetPosition(Vec3(0, 0, 50));
  GameObject& child = world.CreateObject("child", &parent);
  child.transform.SetLocalPosition(Vec3(1, 0, 0));
  child.AddComponent<engine::RigidBody>(Weightless()).SetVelocity(Vec3(0, 0, 1));
  child.AddComponent<engine::SphereCollider>(0.5f);
  Seconds(1.0f);
  EXPECT_NEAR(child.transform.Position().z, 51.0f, 1e-3f);
  EXPECT_NEAR(child.transform.Position().x, 1.0f, 1e-5f);
}

TEST_F(RigidBodies, AShapeOffsetFromItsObjectsOriginMovesWithTheObject) {
  // A character's origin is at its feet; its sphere sits half a unit up.
  GameObject& walker = Ball("walker", Vec3(0, 0, 0));
  SphereOf(walker).SetCenter(Vec3(0, 0.5f, 0));
  auto hitAt = [&](const Vec3& from) {
    auto hit = physics.RayCast(from, Vec3(1, 0, 0), 20.0f);
    return hit ? hit->point : Vec3(1e9f);
  };
  EXPECT_NEAR(hitAt(Vec3(-5, 0.5f, 0)).x, -0.5f, 1e-3f);
  EXPECT_NEAR(hitAt(Vec3(-5, 0.9f, 0)).x, -0.3f, 0.01f);  // √(0.5² − 0.4²), within Bullet's ray tolerance

  Body(walker).MovePosition(Vec3(2, 0, 0));
  Steps(1);
  EXPECT_EQ(walker.transform.Position(), Vec3(2, 0, 0));
  EXPECT_EQ(Body(walker).Position(), Vec3(2, 0, 0));
  Body(walker).SetVelocity(Vec3(0, 0, 1));
  Seconds(1.0f);
  EXPECT_NEAR(walker.transform.Position().z, 1.0f, 1e-4f);
  EXPECT_NEAR(walker.transform.Position().y, 0.0f, 1e-6f);
  EXPECT_NEAR(hitAt(Vec3(-5, 0.5f, walker.transform.Position().z)).x, 1.5f, 1e-3f);

  // Scaled, the offset scales too.
  walker.transform.SetLocalScale(Vec3(2.0f));
  Steps(1);
  EXPECT_NEAR(hitAt(Vec3(-5, 1.0f, walker.transform.Position().z)).x, 1.0f, 1e-3f);
  EXPECT_NEAR(walker.transform.Position().y, 0.0f, 1e-6f);
}

TEST_F(RigidBodies, TheFirstSolidColliderIsTheBodysShapeAndTheOthersRideAlong) {
  Box("wall", Vec3(3, 0, 0), Vec3(1, 4, 4));
  GameObject& post = Box("post", Vec3(1, 0, 1.2f), Vec3(0.2f, 0.2f, 0.2f), 0, true);  // 1.2 off its path
  GameObject& carrier = world.CreateObject("carrier");
  carrier.AddComponent<engine::SphereCollider>(1.5f).SetTrigger(true);  // a sensing ring, added first
  carrier.AddComponent<engine::RigidBody>(Weightless());
  carrier.AddComponent<engine::SphereCollider>(0.5f);  // the body's shape
  carrier.AddComponent<PhysicsLog>(journal);
  Body(carrier).SetVelocity(Vec3(3, 0, 0));
  Seconds(1.0f);
  // The ring (1.5 units) sensed the post, and the solid sphere (0.5) stopped at the wall.
  EXPECT_EQ(LogOf(post).enters, 1);
  EXPECT_NEAR(carrier.transform.Position().x, 2.0f, 0.1f);
  auto* ring = carrier.GetComponent<engine::SphereCollider>();
  EXPECT_EQ(ring->AttachedBody(), &Body(carrier));
  EXPECT_FALSE(physics.AreTouching(*ring, ColliderOf(Box("marker", Vec3(50, 0, 0), Vec3(1)))));
}

TEST_F(RigidBodies, NumbersThatAreNotFiniteAreRefused) {
  const float nan = std::nanf("");
  GameObject& ball = Ball("ball", Vec3(1, 0, 0));
  Body(ball).SetVelocity(Vec3(1, 0, 0));
  Steps(1);
  Body(ball).SetVelocity(Vec3(nan, 0, 0));
  Body(ball).MovePosition(Vec3(0, nan, 0));
  SphereOf(ball).SetRadius(nan);
  ball.transform.SetPosition(Vec3(nan, 0, 0));
  Steps(5);
  const Vec3 p = ball.transform.Position();
  EXPECT_NEAR(p.x, 1.0f + 6 * 0.02f, 1e-4f);  // put back, and still moving as before
  EXPECT_EQ(Body(ball).Velocity(), Vec3(1, 0, 0));
  EXPECT_EQ(SphereOf(ball).Radius(), 0.5f);
  EXPECT_TRUE(physics.RayCast(Vec3(1, 0, -5), Vec3(0, 0, 1), 10.0f).has_value());
}

TEST_F(RigidBodies, ABodyWithoutAColliderStillMovesAndTouchesNothing) {
  // A dead character keeps its body after its sphere is removed.
  GameObject& ghost = Ball("ghost", Vec3(-2, 0, 0));
  Box("wall", Vec3(0, 0, 0), Vec3(1, 2, 2));
  world.Remove(SphereOf(ghost));
  Steps(1);
  Body(ghost).SetVelocity(Vec3(4, 0, 0));
  Seconds(1.0f);
  EXPECT_NEAR(ghost.transform.Position().x, 2.0f, 1e-3f);
  EXPECT_TRUE(journal.empty());
  EXPECT_EQ(physics.BodyCount(), 1u);
  EXPECT_EQ(physics.ColliderCount(), 1u);
}

// A collider moves with the nearest registered body on its object or above it, as the hierarchy
// and the bodies change. Each change is followed by a fresh, unrelated collider, so that the
// physics world rebuilds what changed before the step after.
TEST_F(RigidBodies, AColliderMovesWithTheNearestBodyAboveItThroughEveryChange) {
  GameObject& a = Ball("a", Vec3(0, 0, 0));
  GameObject& b = Ball("b", Vec3(10, 0, 0));
  GameObject& holder = world.CreateObject("holder");
  holder.transform.SetPosition(Vec3(-10, 0, 0));
  auto& off = holder.AddComponent<engine::RigidBody>(Weightless());  // first on its object, switched off
  off.SetEnabled(false);
  auto& second = holder.AddComponent<engine::RigidBody>(Weightless());
  GameObject& part = world.CreateObject("part", &a);
  auto& box = part.AddComponent<engine::BoxCollider>(Vec3(0.2f));
  GameObject* late = nullptr;

  struct Case {
    const char* what;
    std::function<void()> change;
    std::function<engine::RigidBody*()> expected;
  };
  const std::vector<Case> cases = {
      {"under a", [] {}, [&] { return &Body(a); }},
      {"a second collider joins under a",
       [&] {
         late = &world.CreateObject("late", &a);
         late->AddComponent<engine::SphereCollider>(0.2f);
       },
       [&] { return &Body(a); }},
      {"moved under b", [&] { part.SetParent(&b); }, [&] { return &Body(b); }},
      {"b's body switched off", [&] { Body(b).SetEnabled(false); }, [] { return nullptr; }},
      {"b's body back on", [&] { Body(b).SetEnabled(true); }, [&] { return &Body(b); }},
      {"moved to the top", [&] { part.SetParent(nullptr); }, [] { return nullptr; }},
      {"under a body that is not its object's first", [&] { part.SetParent(&holder); },
       [] { return nullptr; }},
      {"that object's first body removed", [&] { world.Remove(off); }, [&] { return &second; }},
  };
  int fresh = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    Steps(1);  // a removal takes effect at the end of the frame
    Box("fresh" + std::to_string(fresh), Vec3(50.0f + 5.0f * static_cast<float>(fresh), 0, 0), Vec3(1));
    ++fresh;
    Steps(1);
    EXPECT_EQ(box.AttachedBody(), c.expected());
    if (late) {
      EXPECT_EQ(late->GetComponent<engine::Collider>()->AttachedBody(), &Body(a));
    }
  }
}

// Who owns what is settled again only after a change that can move it; these two are told to the
// physics world by the colliders and bodies themselves. Each is followed by a flush that has only
// a shape to rebuild.
TEST_F(RigidBodies, ATriggerSettingOrADestroyedBodyHandsOnTheShapeAndTheColliders) {
  GameObject& other = Ball("other", Vec3(0, 0, 20));
  Box("wall", Vec3(3, 0, 0), Vec3(1, 4, 4));  // its near face at x = 2.5
  GameObject& carrier = world.CreateObject("carrier");
  carrier.AddComponent<engine::RigidBody>(Weightless());
  auto& small = carrier.AddComponent<engine::SphereCollider>(0.5f);  // the shape, to begin with
  carrier.AddComponent<engine::SphereCollider>(1.0f);
  GameObject& holder = world.CreateObject("holder");
  holder.transform.SetPosition(Vec3(-10, 0, 0));
  auto& off = holder.AddComponent<engine::RigidBody>(Weightless());  // first on its object, switched off
  off.SetEnabled(false);
  auto& second = holder.AddComponent<engine::RigidBody>(Weightless());
  auto& part = world.CreateObject("part", &holder).AddComponent<engine::BoxCollider>(Vec3(0.2f));
  Steps(1);
  EXPECT_EQ(part.AttachedBody(), nullptr);

  small.SetTrigger(true);  // the larger sphere, now the first solid one, shapes the body
  Body(carrier).SetVelocity(Vec3(3, 0, 0));
  Seconds(1.0f);
  EXPECT_NEAR(carrier.transform.Position().x, 1.5f, 0.1f);

  world.Remove(off);
  Steps(1);
  SphereOf(other).SetRadius(0.4f);
  Steps(1);
  EXPECT_EQ(part.AttachedBody(), &second);
}

}  // namespace
}  // namespace test
