#include "content/arena_colliders.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>
#include <vector>

#include "content/arena_builder.h"
#include "content/arena_layout.h"
#include "content/arena_parts.h"
#include "engine/core/authoring_error.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/nav/nav_mesh_source.h"
#include "engine/nav/navigation.h"
#include "engine/physics/collider.h"
#include "match/match_vocabulary.h"

namespace content {

namespace {

using arena_parts::Corner;
using arena_parts::Floor;
using arena_parts::kPi;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;
using engine::World;

// A wall box along a-b on the parent's layer, `thickness` across and `height` tall (standing from
// half a unit below the floor), moved `outwardShift` to the right of a->b.
void AddWallBox(World& world, GameObject& parent, const char* name, Vec2 a, Vec2 b, float thickness, float height,
                float outwardShift) {
  const Vec2 d = b - a;
  const float length = glm::length(d);
  if (length < 0.05f) return;
  const Vec2 dir = d / length, out(dir.y, -dir.x);
  GameObject& o = world.CreateObject(name, &parent);
  o.SetLayer(parent.Layer());
  o.transform.SetPosition(Floor((a + b) * 0.5f + out * outwardShift, height * 0.5f - 0.5f));
  o.transform.SetEulerAngles(Vec3(0, std::atan2(dir.x, dir.y) * engine::kRadToDeg, 0));
  o.AddComponent<engine::BoxCollider>(Vec3(thickness, height, length + 0.1f));
}

// The walkable islands and bridges and the obstacles cut out of them, in the navigation's terms.
engine::NavMeshSource NavSource(const ArenaLayout& layout) {
  engine::NavMeshSource source;
  source.name = layout.file;
  for (const ArenaIsland& island : layout.islands)
    source.walkable.push_back(engine::NavShape::Disc(Floor(island.center), island.radius, 0.0f, island.sides));
  for (const ArenaBridge& b : layout.bridges) {
    const Vec2 d = b.to - b.from;
    source.walkable.push_back(engine::NavShape::Box(Floor((b.from + b.to) * 0.5f, -0.05f),
                                                    Vec3(b.width, 0.1f, glm::length(d)),
                                                    std::atan2(d.x, d.y) * engine::kRadToDeg));
  }
  for (const ArenaObstacle& o : layout.obstacles)
    source.obstacles.push_back(engine::NavShape::Disc(Floor(o.position, o.height * 0.5f), o.radius, o.height, 12));
  source.settings.cellSize = 0.15f;
  source.settings.detailSampleDistance = 0.0f;  // the floor is flat: height detail adds only cost
  return source;
}

}  // namespace

void AddObstacles(World& world, GameObject& root, const ArenaLayout& layout) {
  GameObject& obstacles = world.CreateObject(ArenaNodes::kObstacles, &root);
  obstacles.SetLayer(Layers::kObstacle);
  for (const ArenaObstacle& o : layout.obstacles) {
    GameObject& obstacle = world.CreateObject(o.kind == ObstacleKind::kPillar ? "Pillar" : "Rock", &obstacles);
    obstacle.SetLayer(Layers::kObstacle);
    obstacle.transform.SetPosition(Floor(o.position, o.height * 0.5f));
    obstacle.AddComponent<engine::CylinderCollider>(o.radius, o.height);
  }
}

// The safe floor as one mesh: every island and bridge, one sheet at the floor's height. A probe
// touches it while its centre is no farther above or below than its radius: the characters' probes
// sit 0.1 above their feet with a radius of 0.2 (both growing with the character), and a
// character's feet never leave the floor's height.
void AddSafeFloor(World& world, GameObject& root, const ArenaLayout& layout, ArenaObjects& out) {
  std::vector<Vec3> flat;
  for (const ArenaIsland& island : layout.islands) {
    for (int k = 0; k < island.sides; ++k) {
      flat.push_back(Floor(island.center));
      flat.push_back(Floor(Corner(island, k + 1, island.radius)));
      flat.push_back(Floor(Corner(island, k, island.radius)));
    }
  }
  for (const ArenaBridge& b : layout.bridges) {
    const Vec2 dir = glm::normalize(b.to - b.from), side(dir.y, -dir.x);
    const float w = b.width * 0.5f;
    const Vec3 p0 = Floor(b.from - side * w), p1 = Floor(b.from + side * w), p2 = Floor(b.to + side * w),
               p3 = Floor(b.to - side * w);
    flat.insert(flat.end(), {p0, p1, p2, p0, p2, p3});
  }
  std::vector<int> triangles(flat.size());
  std::iota(triangles.begin(), triangles.end(), 0);
  std::vector<Vec3> vertices = std::move(flat);
  GameObject& floor = world.CreateObject(ArenaNodes::kSafeFloor, &root);
  floor.SetLayer(Layers::kSafeFloor);
  floor.AddComponent<engine::MeshCollider>(std::move(vertices), std::move(triangles));
  out.safeFloor = &floor;
}

void AddBoundary(World& world, GameObject& root, const ArenaLayout& layout) {
  GameObject& boundary = world.CreateObject(ArenaNodes::kBoundary, &root);
  boundary.SetLayer(Layers::kBoundary);
  const int segments = 48;
  for (int k = 0; k < segments; ++k) {
    const float a0 = 2.0f * kPi * static_cast<float>(k) / segments, a1 = 2.0f * kPi * static_cast<float>(k + 1) / segments;
    const float r = layout.rimRadius + 0.5f;
    AddWallBox(world, boundary, "Rim Wall", Vec2(std::cos(a0), std::sin(a0)) * r, Vec2(std::cos(a1), std::sin(a1)) * r,
               1.0f, 4.0f, 0.0f);
  }
}

// Invisible blocks just past the lava edge and around each obstacle, which only dodging bots'
// rays look for. An edge piece that would stand on other safe floor (a bridge's mouth) is left out.
void AddDodgeBlocks(World& world, GameObject& root, const ArenaLayout& layout) {
  GameObject& blocks = world.CreateObject(ArenaNodes::kDodgeBlocks, &root);
  blocks.SetLayer(Layers::kDodgeBlock);
  const float shift = 0.45f;
  // A block beside the edge a-b on its lava side; none where both sides are floor.
  const auto edge = [&](Vec2 a, Vec2 b) {
    const Vec2 d = glm::normalize(b - a), right(d.y, -d.x);
    const Vec2 mid = (a + b) * 0.5f;
    if (!layout.OnSafeFloor(mid + right * (shift + 0.3f))) {
      AddWallBox(world, blocks, "Lava Edge", a, b, 0.5f, 2.0f, shift);
    } else if (!layout.OnSafeFloor(mid - right * (shift + 0.3f))) {
      AddWallBox(world, blocks, "Lava Edge", b, a, 0.5f, 2.0f, shift);
    }
  };
  for (const ArenaIsland& island : layout.islands) {
    for (int k = 0; k < island.sides; ++k) edge(Corner(island, k, island.radius), Corner(island, k + 1, island.radius));
  }
  for (const ArenaBridge& b : layout.bridges) {
    const Vec2 dir = glm::normalize(b.to - b.from), side(dir.y, -dir.x);
    const float w = b.width * 0.5f;
    const float length = glm::length(b.to - b.from);
    const int pieces = std::max(1, static_cast<int>(length / 1.5f));
    for (int i = 0; i < pieces; ++i) {
      const Vec2 p0 = b.from + dir * (length * static_cast<float>(i) / pieces);
      const Vec2 p1 = b.from + dir * (length * static_cast<float>(i + 1) / pieces);
      edge(p0 + side * w, p1 + side * w);
      edge(p0 - side * w, p1 - side * w);
    }
  }
  for (const ArenaObstacle& o : layout.obstacles) {
    GameObject& ring = world.CreateObject("Obstacle Margin", &blocks);
    ring.SetLayer(Layers::kDodgeBlock);
    ring.transform.SetPosition(Floor(o.position, 0.5f));
    ring.AddComponent<engine::CylinderCollider>(o.radius + 0.4f, 2.0f);
  }
}

void BuildArenaNavMesh(World& world, const ArenaLayout& layout) {
  if (!world.System<engine::Navigation>().BuildNavMesh(NavSource(layout)))
    throw engine::AuthoringError(layout.file, "safeFloor", "no navigation mesh could be built from it");
}

}  // namespace content
