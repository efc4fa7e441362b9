// A usage example: how game components use the physics. A bolt flies by moving its body every
// physics step, never touches its caster, knocks back what it hits and then removes its own
// collider; a pick-up notices characters walking into it; a sentry checks its line of sight.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/clock.h"
#include "engine/core/contact.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

using engine::BoxCollider;
using engine::Clock;
using engine::Collider;
using engine::Component;
using engine::Contact;
using engine::GameObject;
using engine::LayerBit;
using engine::PhysicsWorld;
using engine::RigidBody;
using engine::RigidBodyDefinition;
using engine::SphereCollider;
using engine::TriggerHits;
using engine::Vec3;
using engine::World;

namespace {

constexpr int kCharacterLayer = 8;
constexpr int kObstacleLayer = 11;

class Bolt : public Component {
 public:
  void Launch(Collider& caster, const Vec3& heading, float speed) {
    GetWorld().System<PhysicsWorld>().IgnoreCollision(*Object().GetComponent<Collider>(), caster);
    heading_ = heading;
    speed_ = speed;
  }
  void OnPhysicsStep() override {
    auto* body = Object().GetComponent<RigidBody>();
    body->MovePosition(Object().transform.Position() + heading_ * speed_ * Clock::kPhysicsStep);
  }
  void OnContact(const Contact& contact) override {
    ++hits;
    hitName = contact.otherObject->Name();
    if (auto* victim = contact.otherObject->GetComponent<RigidBody>()) {
      // The normal points from the victim toward the bolt: push the other way.
      victim->SetVelocity(-contact.points[0].normal * 6.0f);
    }
    Object().GetComponent<RigidBody>()->SetKinematic(true);
    GetWorld().Remove(*Object().GetComponent<Collider>());
  }
  int hits = 0;
  std::string hitName;

 private:
  Vec3 heading_{0.0f};
  float speed_ = 0.0f;
};

class Pickup : public Component {
 public:
  void OnTriggerEnter(Component& other) override {
    if (other.Object().Layer() != kCharacterLayer) return;
    takenBy = other.Object().Name();
    Object().GetComponent<Collider>()->SetEnabled(false);  // away until it comes back
  }
  std::string takenBy;
};

class Sentry : public Component {
 public:
  // Blocked when an obstacle comes before any character.
  bool CanSee(const GameObject& target) {
    const Vec3 from = Object().transform.Position();
    const Vec3 to = target.transform.Position() - from;
    auto hit = GetWorld().System<PhysicsWorld>().RayCast(
        from, to, 20.0f, LayerBit(kCharacterLayer) | LayerBit(kObstacleLayer), TriggerHits::kIgnore);
    return !hit || hit->object->Layer() != kObstacleLayer;
  }
};

GameObject& Character(World& world, const std::string& name, const Vec3& position) {
  GameObject& o = world.CreateObject(name);
  o.SetLayer(kCharacterLayer);
  o.transform.SetPosition(position);
  RigidBodyDefinition def;
  def.useGravity = false;
  def.freezeRotation = true;
  def.keepOnFloor = true;
  def.linearDamping = 4.0f;
  o.AddComponent<RigidBody>(def);
  o.AddComponent<SphereCollider>(0.5f);
  return o;
}

}  // namespace

TEST(PhysicsUsageExample, ABoltHitsItsTargetOnceAPickupIsTakenAndASentryIsBlocked) {
  World world;
  GameObject& caster = Character(world, "caster", Vec3(0, 0, 0));
  GameObject& target = Character(world, "target", Vec3(4, 0, 0));

  // The bolt starts inside its caster and flies out of it untouched.
  GameObject& boltObject = world.CreateObject("bolt");
  RigidBodyDefinition boltBody;
  boltBody.useGravity = false;
  boltObject.AddComponent<RigidBody>(boltBody);
  boltObject.AddComponent<SphereCollider>(0.2f);
  Bolt& bolt = boltObject.AddComponent<Bolt>();
  bolt.Launch(*caster.GetComponent<Collider>(), Vec3(1, 0, 0), 8.0f);

  for (int i = 0; i < 30; ++i) world.RunFrame(1.0f / 30.0f);  // one or two physics steps a frame
  EXPECT_EQ(bolt.hits, 1);
  EXPECT_EQ(bolt.hitName, "target");
  EXPECT_EQ(boltObject.GetComponent<Collider>(), nullptr);  // it removed its collider
  EXPECT_GT(target.transform.Position().x, 4.5f);           // knocked back
  EXPECT_NEAR(caster.transform.Position().x, 0.0f, 1e-6f);  // never touched

  // The caster walks into a pick-up: taken once, by the first character.
  GameObject& pickupObject = world.CreateObject("pickup");
  pickupObject.transform.SetPosition(Vec3(0, 0, 3));
  pickupObject.AddComponent<SphereCollider>(0.5f).SetTrigger(true);
  Pickup& pickup = pickupObject.AddComponent<Pickup>();
  for (int i = 0; i < 60; ++i) {
    auto* body = caster.GetComponent<RigidBody>();
    body->MovePosition(caster.transform.Position() + Vec3(0, 0, 3) * Clock::kPhysicsStep);
    world.RunFrame(Clock::kPhysicsStep);
  }
  EXPECT_EQ(pickup.takenBy, "caster");

  // A post on the obstacle layer between a sentry and the target blocks its sight.
  GameObject& sentryObject = world.CreateObject("sentry");
  sentryObject.transform.SetPosition(target.transform.Position() + Vec3(0, 0, -6));
  Sentry& sentry = sentryObject.AddComponent<Sentry>();
  EXPECT_TRUE(sentry.CanSee(target));
  GameObject& post = world.CreateObject("post");
  post.SetLayer(kObstacleLayer);
  post.transform.SetPosition(target.transform.Position() + Vec3(0, 0, -3));
  post.AddComponent<BoxCollider>(Vec3(1, 2, 1));
  EXPECT_FALSE(sentry.CanSee(target));
}
