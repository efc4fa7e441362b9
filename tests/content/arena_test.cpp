// Both arenas built headless: named objects and layers where the match looks for them, spawn
// points on the safe floor, the lava probe's exit and enter at the lava's edge, a navigation mesh
// with paths between spawn points, obstacles that stop rays, and the game's collision matrix.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "content/arena_builder.h"
#include "content/lava_preview.h"
#include "decoration/pixel_water_controller.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/core/world.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/navigation.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_rect.h"
#include "match/lava_tile_manager.h"
#include "match/match_vocabulary.h"

namespace {

using content::ArenaLayout;
using content::ArenaObjects;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

// Counts what the probe's trigger is told.
class ProbeRecorder : public engine::Component {
 public:
  void OnTriggerEnter(engine::Component&) override { ++enters, inLava = false; }
  void OnTriggerExit(engine::Component&) override { ++exits, inLava = true; }
  int enters = 0;
  int exits = 0;
  bool inLava = false;
};

struct ArenaCase {
  const char* layoutFile;
  const char* scene;
  int mapId;
  int maxCharacters;
};

void PrintTo(const ArenaCase& c, std::ostream* out) { *out << c.scene; }

class Arena : public ::testing::TestWithParam<ArenaCase> {
 protected:
  void SetUp() override {
    engine::log::SetMinimumLevel(engine::LogLevel::kWarn);
    const engine::Resources& resources = content::ContentResources(world);
    layout = ArenaLayout::Load(resources, GetParam().layoutFile);
    arena = content::BuildArena(world, layout, resources);
    world.RunFrame(1.0f / 60.0f);
  }

  // A character-like body (layer 8) with a lava probe child (layer 13), as the characters carry.
  ProbeRecorder& AddProbe(const Vec3& at) {
    GameObject& body = world.CreateObject("Probe Body");
    body.SetLayer(Layers::kCharacter);
    body.transform.SetPosition(at);
    body.AddComponent<engine::SphereCollider>(0.5f).SetCenter(Vec3(0, 0.5f, 0));
    engine::RigidBodyDefinition def;
    def.kinematic = true;
    def.useGravity = false;
    body.AddComponent<engine::RigidBody>(def);
    GameObject& probe = world.CreateObject(CharacterNodes::kLavaChecker, &body);
    probe.SetLayer(Layers::kLavaProbe);
    probe.transform.SetLocalPosition(Vec3(0, 0.1f, 0));
    probe.AddComponent<engine::SphereCollider>(0.2f).SetTrigger(true);
    return probe.AddComponent<ProbeRecorder>();
  }

