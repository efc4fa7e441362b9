#pragma once
// A headless World with a PhysicsWorld and helpers for small fixture scenes, plus a component that
// writes every contact and trigger handler call into a shared journal.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/contact.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

namespace test {

using engine::Vec3;

// Lines like "ball: contact wall" or "zone: enter ball", in delivery order.
using Journal = std::vector<std::string>;

class PhysicsLog : public engine::Component {
 public:
  explicit PhysicsLog(Journal& journal) : journal_(journal) {}
  void OnContact(const engine::Contact& contact) override {
    lastContact = contact;
    ++contacts;
    Note("contact", contact.otherObject->Name());
  }
  void OnTriggerEnter(engine::Component& other) override {
    ++enters;
    Note("enter", other.Object().Name());
  }
  void OnTriggerExit(engine::Component& other) override {
    ++exits;
    Note("exit", other.Object().Name());
  }

  engine::Contact lastContact;
  int contacts = 0;
  int enters = 0;
  int exits = 0;

 private:
  void Note(const char* what, const std::string& other) {
    journal_.push_back(Object().Name() + ": " + what + " " + other);
  }
  Journal& journal_;
};

class PhysicsTest : public ::testing::Test {
 protected:
  static constexpr float kStep = 0.02f;

  PhysicsTest() : physics(world.System<engine::PhysicsWorld>()) {
    engine::log::SetMinimumLevel(engine::LogLevel::kError);
    physics.SetGravity(Vec3(0.0f));
  }

  // A dynamic sphere body, weightless unless a definition says otherwise.
  engine::GameObject& Ball(const std::string& name, const Vec3& position, float radius = 0.5f, int layer = 0,
                           engine::RigidBodyDefinition def = Weightless()) {
    engine::GameObject& o = world.CreateObject(name);
    o.SetLayer(layer);
    o.transform.SetPosition(position);
    o.AddComponent<engine::RigidBody>(def);
    o.AddComponent<engine::SphereCollider>(radius);
    o.AddComponent<PhysicsLog>(journal);
    return o;
  }

  // A static box (a wall, a floor, or with trigger a volume).
  engine::GameObject& Box(const std::string& name, const Vec3& position, const Vec3& size, int layer = 0,
                          bool trigger = false) {
    engine::GameObject& o = world.CreateObject(name);
    o.SetLayer(layer);
    o.transform.SetPosition(position);
    o.AddComponent<engine::BoxCollider>(size).SetTrigger(trigger);
    o.AddComponent<PhysicsLog>(journal);
    return o;
  }

  static engine::RigidBodyDefinition Weightless() {
    engine::RigidBodyDefinition def;
    def.useGravity = false;
    return def;
  }

  static engine::RigidBody& Body(engine::GameObject& o) { return *o.GetComponent<engine::RigidBody>(); }
  static engine::SphereCollider& SphereOf(engine::GameObject& o) {
    return *o.GetComponent<engine::SphereCollider>();
  }
  static engine::Collider& ColliderOf(engine::GameObject& o) { return *o.GetComponent<engine::Collider>(); }
  static PhysicsLog& LogOf(engine::GameObject& o) { return *o.GetComponent<PhysicsLog>(); }

  // Runs frames of exactly one physics step each.
  void Steps(int count) {
    for (int i = 0; i < count; ++i) world.RunFrame(kStep);
  }
  void Seconds(float seconds) { Steps(static_cast<int>(seconds / kStep + 0.5f)); }

  Journal journal;  // outlives the world: removal handlers may still write to it
  engine::World world;
  engine::PhysicsWorld& physics;
};

}  // namespace test
