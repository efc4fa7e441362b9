#include "content/arena_geometry.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "content/arena_builder.h"
#include "content/arena_parts.h"
#include "content/lava_crust.h"
#include "content/lava_preview.h"
#include "content/model_parts.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/point_light.h"
#include "engine/render/primitives.h"
#include "engine/render/sprite.h"
#include "match/match_vocabulary.h"

namespace content {

namespace {

using arena_parts::Corner;
using arena_parts::Floor;
using arena_parts::kPi;
using arena_parts::kPoolKerb;
using arena_parts::MeshObject;
using arena_parts::PoolHalf;
using arena_parts::Shade;
using engine::GameObject;
using engine::Material;
using engine::Mesh;
using engine::Primitives;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;
using engine::World;
using model_parts::Place;

// The side of the squares the static decoration is drawn in: about one point light's reach.
constexpr float kDecorationCell = 8.0f;

// A flat triangle whose front faces `outward` (winding is fixed up as needed).
void Tri(Mesh& mesh, Vec3 a, Vec3 b, Vec3 c, const Vec4& color, const Vec3& outward) {
  if (glm::dot(glm::cross(b - a, c - a), outward) < 0.0f) std::swap(b, c);
  mesh.AddFlatTriangle(a, b, c, color);
}
void Quad(Mesh& mesh, Vec3 a, Vec3 b, Vec3 c, Vec3 d, const Vec4& color, const Vec3& outward) {
  Tri(mesh, a, b, c, color, outward);
  Tri(mesh, a, c, d, color, outward);
}

// --- the floor, less the pools' squares ---------------------------------------------------------

// Whether a square of half side `half` at `centre` overlaps a pool or its kerb.
bool OverPool(const ArenaLayout& layout, Vec2 centre, float half) {
  for (const ArenaPool& pool : layout.pools) {
    const float reach = PoolHalf(pool) + kPoolKerb + half;
    if (std::abs(centre.x - pool.position.x) < reach && std::abs(centre.y - pool.position.y) < reach)
      return true;
  }
  return false;
}

using Polygon = std::vector<Vec2>;

// A convex polygon cut by the line dot(p, normal) = offset: the part below it and the part above.
std::pair<Polygon, Polygon> Split(const Polygon& polygon, Vec2 normal, float offset) {
  Polygon below, above;
  for (size_t i = 0; i < polygon.size(); ++i) {
    const Vec2 a = polygon[i], b = polygon[(i + 1) % polygon.size()];
    const float da = glm::dot(a, normal) - offset, db = glm::dot(b, normal) - offset;
    if (da <= 0.0f) below.push_back(a);
    if (da >= 0.0f) above.push_back(a);
    if ((da < 0.0f && db > 0.0f) || (da > 0.0f && db < 0.0f)) {
      const Vec2 cut = a + (b - a) * (da / (da - db));
      below.push_back(cut);
      above.push_back(cut);
    }
  }
  return {below, above};
}

// The flat floor triangle a-b-c at height 0, less the pools' squares (their basins show there).
void AddFloorAroundPools(Mesh& mesh, const ArenaLayout& layout, Vec2 a, Vec2 b, Vec2 c, const Vec4& color) {
  std::vector<Polygon> pieces = {{a, b, c}};
  for (const ArenaPool& pool : layout.pools) {
    const float half = PoolHalf(pool);
    std::vector<Polygon> outside;
    for (const Polygon& piece : pieces) {
      Polygon rest = piece;
      for (const Vec2 normal : {Vec2(1, 0), Vec2(-1, 0), Vec2(0, 1), Vec2(0, -1)}) {
        auto [inner, outer] = Split(rest, normal, glm::dot(pool.position, normal) + half);
        if (outer.size() >= 3) outside.push_back(std::move(outer));
        rest = std::move(inner);
        if (rest.size() < 3) break;
      }
    }
    pieces = std::move(outside);
  }
  for (const Polygon& p : pieces) {
    for (size_t i = 1; i + 1 < p.size(); ++i) {
      const Vec2 e1 = p[i] - p[0], e2 = p[i + 1] - p[0];
      if (std::abs(e1.x * e2.y - e1.y * e2.x) < 1e-6f) continue;
      Tri(mesh, Floor(p[0]), Floor(p[i]), Floor(p[i + 1]), color, Vec3(0, 1, 0));
    }
  }
}

// --- islands, bridges, obstacles and the rim ---------------------------------------------------

// An island: flagstones on a darker bed, a scorched rim band and rocky sides down into the lava.
void AddIsland(Mesh& mesh, const ArenaLayout& layout, const ArenaIsland& island, engine::Random& random) {
  const Vec4 bed = layout.colors.floorEdge;
  const Vec3 up(0, 1, 0);
  // Flagstones on a grid, inside the outline by a margin, each tinted a little differently.
  const float cell = 1.4f, gap = 0.09f;
  const int n = static_cast<int>(std::ceil(island.radius / cell));
  ArenaLayout single;
  single.islands = {island};
  single.islands[0].radius = island.radius - 0.9f;
  for (int i = -n; i <= n; ++i) {
    for (int j = -n; j <= n; ++j) {
      const float bond = (j & 1) ? 0.5f : 0.0f;  // alternate rows shifted by half a stone
      const Vec2 c = island.center + Vec2(static_cast<float>(i) + bond, static_cast<float>(j)) * cell +
                     Vec2(random.Range(-0.05f, 0.05f), random.Range(-0.05f, 0.05f));
      const float h = cell * 0.5f - gap;
      bool inside = true;
      for (Vec2 corner : {Vec2(-h, -h), Vec2(h, -h), Vec2(h, h), Vec2(-h, h)}) inside &= single.OnSafeFloor(c + corner);
      inside &= !OverPool(layout, c, h);
      if (!inside) continue;
      const float y = random.Range(0.01f, 0.04f);
      const Vec4 tint = Shade(layout.colors.floor, random.Range(0.88f, 1.1f));
      Quad(mesh, Floor(c + Vec2(-h, -h), y), Floor(c + Vec2(h, -h), y), Floor(c + Vec2(h, h), y),
           Floor(c + Vec2(-h, h), y), tint, up);
    }
  }
  // The scorched band just inside the edge.
  for (int k = 0; k < island.sides; ++k) {
    const Vec2 a = Corner(island, k, island.radius), b = Corner(island, k + 1, island.radius);
    const Vec2 a2 = Corner(island, k, island.radius - 0.6f), b2 = Corner(island, k + 1, island.radius - 0.6f);
    Quad(mesh, Floor(a, 0.005f), Floor(b, 0.005f), Floor(b2, 0.005f), Floor(a2, 0.005f),
         Shade(layout.colors.floorEdge, random.Range(0.6f, 0.8f)), up);
  }
  // The bed and the sides last: drawn after the stones and the band that lie on it, its hidden
  // parts fail the depth test before they are shaded.
  for (int k = 0; k < island.sides; ++k) {
    const Vec2 a = Corner(island, k, island.radius), b = Corner(island, k + 1, island.radius);
    AddFloorAroundPools(mesh, layout, island.center, a, b, bed);
    // Sides: down to below the lava, slightly flared, each face its own shade of rock.
    const Vec2 out = glm::normalize((a + b) * 0.5f - island.center);
    const Vec2 a2 = a + glm::normalize(a - island.center) * 0.5f, b2 = b + glm::normalize(b - island.center) * 0.5f;
    Quad(mesh, Floor(a), Floor(b), Floor(b2, -1.4f), Floor(a2, -1.4f),
         Shade(layout.colors.rock, random.Range(0.75f, 1.05f)), Vec3(out.x, 0, out.y));
  }
}

// A bridge: a stone deck with low kerbs, on piers down into the lava.
void AddBridge(Mesh& mesh, const ArenaLayout& layout, const ArenaBridge& bridge, engine::Random& random) {
  const Vec2 axis = bridge.to - bridge.from;
  const float length = glm::length(axis);
  const Vec2 dir = axis / length, side(dir.y, -dir.x);
  const float w = bridge.width * 0.5f;
  // Only the part over the lava is drawn: the ends that lie on the islands are the islands' floor.
  ArenaLayout islandsOnly;
  islandsOnly.islands = layout.islands;
  float start = 0.0f, end = length;
  while (start < length && islandsOnly.OnSafeFloor(bridge.from + dir * start)) start += 0.1f;
  while (end > start && islandsOnly.OnSafeFloor(bridge.from + dir * end)) end -= 0.1f;
  start = std::max(0.0f, start - 0.6f);
  end = std::min(length, end + 0.6f);
  const float span = end - start;
  if (span <= 0.2f) return;
  const int planks = std::max(1, static_cast<int>(span / 0.8f));
  for (int i = 0; i < planks; ++i) {
    const float t0 = start + span * static_cast<float>(i) / static_cast<float>(planks) + 0.04f;
    const float t1 = start + span * static_cast<float>(i + 1) / static_cast<float>(planks) - 0.04f;
    const Vec2 p0 = bridge.from + dir * t0, p1 = bridge.from + dir * t1;
    const float y = random.Range(0.0f, 0.03f);
    Quad(mesh, Floor(p0 - side * w, y), Floor(p0 + side * w, y), Floor(p1 + side * w, y), Floor(p1 - side * w, y),
         Shade(layout.colors.floor, random.Range(0.8f, 1.0f)), Vec3(0, 1, 0));
  }
  const float yaw = std::atan2(dir.x, dir.y) * engine::kRadToDeg;
  const Vec2 mid = bridge.from + dir * ((start + end) * 0.5f);
  const auto kerb = Primitives::Box(Vec3(0.25f, 0.3f, span));
  for (float s : {-1.0f, 1.0f})
    mesh.Append(*kerb, Place(Floor(mid + side * (w + 0.12f) * s, 0.1f), Vec3(0, yaw, 0)), layout.colors.rock);
  const auto deck = Primitives::Box(Vec3(bridge.width + 0.5f, 0.5f, span));
  mesh.Append(*deck, Place(Floor(mid, -0.27f), Vec3(0, yaw, 0)), Shade(layout.colors.rock, 0.7f));
}
void AddObstacle(Mesh& mesh, const ArenaLayout& layout, const ArenaObstacle& o, engine::Random& random) {
  const Vec3 base = Floor(o.position);
  if (o.kind == ObstacleKind::kPillar) {
    mesh.Append(*Primitives::Cylinder(o.radius * 1.3f, 0.35f, 8), Place(base + Vec3(0, 0.17f, 0)),
                Shade(layout.colors.rock, 0.8f));
    mesh.Append(*Primitives::Cylinder(o.radius, o.height, 8), Place(base + Vec3(0, o.height * 0.5f, 0),
                                                                    Vec3(0, random.Range(0.0f, 45.0f), 0)),
                layout.colors.rock);
    mesh.Append(*Primitives::Cylinder(o.radius * 1.2f, 0.3f, 8), Place(base + Vec3(0, o.height, 0)),
                Shade(layout.colors.rock, 1.15f));
    // Glowing runes: a ring that catches the lava's colour.
    mesh.Append(*Primitives::Torus(o.radius * 1.02f, 0.06f, 8, 3), Place(base + Vec3(0, o.height * 0.62f, 0)),
                Vec4(1.0f, 0.55f, 0.2f, 1.0f));
  } else {
    for (int i = 0; i < 3; ++i) {
      const float s = o.radius * (i == 0 ? 1.0f : random.Range(0.45f, 0.65f));
      const Vec2 off = i == 0 ? Vec2(0.0f) : Vec2(random.Range(-0.6f, 0.6f), random.Range(-0.6f, 0.6f)) * o.radius;
      mesh.Append(*Primitives::Sphere(1.0f, 7, 4),
                  Place(Floor(o.position + off, s * 0.45f), Vec3(random.Range(-10.f, 10.f), random.Range(0.f, 360.f), 0),
                        Vec3(s, o.height * (i == 0 ? 0.8f : 0.5f), s * 0.9f)),
                  Shade(layout.colors.rock, random.Range(0.8f, 1.1f)));
    }
  }
}

// Basalt beyond the rim: a dark ground ring and a wall of boulders along the rim itself.
void AddRim(Mesh& mesh, const ArenaLayout& layout, engine::Random& random) {
  const int segments = 64;
  const float inner = layout.rimRadius + 0.3f, outer = layout.rimRadius + 30.0f;
  for (int k = 0; k < segments; ++k) {
    const float a0 = 2.0f * kPi * static_cast<float>(k) / segments, a1 = 2.0f * kPi * static_cast<float>(k + 1) / segments;
    const Vec2 d0(std::cos(a0), std::sin(a0)), d1(std::cos(a1), std::sin(a1));
    Quad(mesh, Floor(d0 * inner, 0.4f), Floor(d1 * inner, 0.4f), Floor(d1 * outer, 0.4f), Floor(d0 * outer, 0.4f),
         Shade(layout.colors.rim, random.Range(0.96f, 1.04f)), Vec3(0, 1, 0));
    Quad(mesh, Floor(d0 * inner, 0.4f), Floor(d1 * inner, 0.4f), Floor(d1 * (inner - 0.4f), -1.2f),
         Floor(d0 * (inner - 0.4f), -1.2f), Shade(layout.colors.rim, 0.7f), Vec3(-(d0 + d1).x, 0, -(d0 + d1).y));
  }
  const int boulders = static_cast<int>(layout.rimRadius * 2.2f);
  const auto rock = Primitives::Sphere(1.0f, 6, 4);
  for (int i = 0; i < boulders; ++i) {
    const float a = 2.0f * kPi * (static_cast<float>(i) + random.Range(-0.3f, 0.3f)) / static_cast<float>(boulders);
    const float r = layout.rimRadius + random.Range(0.6f, 1.6f);
    const float s = random.Range(0.7f, 1.3f);
    mesh.Append(*rock,
                Place(Vec3(std::cos(a) * r, 0.4f + 0.3f * s, std::sin(a) * r), Vec3(0, random.Range(0.f, 360.f), 0),
                      Vec3(s, s * random.Range(0.6f, 1.1f), s * 0.9f)),
                Shade(layout.colors.rim, random.Range(0.9f, 1.5f)));
  }
}

// The molten sheet's squares, in world units: fine enough to follow the islands' outlines.
constexpr float kSheetCell = 1.0f;
// How far inside an island's outline the sheet may end. The island is closed down to below the lava
// (its sides flare out under it), so any depth inside the outline is hidden; this keeps clear of
// rounding at the edge.
constexpr float kSheetInset = 0.25f;

// The molten sheet, a square `size` wide, less the squares that lie whole under an island's floor
// (away from its pools) or beyond the rim's ground: both are opaque and drawn before the sheet, so
// every pixel the sheet would shade there fails the depth test. Each row's runs of kept squares
// are one quad.
std::shared_ptr<Mesh> MoltenSheet(const ArenaLayout& layout, float size) {
  ArenaLayout islands;
  islands.islands = layout.islands;
  for (ArenaIsland& island : islands.islands) island.radius -= kSheetInset;
  const float beyondRim = layout.rimRadius + 1.0f;
  const auto hidden = [&](Vec2 low) {
    const Vec2 centre = low + Vec2(0.5f * kSheetCell);
    bool under = !OverPool(layout, centre, 0.5f * kSheetCell), outside = true;
    for (const Vec2 corner : {low, low + Vec2(kSheetCell, 0), low + Vec2(0, kSheetCell), low + Vec2(kSheetCell)}) {
      under = under && islands.OnSafeFloor(corner);
      outside = outside && glm::length(corner) > beyondRim;
    }
    return under || outside;
  };
  auto mesh = std::make_shared<Mesh>("Molten Sheet");
  const int cells = static_cast<int>(std::ceil(size / kSheetCell));
  const float origin = -0.5f * static_cast<float>(cells) * kSheetCell;
  const auto quad = [&](float x0, float x1, float z0, float z1) {
    const auto base = static_cast<uint32_t>(mesh->Vertices().size());
    // Clockwise seen from above, as a grid's squares.
    for (const Vec3& q : {Vec3(x0, 0, z0), Vec3(x0, 0, z1), Vec3(x1, 0, z1), Vec3(x1, 0, z0)}) {
      mesh->Vertices().push_back(engine::Vertex{q, Vec3(0, 1, 0), Vec4(1.0f), Vec2(0.0f)});
    }
    mesh->Indices().insert(mesh->Indices().end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  };
  for (int r = 0; r < cells; ++r) {
    const float z0 = origin + static_cast<float>(r) * kSheetCell;
    for (int c = 0; c < cells;) {
      const auto x = [&](int column) { return origin + static_cast<float>(column) * kSheetCell; };
      if (hidden(Vec2(x(c), z0))) {
        ++c;
        continue;
      }
      const int first = c;
      while (c < cells && !hidden(Vec2(x(c), z0))) ++c;
      quad(x(first), x(c), z0, z0 + kSheetCell);
    }
  }
  mesh->MarkChanged();
  return mesh;
}

}  // namespace

void AddGroundMeshes(Mesh& decoration, const ArenaLayout& layout, engine::Random& random) {
  for (const ArenaIsland& island : layout.islands) AddIsland(decoration, layout, island, random);
  for (const ArenaBridge& bridge : layout.bridges) AddBridge(decoration, layout, bridge, random);
  AddRim(decoration, layout, random);
}

void AddObstacleMeshes(Mesh& decoration, const ArenaLayout& layout, engine::Random& random) {
  for (const ArenaObstacle& o : layout.obstacles) AddObstacle(decoration, layout, o, random);
}

void AddStaticDecoration(World& world, GameObject& root, Mesh& decoration, ArenaObjects& out) {
  decoration.MarkChanged();
  out.staticTriangles = static_cast<int>(decoration.TriangleCount());
  GameObject& decorationRoot = world.CreateObject("Static Decoration", &root);
  const auto stone = Material::Lit(Vec4(1.0f));
  for (auto& cell : engine::SplitIntoCells(decoration, kDecorationCell)) {
    MeshObject(world, cell->Name().c_str(), decorationRoot, cell, stone);
  }
}

void AddLava(World& world, GameObject& root, const ArenaLayout& layout, const engine::Resources& resources,
             ArenaObjects& out) {
  GameObject& lava = world.CreateObject(ArenaNodes::kLava, &root);
  lava.transform.SetPosition(Vec3(0, layout.lava.level, 0));
  // The molten sheet under the tiles: it shows through the cracks between them.
  auto sheet = Material::Unlit(layout.lava.glowColor);
  sheet->renderQueue = 1;  // after the islands: only what shows between them is shaded
  const float size = 2.0f * layout.rimRadius + 4.0f;
  MeshObject(world, "Molten Sheet", lava, MoltenSheet(layout, size), sheet, Vec3(0, -0.08f, 0));

  const float step = layout.lava.tileSize;
  const int n = static_cast<int>(std::ceil(layout.rimRadius / step));
  for (int i = -n; i <= n; ++i) {
    for (int j = -n; j <= n; ++j) {
      const Vec2 c(static_cast<float>(i) * step, static_cast<float>(j) * step);
      if (glm::length(c) > layout.rimRadius + step || layout.OnSafeFloor(c)) continue;
      GameObject& tile = world.CreateObject(ArenaNodes::kLavaTile, &lava);
      tile.transform.SetLocalPosition(Vec3(c.x, 0, c.y));
      tile.transform.SetLocalEulerAngles(Vec3(90, 0, 0));
      auto& sprite = tile.AddComponent<engine::Sprite>(engine::SpriteShape::kSoftRound, Vec2(step * 1.25f), layout.lava.endColor);
      sprite.sortingOrder = -10;
      out.lavaTiles.emplace_back(&sprite);
    }
  }
  out.crustPlates = BuildLavaCrust(world, lava, layout);
  for (size_t i = 0; i < layout.lights.size(); ++i) {
    const ArenaLight& l = layout.lights[i];
    GameObject& o = world.CreateObject("Lava Light", &lava);
    o.transform.SetPosition(l.position);
    auto& light = o.AddComponent<engine::PointLight>();
    light.color = l.color;
    light.intensity = l.intensity;
    light.range = l.range;
  }
  if (!layout.lava.embers.empty()) {
    const auto embers = LoadEffect(resources, layout.lava.embers);
    const float r = (layout.SafeFloorExtent() + layout.rimRadius) * 0.5f;
    const int count = std::max(4, static_cast<int>(r / 2.5f));
    for (int k = 0; k < count; ++k) {
      const float a = 2.0f * kPi * (static_cast<float>(k) + 0.5f) / static_cast<float>(count);
      AddEffect(world, lava, "Embers", embers, Vec3(std::cos(a) * r, 0.1f, std::sin(a) * r));
    }
  }
  lava.AddComponent<LavaLightBreath>();
  out.lavaRoot = &lava;
  out.lava = ArenaLavaSettings{layout.lava.maxActivationDistance, layout.lava.startColor, layout.lava.endColor,
                               layout.lava.speed};
}

}  // namespace content
