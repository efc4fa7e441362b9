// Navigation agents: reaching a marker, switching off and on, avoiding each other, cooperating
// with a rigid body, re-planning, turning, and the debug view.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/nav/nav_fixture.h"

using engine::GameObject;
using engine::NavAgentDefinition;
using engine::Vec3;

namespace test {
namespace {

float Flat(const Vec3& a, const Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Horizontal distance from a point to the fixture's wall.
float FromWall(const Vec3& p) {
  const float dx = std::max(std::abs(p.x) - 0.5f, 0.0f);
  const float dz = std::max(std::abs(p.z) - kFixtureWallHalfLength, 0.0f);
  return std::hypot(dx, dz);
}

using NavAgents = NavTest;

TEST_F(NavAgents, AnAgentWalksAroundAnObstacleToItsMarker) {
  BuildArena(/*wall=*/true);
  GameObject& marker = Marker(Vec3(4, 0, 0));
  GameObject& walker = Walker("walker", Vec3(-4, 0, 0));
  Agent(walker).SetTarget(&marker);
  float seconds = 0.0f;
  float fastest = 0.0f;
  Vec3 last = walker.transform.Position();
  while (!Agent(walker).HasArrived(0.2f) && seconds < 15.0f) {
    Steps(1);
    seconds += kStep;
    const Vec3 p = walker.transform.Position();
    fastest = std::max(fastest, Flat(p, last) / kStep);
    last = p;
    // Never through the wall, and no nearer to it than the mesh's agent radius (0.4) allows.
    ASSERT_GT(FromWall(p), 0.35f) << "at " << p.x << ", " << p.z << " after " << seconds << " s";
  }
  EXPECT_TRUE(Agent(walker).HasArrived(0.2f));
  // The way around is about 2 × √(4² + 5.4²) ≈ 13.4 units at 3 units per second.
  EXPECT_GT(seconds, 4.3f);
  EXPECT_LT(seconds, 6.5f);
  EXPECT_LE(fastest, 3.0f * 1.05f);
  EXPECT_EQ(walker.transform.Position().y, 0.0f);  // the height is the body's business
}

TEST_F(NavAgents, AnAgentSwitchedOffStaysAndCarriesOnFromWhereItIsWhenOn) {
  BuildArena(false);
  GameObject& marker = Marker(Vec3(6, 0, 0));
  GameObject& walker = Walker("walker", Vec3(-6, 0, 0));
  Agent(walker).SetTarget(&marker);
  Seconds(1.0f);
  ASSERT_GT(walker.transform.Position().x, -4.0f);

  Agent(walker).SetEnabled(false);
  const Vec3 stopped = walker.transform.Position();
  Seconds(1.0f);
  EXPECT_EQ(walker.transform.Position(), stopped);
  EXPECT_EQ(Agent(walker).Velocity(), Vec3(0.0f));

  // Moved while off (a dodge, a spawn point): it goes on from there, not from where it stopped.
  walker.transform.SetPosition(Vec3(0, 0, 6));
  Agent(walker).SetEnabled(true);
  Steps(5);
  EXPECT_LT(Flat(walker.transform.Position(), Vec3(0, 0, 6)), 0.5f);
  Seconds(4.0f);
  EXPECT_TRUE(Agent(walker).HasArrived(0.2f));

  // Switching its object off is the same as switching the agent off.
  marker.transform.SetPosition(Vec3(-6, 0, -6));
  walker.SetActive(false);
  Seconds(1.0f);
  EXPECT_LT(Flat(walker.transform.Position(), Vec3(6, 0, 0)), 0.2f);
  walker.SetActive(true);
  Seconds(5.0f);
  EXPECT_TRUE(Agent(walker).HasArrived(0.2f));
}

TEST_F(NavAgents, TwoAgentsAvoidEachOtherHeadOn) {
  BuildArena(false);
  for (const bool avoidance : {true, false}) {
    SCOPED_TRACE(avoidance ? "with avoidance" : "without");
    NavAgentDefinition def;
    def.avoidance = avoidance;
    // Plain objects: only the crowd keeps them apart.
    GameObject& a = Walker("a", Vec3(-6, 0, 0), def, /*withBody=*/false);
    GameObject& b = Walker("b", Vec3(6, 0, 0), def, false);
    Agent(a).SetDestination(Vec3(6, 0, 0));
    Agent(b).SetDestination(Vec3(-6, 0, 0));
    float closest = 1e9f;
    for (int i = 0; i < 400; ++i) {
      Steps(1);
      closest = std::min(closest, Flat(a.transform.Position(), b.transform.Position()));
    }
    if (avoidance) {
      EXPECT_GT(closest, 1.2f);  // they steer aside well before their radii (0.5 each) meet
      EXPECT_TRUE(Agent(a).HasArrived(0.3f));
      EXPECT_TRUE(Agent(b).HasArrived(0.3f));
    } else {
      // The fixture can tell: without avoidance they walk into each other and stay stuck.
      EXPECT_LT(closest, 1.01f);
      EXPECT_FALSE(Agent(a).HasArrived(0.3f));
    }
    world.Remove(a);
    world.Remove(b);
    Steps(1);
  }
}

TEST_F(NavAgents, AKnockBackStillThrowsAWalkingAgentWhichThenWalksOn) {
  BuildArena(false);
  GameObject& marker = Marker(Vec3(8, 0, 0));
  GameObject& walker = Walker("walker", Vec3(-8, 0, 0));
  walker.GetComponent<engine::RigidBody>()->SetLinearDamping(4.0f);
  Agent(walker).SetTarget(&marker);
  Seconds(1.0f);
  const Vec3 before = walker.transform.Position();
  walker.GetComponent<engine::RigidBody>()->SetVelocity(Vec3(0, 0, 10));
  Seconds(0.5f);
  // Thrown about 10 × (1 − e^−2) / 4 ≈ 2.2 units sideways while it kept walking along x.
  const Vec3 thrown = walker.transform.Position();
  EXPECT_GT(thrown.z - before.z, 1.7f);
  EXPECT_GT(thrown.x - before.x, 0.8f);
  Seconds(6.0f);
  EXPECT_TRUE(Agent(walker).HasArrived(0.2f));
}

// A block the mesh does not know of stops a body but not a bare object. The agent keeps the body
// it found: the body added to its object later is moved, and once the body is gone the agent
// moves its object again (the sanitizer build would see a body used after it was destroyed).
TEST_F(NavAgents, AnAgentMovesTheBodyItsObjectHasNowAndTheBareObjectOtherwise) {
  BuildArena(false);
  GameObject& block = world.CreateObject("block");
  block.transform.SetPosition(Vec3(0, 1, 0));
  block.AddComponent<engine::BoxCollider>(Vec3(1, 2, 4));
  GameObject& marker = Marker(Vec3(4, 0, 0));
  GameObject& walker = Walker("walker", Vec3(-4, 0, 0), {}, /*withBody=*/false);
  Agent(walker).SetTarget(&marker);
  Seconds(3.0f);
  EXPECT_GT(walker.transform.Position().x, 1.0f);  // straight through the block

  walker.transform.SetPosition(Vec3(-4, 0, 0));
  engine::RigidBodyDefinition def;
  def.useGravity = false;
  def.freezeRotation = true;
  def.keepOnFloor = true;
  auto& body = walker.AddComponent<engine::RigidBody>(def);
  auto& sphere = walker.AddComponent<engine::SphereCollider>(0.5f);
  Seconds(3.0f);
  EXPECT_LT(walker.transform.Position().x, -0.8f);  // held at the block

  world.Remove(body);
  world.Remove(sphere);
  Seconds(3.0f);
  EXPECT_GT(walker.transform.Position().x, 1.0f);
}

TEST_F(NavAgents, AnAgentPlansAgainOnlyWhenItsMarkerHasMovedFarEnough) {
  BuildArena(false);
  GameObject& marker = Marker(Vec3(5, 0, 0));
  GameObject& walker = Walker("walker", Vec3(-5, 0, 0));
  Agent(walker).SetRepathDistance(0.5f);
  Agent(walker).SetTarget(&marker);
  EXPECT_FALSE(Agent(walker).Destination());
  Steps(1);
  EXPECT_EQ(Agent(walker).PlanCount(), 1);
  ASSERT_TRUE(Agent(walker).Destination());
  EXPECT_NEAR(Agent(walker).Destination()->x, 5.0f, 0.05f);

  marker.transform.SetPosition(Vec3(5, 0, 0.3f));
  Steps(3);
  EXPECT_EQ(Agent(walker).PlanCount(), 1);
  EXPECT_NEAR(Agent(walker).Destination()->z, 0.0f, 0.05f);

  marker.transform.SetPosition(Vec3(5, 0, 1.0f));
  Steps(1);
  EXPECT_EQ(Agent(walker).PlanCount(), 2);
  EXPECT_NEAR(Agent(walker).Destination()->z, 1.0f, 0.05f);

  // A marker off the walkable area: the agent heads for the nearest point of it, at the edge.
  marker.transform.SetPosition(Vec3(50, 0, 1));
  Seconds(7.0f);
  EXPECT_NEAR(Agent(walker).Destination()->x, 9.5f, 0.15f);
  EXPECT_LT(Flat(walker.transform.Position(), *Agent(walker).Destination()), 0.5f);
}

// A chased marker: moved a little at a time, the end of the path follows it along the mesh; moved
// a short way across the wall, a straight walk cannot follow, so a new path leads around.
TEST_F(NavAgents, AnAgentFollowsAMarkerThatMovesALittleAtATimeAndGoesAroundWhenItStepsBehindAWall) {
  BuildArena(/*wall=*/true);
  GameObject& marker = Marker(Vec3(-3, 0, -6));
  GameObject& walker = Walker("walker", Vec3(-6, 0, 6));
  Agent(walker).SetTarget(&marker);
  for (int i = 0; i < 150; ++i) {  // along the wall's side, 1.5 units a second, to (-3, 0, 0.75)
    marker.transform.SetPosition(Vec3(-3, 0, -6.0f + 0.05f * static_cast<float>(i)));
    Steps(1);
  }
  Seconds(3.0f);
  ASSERT_TRUE(Agent(walker).Destination());
  EXPECT_LE(Flat(*Agent(walker).Destination(), marker.transform.Position()), Agent(walker).RepathDistance());
  EXPECT_TRUE(Agent(walker).HasArrived(0.3f));

  // Within a slide of the path's end, but on the far side of the wall (its walkable edge is 0.9
  // from its middle): the agent walks around the wall's end to it.
  marker.transform.SetPosition(Vec3(-1.2f, 0, 0.75f));
  Seconds(1.0f);
  marker.transform.SetPosition(Vec3(1.2f, 0, 0.75f));
  float seconds = 0.0f;
  while (!Agent(walker).HasArrived(0.3f) && seconds < 10.0f) {
    Steps(1);
    seconds += kStep;
    ASSERT_GT(FromWall(walker.transform.Position()), 0.35f) << "after " << seconds << " s";
  }
  EXPECT_TRUE(Agent(walker).HasArrived(0.3f));
  EXPECT_GT(walker.transform.Position().x, 0.9f);
}

TEST_F(NavAgents, AnAgentTurnsTowardItsTravelAtTheAuthoredRate) {
  BuildArena(false);
  NavAgentDefinition def;
  def.turnRate = 90.0f;
  GameObject& walker = Walker("walker", Vec3(-5, 0, 0), def);  // facing +z, yaw 0
  Agent(walker).SetDestination(Vec3(5, 0, 0));                 // travel along +x, yaw 90
  Seconds(0.5f);
  EXPECT_NEAR(walker.transform.Yaw(), 45.0f, 3.0f);
  Seconds(0.6f);
  EXPECT_NEAR(walker.transform.Yaw(), 90.0f, 1.0f);

  Agent(walker).SetTurnRate(0.0f);  // 0: it leaves the rotation alone
  walker.transform.SetEulerAngles(Vec3(0, 200, 0));
  Seconds(0.5f);
  EXPECT_NEAR(walker.transform.Yaw(), 200.0f, 1e-3f);
}

TEST_F(NavAgents, TheDebugViewListsTheMeshAndTheAgentsPaths) {
  EXPECT_TRUE(nav.NavMeshLines().empty());
  BuildArena(true);
  EXPECT_FALSE(nav.DebugViewEnabled());
  nav.SetDebugView(true);
  EXPECT_TRUE(nav.DebugViewEnabled());
  const auto& lines = nav.NavMeshLines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.size() % 2, 0u);
  for (const Vec3& p : lines) {
    ASSERT_LE(std::abs(p.x), 10.0f);
    ASSERT_LE(std::abs(p.z), 10.0f);
    ASSERT_FALSE(std::abs(p.x) < 0.5f && std::abs(p.z) < kWallHalfLength);  // no triangle inside the wall
  }

  GameObject& walker = Walker("walker", Vec3(-4, 0, 0));
  Agent(walker).SetDestination(Vec3(4, 0, 0));
  Steps(3);
  const auto& paths = nav.PathLines();
  ASSERT_GE(paths.size(), 4u);  // around the wall: at least two legs
  EXPECT_LT(Flat(paths.front(), walker.transform.Position()), 0.2f);
  EXPECT_GT(std::abs(paths[1].z), kWallHalfLength);  // the first corner is at the wall's end
}

TEST_F(NavAgents, SceneUnloadDropsTheMeshAndKeptAgentsRejoinTheNextOne) {
  world.RegisterScene("arena", [this](engine::World&) { BuildArena(false); });
  world.RegisterScene("menu", [](engine::World&) {});
  ASSERT_TRUE(world.LoadScene("arena"));
  GameObject& walker = Walker("walker", Vec3(-5, 0, 0));
  world.KeepAcrossScenes(walker);
  Agent(walker).SetDestination(Vec3(5, 0, 0));
  Steps(2);
  ASSERT_TRUE(Agent(walker).IsOnNavMesh());

  ASSERT_TRUE(world.LoadScene("menu"));
  EXPECT_EQ(nav.Mesh(), nullptr);
  EXPECT_FALSE(Agent(walker).IsOnNavMesh());
  const Vec3 there = walker.transform.Position();
  Seconds(0.5f);
  EXPECT_EQ(walker.transform.Position(), there);  // no mesh, no walking

  ASSERT_TRUE(world.LoadScene("arena"));
  Seconds(5.0f);
  EXPECT_TRUE(Agent(walker).HasArrived(0.2f));
}

TEST_F(NavAgents, RunsTheSameEveryTime) {
  auto run = [] {
    engine::World w;
    w.System<engine::PhysicsWorld>().SetGravity(Vec3(0.0f));
    auto& n = w.System<engine::Navigation>();
    EXPECT_TRUE(n.BuildNavMesh(Arena(true)));
    std::vector<GameObject*> walkers;
    for (int i = 0; i < 6; ++i) {
      GameObject& o = w.CreateObject("w" + std::to_string(i));
      o.transform.SetPosition(Vec3(-6.0f + (i % 2) * 12.0f, 0, -4.0f + i * 1.5f));
      engine::RigidBodyDefinition body;
      body.useGravity = false;
      body.keepOnFloor = true;
      body.freezeRotation = true;
      o.AddComponent<engine::RigidBody>(body);
      o.AddComponent<engine::SphereCollider>(0.5f);
      o.AddComponent<engine::NavAgent>().SetDestination(Vec3(6.0f - (i % 2) * 12.0f, 0, 4.0f - i * 1.5f));
      walkers.push_back(&o);
    }
    for (int i = 0; i < 240; ++i) w.RunFrame(1.0f / 60.0f);
    std::vector<float> out;
    for (GameObject* o : walkers) {
      const Vec3 p = o->transform.Position();
      out.insert(out.end(), {p.x, p.z, o->transform.Yaw()});
    }
    return out;
  };
  EXPECT_EQ(run(), run());
}

}  // namespace
}  // namespace test
