#pragma once
// A headless World with physics and navigation over a small fixture arena: a 20 × 20 floor with
// its top at y = 0 and, optionally, a wall across the middle (x = 0, z from -5 to 5).

#include <gtest/gtest.h>

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/navigation.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

namespace test {

using engine::Vec3;

inline constexpr float kFixtureWallHalfLength = 5.0f;

class NavTest : public ::testing::Test {
 protected:
  static constexpr float kStep = 0.02f;
  static constexpr float kWallHalfLength = kFixtureWallHalfLength;

  NavTest() : physics(world.System<engine::PhysicsWorld>()), nav(world.System<engine::Navigation>()) {
    engine::log::SetMinimumLevel(engine::LogLevel::kError);
    physics.SetGravity(Vec3(0.0f));
  }

  static engine::NavMeshSource Arena(bool wall) {
    engine::NavMeshSource source;
    source.name = "fixture arena";
    source.walkable.push_back(engine::NavShape::Box(Vec3(0, -0.5f, 0), Vec3(20, 1, 20)));
    if (wall)
      source.obstacles.push_back(engine::NavShape::Box(Vec3(0, 1, 0), Vec3(1, 2, 2 * kWallHalfLength)));
    return source;
  }

  // Builds the arena's mesh, and the wall's physics box too when there is one.
  void BuildArena(bool wall) {
    ASSERT_TRUE(nav.BuildNavMesh(Arena(wall)));
    if (wall) {
      engine::GameObject& w = world.CreateObject("wall");
      w.transform.SetPosition(Vec3(0, 1, 0));
      w.AddComponent<engine::BoxCollider>(Vec3(1, 2, 2 * kWallHalfLength));
    }
  }

  engine::GameObject& Marker(const Vec3& position) {
    engine::GameObject& m = world.CreateObject("marker");
    m.transform.SetPosition(position);
    return m;
  }

  // A walking character: an agent, and unless told otherwise a sphere body kept on the floor.
  engine::GameObject& Walker(const std::string& name, const Vec3& position,
                             engine::NavAgentDefinition def = {}, bool withBody = true) {
    engine::GameObject& o = world.CreateObject(name);
    o.transform.SetPosition(position);
    if (withBody) {
      engine::RigidBodyDefinition body;
      body.useGravity = false;
      body.freezeRotation = true;
      body.keepOnFloor = true;
      o.AddComponent<engine::RigidBody>(body);
      o.AddComponent<engine::SphereCollider>(0.5f);
    }
    o.AddComponent<engine::NavAgent>(def);
    return o;
  }

  static engine::NavAgent& Agent(engine::GameObject& o) { return *o.GetComponent<engine::NavAgent>(); }

  void Steps(int count) {
    for (int i = 0; i < count; ++i) world.RunFrame(kStep);
  }
  void Seconds(float seconds) { Steps(static_cast<int>(seconds / kStep + 0.5f)); }

  engine::World world;
  engine::PhysicsWorld& physics;
  engine::Navigation& nav;
};

}  // namespace test