  // Moves the body in steps shorter than the probe's radius along a straight line, a step per frame.
  void Walk(ProbeRecorder& probe, const Vec3& from, const Vec3& to) {
    GameObject& body = *probe.Object().Parent();
    const int steps = static_cast<int>(glm::length(to - from) / 0.15f) + 1;  // under the probe's radius
    for (int i = 1; i <= steps; ++i) {
      body.transform.SetPosition(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
      world.RunFrame(0.02f);
    }
    world.RunFrame(0.02f);
  }

  engine::World world{5};
  ArenaLayout layout;
  ArenaObjects arena;
};

TEST_P(Arena, NamedObjectsAndLayers) {
  EXPECT_EQ(arena.mapId, GetParam().mapId);
  EXPECT_EQ(arena.maxCharacters, GetParam().maxCharacters);
  for (const char* name :
       {ArenaNodes::kMainCamera, ArenaNodes::kGameOverCamera, ArenaNodes::kGameOverCharacterContainer,
        ArenaNodes::kSpawnPoints, ArenaNodes::kEnemyContainer, ArenaNodes::kEffectContainer,
        ArenaNodes::kTrap, ArenaNodes::kTrapContainer, ArenaNodes::kTrapEffect, ArenaNodes::kAvatarPowerup,
        ArenaNodes::kActiveObject, ArenaNodes::kLava, ArenaNodes::kSafeFloor, ArenaNodes::kBoundary,
        ArenaNodes::kDodgeBlocks, ArenaNodes::kObstacles, "Static Decoration"}) {
    EXPECT_NE(world.FindObject(name), nullptr) << name;
  }
  ASSERT_TRUE(arena.enemyContainer && arena.effectContainer && arena.gameOverCharacterContainer);
  ASSERT_TRUE(arena.pickupDeactiveObject);
  EXPECT_EQ(arena.pickupDeactiveObject->Name(), ArenaNodes::kDeactiveObject);

  // The countdown label template makes a label the pick-up can write its seconds into.
  ASSERT_TRUE(arena.pickupCooldownText);
  engine::GameObject& label = world.Instantiate(arena.pickupCooldownText);
  ASSERT_NE(label.GetComponent<engine::Label>(), nullptr);
  EXPECT_NE(label.GetComponent<engine::UiRect>(), nullptr);
  EXPECT_EQ(label.GetComponent<engine::Label>()->Text(), "");

  // The match camera: looking along +z and down as from its offset; every layer but the game-over
  // model's.
  const engine::Camera& camera = *arena.camera;
  EXPECT_TRUE(camera.isMain);
  EXPECT_FLOAT_EQ(camera.fieldOfView, MatchCamera::kFieldOfView);
  const Vec3 forward = arena.mainCamera->transform.Rotation() * Vec3(0, 0, 1);
  const Vec3 expected = engine::Normalized(-MatchCamera::Offset());
  EXPECT_NEAR(glm::dot(forward, expected), 1.0f, 1e-4f);
  EXPECT_FALSE(camera.DrawsLayer(Layers::kGameOverModel));
  EXPECT_TRUE(camera.DrawsLayer(Layers::kDefault));
  const auto* over = arena.gameOverCamera->GetComponent<engine::Camera>();
  ASSERT_NE(over, nullptr);
  EXPECT_EQ(over->cullingMask, engine::LayerBit(Layers::kGameOverModel));
  EXPECT_EQ(arena.gameOverCamera->Layer(), Layers::kGameOverModel);
  EXPECT_LT(over->viewport.width, 1.0f);
  EXPECT_GT(over->depth, camera.depth);

  // Layers of what the match and the bots test.
  EXPECT_EQ(arena.safeFloor->Layer(), Layers::kSafeFloor);
  EXPECT_NE(arena.safeFloor->GetComponent<engine::MeshCollider>(), nullptr);
  const auto obstacles =
      world.FindObject(ArenaNodes::kObstacles)->GetComponentsInChildren<engine::CylinderCollider>();
  EXPECT_EQ(obstacles.size(), layout.obstacles.size());
  for (const auto* c : obstacles) EXPECT_EQ(c->Object().Layer(), Layers::kObstacle);
  for (const auto* c : world.FindObject(ArenaNodes::kBoundary)->GetComponentsInChildren<engine::Collider>())
    EXPECT_EQ(c->Object().Layer(), Layers::kBoundary);
  const auto dodge = world.FindObject(ArenaNodes::kDodgeBlocks)->GetComponentsInChildren<engine::Collider>();
  EXPECT_GT(dodge.size(), layout.obstacles.size());
  for (const auto* c : dodge) EXPECT_EQ(c->Object().Layer(), Layers::kDodgeBlock);

  // The trap: kill shapes in its container, and a looping clock long enough for its 1.5 s on-time.
  const auto kills = arena.trapContainer->GetComponentsInChildren<engine::BoxCollider>();
  EXPECT_EQ(static_cast<int>(kills.size()), layout.trap.vents);
  for (const auto* c : kills) {
    EXPECT_EQ(c->Object().Layer(), Layers::kKill);
    EXPECT_FALSE(c->IsTrigger());
  }
  ASSERT_TRUE(arena.trapParticleSystem);
  EXPECT_TRUE(arena.trapParticleSystem->Definition().looping);
  EXPECT_GT(arena.trapParticleSystem->Duration(), 1.5f);

  // The pick-up: a trigger on the pick-up layer near the centre.
  ASSERT_TRUE(arena.pickupCollider);
  EXPECT_TRUE(arena.pickupCollider->IsTrigger());
  EXPECT_EQ(arena.pickup->Layer(), Layers::kPickup);
  EXPECT_LT(glm::length(arena.pickup->transform.Position()), 3.0f);
  EXPECT_GT(arena.pickupCooldown, 0.0f);
}

// A phone held upright sees the floor across that a 16:9 screen does: the floor points at the
// 16:9 picture's left and right edges stay on screen in a tall or a 4:3 window.
TEST_P(Arena, TheMatchCameraKeepsItsWidthOfFloorInNarrowWindows) {
  engine::Screen& screen = world.System<engine::Screen>();
  screen.SetSize(Vec2(1280, 720));
  const engine::Camera& camera = *arena.camera;
  std::vector<Vec3> edges;
  for (const float x : {2.0f, 1278.0f}) {
    const engine::Ray ray = camera.ScreenPointToRay(Vec2(x, 360));
    edges.push_back(ray.origin + ray.direction * (-ray.origin.y / ray.direction.y));
  }
  for (const Vec2 size : {Vec2(1024, 768), Vec2(720, 1280)}) {
    screen.SetSize(size);
    for (const Vec3& p : edges) {
      const Vec3 s = camera.WorldToScreen(p);
      EXPECT_TRUE(s.x >= 0.0f && s.x <= size.x && s.y >= 0.0f && s.y <= size.y)
          << size.x << "x" << size.y << ": " << s.x << ", " << s.y;
    }
  }
}

TEST_P(Arena, SpawnPointsLieOnTheSafeFloorAndPathsJoinThem) {
  ASSERT_EQ(static_cast<int>(arena.spawnPoints.size()), GetParam().maxCharacters);
  const engine::NavMesh* mesh = world.System<engine::Navigation>().Mesh();
  ASSERT_NE(mesh, nullptr);
  const Vec3 first = arena.spawnPoints[0]->transform.Position();
  for (size_t i = 0; i < arena.spawnPoints.size(); ++i) {
    const Vec3 p = arena.spawnPoints[i]->transform.Position();
    EXPECT_FLOAT_EQ(p.y, 0.0f);
    EXPECT_TRUE(layout.OnSafeFloor(Vec2(p.x, p.z))) << i;
    EXPECT_TRUE(mesh->Contains(p, 0.1f)) << "spawn point " << i << " is off the navigation mesh";
    std::vector<Vec3> corners;
    EXPECT_EQ(mesh->FindPath(first, p, corners), engine::NavPathStatus::kComplete) << "to spawn point " << i;
  }
  // Nothing walkable in the lava.
  EXPECT_FALSE(mesh->Contains(Vec3(0, 0, layout.rimRadius - 0.5f), 0.1f));
}

TEST_P(Arena, TheLavaProbeExitsAtTheLavaAndEntersBack) {
  // From just inside the first island's edge along −x (no bridge there on either map) out to the
  // lava just beyond it, and back.
  const content::ArenaIsland& island = layout.islands[0];
  const Vec3 centre(island.center.x - island.radius + 1.5f, 0, island.center.y);
  const Vec3 lava(island.center.x - island.radius - 1.5f, 0, island.center.y);
  ASSERT_TRUE(layout.OnSafeFloor(Vec2(centre.x, centre.z)));
  ASSERT_FALSE(layout.OnSafeFloor(Vec2(lava.x, lava.z)));
  ProbeRecorder& probe = AddProbe(centre);
  world.RunFrame(0.02f);
  world.RunFrame(0.02f);
  EXPECT_EQ(probe.enters, 1);
  EXPECT_FALSE(probe.inLava);
  Walk(probe, centre, lava);
  EXPECT_EQ(probe.exits, 1);
  EXPECT_TRUE(probe.inLava);
  Walk(probe, lava, centre);
  EXPECT_EQ(probe.enters, 2);
  EXPECT_EQ(probe.exits, 1);
  EXPECT_FALSE(probe.inLava);
  // Across every bridge and island the floor is one shape: no exit on the way there and back.
  const auto walkPath = [&](const Vec3& from, const Vec3& to) {
    std::vector<Vec3> corners;
    ASSERT_EQ(world.System<engine::Navigation>().Mesh()->FindPath(from, to, corners), engine::NavPathStatus::kComplete);
    Vec3 at = from;
    for (const Vec3& c : corners) {
      Walk(probe, at, Vec3(c.x, 0, c.z));
      at = Vec3(c.x, 0, c.z);
    }
  };
  for (size_t i = 1; i < arena.spawnPoints.size(); ++i) {
    const Vec3 spawn = arena.spawnPoints[i]->transform.Position();
    walkPath(centre, spawn);
    EXPECT_EQ(probe.exits, 1) << "walking to spawn point " << i;
    walkPath(spawn, centre);
    EXPECT_EQ(probe.exits, 1) << "walking back from spawn point " << i;
  }
  EXPECT_FALSE(probe.inLava);
}

TEST_P(Arena, ObstaclesStopRays) {
  auto& physics = world.System<engine::PhysicsWorld>();
  const uint32_t sight = engine::LayerBit(Layers::kObstacle);
  for (const auto& o : layout.obstacles) {
    // From 3 units toward the centre of the arena (or from +x for one at the centre), at chest height.
    Vec2 away = glm::length(o.position) > 0.1f ? -glm::normalize(o.position) : Vec2(1, 0);
    const Vec3 target(o.position.x, 1.0f, o.position.y);
    const Vec3 origin = target + Vec3(away.x, 0, away.y) * (o.radius + 2.5f);
    const auto hit = physics.RayCast(origin, target - origin, 10.0f, sight);
    ASSERT_TRUE(hit.has_value()) << o.position.x << ", " << o.position.y;
    EXPECT_EQ(hit->object->Layer(), Layers::kObstacle);
    EXPECT_NEAR(hit->distance, 2.5f, 0.05f);
  }
  // The rim stops a ray toward the outside too.
  const auto rim = physics.RayCast(Vec3(0, 1, 0), Vec3(1, 0, 0.1f), 100.0f, engine::LayerBit(Layers::kBoundary));
  ASSERT_TRUE(rim.has_value());
  EXPECT_NEAR(rim->distance, layout.rimRadius, 1.0f);
}

TEST_P(Arena, LavaTilesLieInTheLavaAndABandNearTheCentreAnimates) {
  ASSERT_FALSE(arena.lavaTiles.empty());
  int nearCentre = 0;
  for (const auto& tile : arena.lavaTiles) {
    const Vec3 p = tile->Object().transform.Position();
    EXPECT_FALSE(layout.OnSafeFloor(Vec2(p.x, p.z)));
    if (std::hypot(p.x, p.z) < arena.lava.maxActivationDistance) ++nearCentre;
  }
  EXPECT_GT(nearCentre, 20);
  EXPECT_LT(nearCentre, static_cast<int>(arena.lavaTiles.size()));
  LavaTileManager& tiles = content::AddLavaTileManager(arena);
  world.RunFrame(0.5f);
  EXPECT_EQ(static_cast<int>(tiles.activeTiles.size()), nearCentre);
}

// The crust floats on the lava only: no corner on the safe floor or past the rim, none in the
// molten band along the shore, and the plates stand out of the tiles only in the middle, so a
// tile at the top of its pulse floods over their rims.
TEST_P(Arena, TheCrustFloatsOnTheLavaClearOfTheShore) {
  EXPECT_GT(arena.crustPlates, static_cast<int>(arena.lavaTiles.size()) / 2);
  GameObject* crust = arena.lavaRoot->FindChild("Lava Crust");
  ASSERT_NE(crust, nullptr);
  const float lavaLevel = arena.lavaRoot->transform.Position().y;
  size_t corners = 0;
  float lowest = 1e9f, highest = -1e9f;
  for (const engine::MeshRenderer* r : crust->GetComponentsInChildren<engine::MeshRenderer>()) {
    for (const engine::Vertex& v : r->mesh->Vertices()) {
      const Vec3 p = r->Object().transform.WorldMatrix() * engine::Vec4(v.position, 1.0f);
      ++corners;
      for (int k = 0; k < 8; ++k) {  // nor within 0.2 of it
        const float a = static_cast<float>(k) * 0.785398f;
        const Vec2 q = Vec2(p.x, p.z) + Vec2(std::cos(a), std::sin(a)) * (k == 0 ? 0.0f : 0.2f);
        EXPECT_FALSE(layout.OnSafeFloor(q)) << p.x << ", " << p.z;
      }
      EXPECT_LT(std::hypot(p.x, p.z), layout.rimRadius + 1.0f);
      lowest = std::min(lowest, p.y - lavaLevel);
      highest = std::max(highest, p.y - lavaLevel);
      if (HasFailure()) return;
    }
  }
  EXPECT_GT(corners, 0u);
  EXPECT_LT(lowest, 0.2f);
  EXPECT_GT(highest, 0.2f);
}

// The highest flat-facing triangle of `mesh` over the floor point (x, z), or none.
std::optional<float> SurfaceOver(const engine::Mesh& mesh, Vec2 at) {
  std::optional<float> top;
  const auto& v = mesh.Vertices();
  const auto& idx = mesh.Indices();
  for (size_t t = 0; t + 2 < idx.size(); t += 3) {
    const Vec3 a = v[idx[t]].position, b = v[idx[t + 1]].position, c = v[idx[t + 2]].position;
    const auto side = [&](Vec3 p, Vec3 q) { return (q.x - p.x) * (at.y - p.z) - (q.z - p.z) * (at.x - p.x); };
    const float s1 = side(a, b), s2 = side(b, c), s3 = side(c, a);
    if (!((s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0))) continue;
    if (std::abs(a.y - b.y) > 1e-3f || std::abs(a.y - c.y) > 1e-3f) continue;
    top = std::max(top.value_or(-1e9f), a.y);
  }
  return top;
}

// The molten sheet leaves out only what the islands' floor hides: wherever lava may be seen, out to
// the rim, the sheet lies under it, down to the edge of every island.
TEST_P(Arena, TheMoltenSheetLiesUnderAllOfTheLava) {
  GameObject* sheet = arena.lavaRoot->FindChild("Molten Sheet");
  ASSERT_NE(sheet, nullptr);
  const engine::Mesh& mesh = *sheet->GetComponent<engine::MeshRenderer>()->mesh;
  int lava = 0;
  for (float x = -layout.rimRadius; x <= layout.rimRadius; x += 0.25f) {
    for (float z = -layout.rimRadius; z <= layout.rimRadius; z += 0.25f) {
      const Vec2 at(x, z);
      if (std::hypot(x, z) > layout.rimRadius || layout.OnSafeFloor(at)) continue;
      ++lava;
      ASSERT_TRUE(SurfaceOver(mesh, at).has_value()) << x << ", " << z;
    }
  }
  EXPECT_GT(lava, 1000);
}

TEST_P(Arena, PoolsShowWaterOverASunkenBasinSeenThroughTheFloor) {
  ASSERT_FALSE(layout.pools.empty());
  EXPECT_EQ(arena.camera->depthTextureMode, engine::DepthTextureMode::kDepth);
  std::vector<const engine::Mesh*> floorCells;
  for (auto* r : world.FindObject("Static Decoration")->GetComponentsInChildren<engine::MeshRenderer>())
    floorCells.push_back(r->mesh.get());
  for (size_t i = 0; i < layout.pools.size(); ++i) {
    const content::ArenaPool& pool = layout.pools[i];
    const std::string number = std::to_string(i);
    GameObject* water = world.FindObject("Pool Water " + number);
    ASSERT_NE(water, nullptr);
    auto* controller = water->GetComponent<PixelWaterController>();
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->resolution, pool.resolution);
    auto* surface = water->GetComponent<engine::MeshRenderer>();
    ASSERT_TRUE(surface && surface->mesh && surface->material);
    EXPECT_EQ(surface->material->kind, engine::MaterialKind::kWater);
    const size_t n = static_cast<size_t>(std::max(pool.resolution, 2)) + 1;
    EXPECT_EQ(surface->mesh->Vertices().size(), n * n);
    EXPECT_NEAR(surface->mesh->GetBounds().max.x, 5.0f * pool.scale, 1e-5f);
    EXPECT_NEAR(water->transform.Position().y, pool.level, 1e-6f);

    // The island's floor is open over the water, and closed again just past the kerb.
    const float past = 5.0f * pool.scale + 0.45f;
    for (const Vec2 offset : {Vec2(0), Vec2(0.3f, -0.2f) * pool.scale, Vec2(-4.8f, 4.8f) * pool.scale}) {
      for (const engine::Mesh* cell : floorCells)
        EXPECT_FALSE(SurfaceOver(*cell, pool.position + offset).has_value())
            << "pool " << i << " at " << offset.x;
    }
    bool floorBeyond = false;
    for (const engine::Mesh* cell : floorCells)
      floorBeyond |= SurfaceOver(*cell, pool.position + Vec2(past, 0)).has_value();
    EXPECT_TRUE(floorBeyond) << "pool " << i;

    // The basin, merged with the rest of the stonework, lies below the water.
    GameObject* stonework = world.FindObject("Pool Stonework " + number);
    ASSERT_NE(stonework, nullptr);
    auto* merged = stonework->GetComponent<engine::MeshRenderer>();
    ASSERT_TRUE(merged && merged->mesh);
    const std::optional<float> basin =
        SurfaceOver(*merged->mesh, pool.position + Vec2(0.3f, 0.2f) * pool.scale);
    ASSERT_TRUE(basin.has_value());
    EXPECT_NEAR(*basin, -pool.depth, 1e-3f);
    EXPECT_EQ(world.FindObject("Pool Stonework Parts " + number), nullptr);  // merged, then removed
  }
  // The gliders only look: a headless arena has none.
  EXPECT_EQ(world.FindObject("Gliders"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Maps, Arena,
                         ::testing::Values(ArenaCase{content::kGameSceneLayout, SceneNames::kGameScene, 0, 8},
                                           ArenaCase{content::kGameSceneNewMapLayout,
                                                     SceneNames::kGameSceneNewMap, 1, 12}),
                         [](const auto& info) { return std::string(info.param.scene); });

TEST(ArenaScenes, BothSceneNamesLoad) {
  engine::log::SetMinimumLevel(engine::LogLevel::kWarn);
  engine::World world(3);
  content::RegisterArenaScenes(world);
  for (const char* scene : {SceneNames::kGameScene, SceneNames::kGameSceneNewMap}) {
    ASSERT_TRUE(world.LoadScene(scene)) << scene;
    world.RunFrame(1.0f / 60.0f);
    EXPECT_NE(world.FindObject(ArenaNodes::kSafeFloor), nullptr) << scene;
  }
}

TEST(CollisionMatrix, LayersMeetAsTheGameNeeds) {
  engine::World world(1);
  content::ApplyCollisionMatrix(world, content::ContentResources(world));
  const auto& m = world.System<engine::PhysicsWorld>().Matrix();
  struct Pair {
    int a, b;
    bool collides;
  };
  const Pair pairs[] = {
      {Layers::kCharacter, Layers::kCharacter, true},   {Layers::kCharacter, Layers::kObstacle, true},
      {Layers::kCharacter, Layers::kBoundary, true},    {Layers::kCharacter, Layers::kKill, true},
      {Layers::kCharacter, Layers::kPickup, true},      {Layers::kCharacter, Layers::kFireball, true},
      {Layers::kFireball, Layers::kObstacle, true},     {Layers::kFireball, Layers::kBoundary, true},
      {Layers::kLavaProbe, Layers::kSafeFloor, true},   {Layers::kCharacter, Layers::kSafeFloor, false},
      {Layers::kFireball, Layers::kSafeFloor, false},   {Layers::kLavaProbe, Layers::kCharacter, false},
      {Layers::kLavaProbe, Layers::kKill, false},       {Layers::kCharacter, Layers::kDodgeBlock, false},
      {Layers::kFireball, Layers::kDodgeBlock, false},  {Layers::kFireball, Layers::kFireball, false},
      {Layers::kFireball, Layers::kPickup, false},      {Layers::kDefault, Layers::kCharacter, false},
      {Layers::kGameOverModel, Layers::kCharacter, false},
  };
  for (const Pair& p : pairs) EXPECT_EQ(m.Collides(p.a, p.b), p.collides) << p.a << " with " << p.b;
}

}  // namespace
