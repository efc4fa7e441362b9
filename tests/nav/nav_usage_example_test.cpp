// A usage example: how a game component uses navigation. The arena's walkable area comes from
// data; a runner keeps its marker away from a threat in its physics-step handler and lets its
// agent walk it there, switching the agent off while it stands to aim.

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_mesh_source.h"
#include "engine/nav/navigation.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

using engine::Component;
using engine::GameObject;
using engine::NavAgent;
using engine::Vec3;
using engine::World;

namespace {

class Runner : public Component {
 public:
  explicit Runner(GameObject& threat) : threat_(threat) {}
  void OnCreate() override {
    agent_ = Object().GetComponent<NavAgent>();
    marker_ = &GetWorld().CreateObject(Object().Name() + " marker");
    agent_->SetTarget(marker_);
  }
  void OnPhysicsStep() override {
    const Vec3 me = Object().transform.Position();
    const Vec3 away = engine::Normalized(me - threat_.transform.Position());
    marker_->transform.SetPosition(me + away * 6.0f);
  }
  // Standing to aim: the agent neither steers nor moves the body meanwhile.
  void Aim(bool aiming) { agent_->SetEnabled(!aiming); }

 private:
  GameObject& threat_;
  NavAgent* agent_ = nullptr;
  GameObject* marker_ = nullptr;
};

}  // namespace

TEST(NavUsageExample, ARunnerKeepsAwayFromItsThreatAndStandsStillToAim) {
  World world;
  world.System<engine::PhysicsWorld>().SetGravity(Vec3(0.0f));
  const auto arena = engine::NavMeshSource::FromJsonText(R"({
      "walkable": [{"disc": {"center": [0, -0.5, 0], "radius": 12, "height": 1}}],
      "obstacles": [{"box": {"center": [3, 1, 0], "size": [1, 2, 4]}}]
    })",
                                                         "island.json");
  ASSERT_TRUE(world.System<engine::Navigation>().BuildNavMesh(arena));

  GameObject& threat = world.CreateObject("threat");
  GameObject& bot = world.CreateObject("bot");
  bot.transform.SetPosition(Vec3(1, 0, 0));
  engine::RigidBodyDefinition body;
  body.useGravity = false;
  body.keepOnFloor = true;
  body.freezeRotation = true;
  bot.AddComponent<engine::RigidBody>(body);
  bot.AddComponent<engine::SphereCollider>(0.5f);
  bot.AddComponent<NavAgent>();
  Runner& runner = bot.AddComponent<Runner>(threat);

  for (int i = 0; i < 100; ++i) world.RunFrame(1.0f / 60.0f);
  const Vec3 fled = bot.transform.Position();
  EXPECT_GT(glm::length(fled), 4.0f);  // around the post, away from the threat at the centre

  runner.Aim(true);
  for (int i = 0; i < 30; ++i) world.RunFrame(1.0f / 60.0f);
  EXPECT_EQ(bot.transform.Position(), fled);

  runner.Aim(false);
  for (int i = 0; i < 120; ++i) world.RunFrame(1.0f / 60.0f);
  EXPECT_GT(glm::length(bot.transform.Position()), glm::length(fled) + 2.0f);
  EXPECT_LT(glm::length(bot.transform.Position()), 12.0f);  // the island's edge holds it
}
