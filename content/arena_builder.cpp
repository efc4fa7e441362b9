/*
 * Turns an ArenaLayout into a playable scene inside a World: cameras, drawn decoration, colliders,
 * a trap, a pick-up, lava and a navigation mesh. Helpers append the fixed decoration to one shared
 * mesh, which BuildArena then splits into cells, while the floor collider, dodge blocks and
 * navigation shapes are worked out separately from the same layout numbers, so sight and collision
 * agree only while the helpers share their measures. One seeded generator passes by reference
 * through the decoration helpers, which makes their call order part of the look. Objects that
 * later code needs are collected in ArenaObjects. RegisterArenaScenes ties two scenes to this
 * path: load the layout, build, then call back.
 */
#include "content/arena_builder.h"

#include <array>
#include <cmath>
#include <numeric>
#include <glm/gtc/matrix_transform.hpp>
#include <stdexcept>

#include "content/effect_library.h"
#include "content/effect_templates.h"
#include "content/lava_crust.h"
#include "content/lava_preview.h"
#include "decoration/mesh_combiner.h"
#include "decoration/move.h"
#include "decoration/pixel_water_controller.h"
#include "engine/core/game_object.h"
#include "engine/core/json_reader.h"
#include "engine/core/log.h"
#include "engine/core/number_text.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/nav/nav_mesh_source.h"
#include "engine/nav/navigation.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision_matrix.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/platform.h"
#include "engine/platform/resources.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_definition_json.h"
#include "engine/render/particle_system.h"
#include "engine/render/point_light.h"
#include "engine/render/primitives.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_rect.h"
#include "match/match_vocabulary.h"

namespace content {

namespace {

using engine::GameObject;
using engine::Material;
using engine::Mesh;
using engine::MeshPart;
using engine::Primitives;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;
using engine::World;

constexpr float kPi = 3.14159265f;
// The side of the squares the static decoration is drawn in: about one point light's reach.
constexpr float kDecorationCell = 8.0f;

// Layout positions are 2D, and their y becomes the world's z: (3, 5) at height 0.5 is (3, 0.5, 5).
// Mixing up the two meanings of y is the easiest mistake to make in the code below.
Vec3 Floor(Vec2 p, float y = 0.0f) { return Vec3(p.x, y, p.y); }

// The product applies from right to left: scale in the part's own axes, then turn, then move. A
// stretched part therefore keeps its shape when turned, and the position is not scaled.
engine::Mat4 Place(const Vec3& position, const Vec3& euler = Vec3(0.0f), const Vec3& scale = Vec3(1.0f)) {
  return glm::translate(engine::Mat4(1.0f), position) * glm::mat4_cast(engine::QuatFromEuler(euler)) *
         glm::scale(engine::Mat4(1.0f), scale);
}

// Factors above 1 brighten, so the channels are clamped to 1: 0.9 shaded by 1.15 gives 1.0, not
// 1.035. Alpha passes through unchanged.
Vec4 Shade(const Vec4& c, float f) { return Vec4(glm::clamp(Vec3(c) * f, Vec3(0.0f), Vec3(1.0f)), c.w); }

// A flat triangle whose front faces `outward` (winding is fixed up as needed).
void Tri(Mesh& mesh, Vec3 a, Vec3 b, Vec3 c, const Vec4& color, const Vec3& outward) {
  // The cross product points to the side from which the triangle counts as front-facing. For
  // a=(0,0,0), b=(1,0,0), c=(0,0,1) it is (0,-1,0), so with an upward `outward` the dot product is
  // -1 and b and c change places. Callers can thus give corners in either direction.
  if (glm::dot(glm::cross(b - a, c - a), outward) < 0.0f) std::swap(b, c);
  mesh.AddFlatTriangle(a, b, c, color);
}
// The corners must run around the outline, since the quad is cut along a-c; a crossed order would
// give two overlapping triangles. Tri settles the winding of both halves separately, so clockwise
// or counter-clockwise does not matter here.
void Quad(Mesh& mesh, Vec3 a, Vec3 b, Vec3 c, Vec3 d, const Vec4& color, const Vec3& outward) {
  Tri(mesh, a, b, c, color, outward);
  Tri(mesh, a, c, d, color, outward);
}

// The corners of an island's outline, as ArenaLayout::OnSafeFloor measures it.
Vec2 Corner(const ArenaIsland& island, int k, float radius) {
  // Callers also pass k + 1 for the last side. With k equal to `sides` the angle is a full turn,
  // which lands on corner 0 again and closes the outline without a modulo.
  const float a = 2.0f * kPi * static_cast<float>(k) / static_cast<float>(island.sides);
  return island.center + Vec2(std::cos(a), std::sin(a)) * radius;
}

// --- pools sunk into the floor ------------------------------------------------------------------

// Half the side of a pool's square of water, and the width of the stone kerb around it.
float PoolHalf(const ArenaPool& pool) { return 5.0f * pool.scale; }
constexpr float kPoolKerb = 0.3f;

// Whether a square of half side `half` at `centre` overlaps a pool or its kerb.
bool OverPool(const ArenaLayout& layout, Vec2 centre, float half) {
  for (const ArenaPool& pool : layout.pools) {
    // Two upright squares overlap when their centres are closer than the sum of the half sides on
    // both axes. For a pool of half side 1 and a flagstone of half side 0.61 the reach is 1 + 0.3
    // + 0.61 = 1.91. Squares that only touch do not count.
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
    // A corner exactly on the line goes into both parts. A polygon that merely touches the line
    // with one edge therefore yields a two-point part on the other side, which callers must drop
    // by checking for at least three points.
    if (da <= 0.0f) below.push_back(a);
    if (da >= 0.0f) above.push_back(a);
    // The strict signs add a cut point only where an edge really crosses. An edge that starts or
    // ends on the line already contributed that corner above, and a second copy would make a
    // zero-length edge.
    if ((da < 0.0f && db > 0.0f) || (da > 0.0f && db < 0.0f)) {
      // The signed distances give the fraction along the edge: da = -1 and db = 3 give -1 / -4 =
      // 0.25, a quarter of the way from a to b. The strict test above guarantees that da - db is
      // not zero.
      const Vec2 cut = a + (b - a) * (da / (da - db));
      below.push_back(cut);
      above.push_back(cut);
    }
  }
  return {below, above};
}

// The flat floor triangle a-b-c at height 0, less the pools' squares (their basins show there).
void AddFloorAroundPools(Mesh& mesh, const ArenaLayout& layout, Vec2 a, Vec2 b, Vec2 c, const Vec4& color) {
  // Starts with the whole triangle and lets the pools cut it one after another, so that pieces
  // left by one pool are the input for the next. With no pools the triangle passes through
  // untouched.
  std::vector<Polygon> pieces = {{a, b, c}};
  for (const ArenaPool& pool : layout.pools) {
    const float half = PoolHalf(pool);
    std::vector<Polygon> outside;
    for (const Polygon& piece : pieces) {
      Polygon rest = piece;
      // Peels the piece along the pool's four sides. The part beyond a side is certainly outside
      // the square and is kept; the part within goes on to the next side. What remains after four
      // cuts lies inside the pool and is simply not stored.
      for (const Vec2 normal : {Vec2(1, 0), Vec2(-1, 0), Vec2(0, 1), Vec2(0, -1)}) {
        // The offset is the side's distance along its own normal. For a pool at x = 3 with half
        // side 1 the normal (1, 0) gives 4, and (-1, 0) gives -3 + 1 = -2, which is the line x =
        // 2.
        auto [inner, outer] = Split(rest, normal, glm::dot(pool.position, normal) + half);
        if (outer.size() >= 3) outside.push_back(std::move(outer));
        rest = std::move(inner);
        // Nothing of the piece reaches further into the square, so the other sides have nothing to
        // cut. A piece wholly outside one side ends here, already stored whole.
        if (rest.size() < 3) break;
      }
    }
    pieces = std::move(outside);
  }
  for (const Polygon& p : pieces) {
    // A fan from the first corner is enough because cutting a convex polygon with straight lines
    // leaves convex parts. A piece with five corners gives three triangles.
    for (size_t i = 1; i + 1 < p.size(); ++i) {
      const Vec2 e1 = p[i] - p[0], e2 = p[i + 1] - p[0];
      // The value is twice the triangle's area. Near zero, as when a cut runs almost through a
      // corner, the cross product that Tri uses to choose the winding carries no usable direction,
      // so the sliver is skipped.
      if (std::abs(e1.x * e2.y - e1.y * e2.x) < 1e-6f) continue;
      Tri(mesh, Floor(p[0]), Floor(p[i]), Floor(p[i + 1]), color, Vec3(0, 1, 0));
    }
  }
}

// --- static meshes ----------------------------------------------------------------------------

// An island: flagstones on a darker bed, a scorched rim band and rocky sides down into the lava.
void AddIsland(Mesh& mesh, const ArenaLayout& layout, const ArenaIsland& island, engine::Random& random) {
  const Vec4 bed = layout.colors.floorEdge;
  const Vec3 up(0, 1, 0);
  // Flagstones on a grid, inside the outline by a margin, each tinted a little differently.
  const float cell = 1.4f, gap = 0.09f;
  // Rounded up so that the grid covers the outline; stones that fall outside are rejected below. A
  // radius of 7 gives n = 5 and 11 by 11 candidates.
  const int n = static_cast<int>(std::ceil(island.radius / cell));
  // A layout holding only this island, shrunk by 0.9, lets OnSafeFloor serve as the test for the
  // stones. Other islands and bridges cannot let a stone through, and the stones stop short of the
  // scorched band, which is 0.6 wide.
  ArenaLayout single;
  single.islands = {island};
  single.islands[0].radius = island.radius - 0.9f;
  for (int i = -n; i <= n; ++i) {
    for (int j = -n; j <= n; ++j) {
      // The bit test also works for the negative rows: -1 & 1 is 1, whereas -1 % 2 would be -1.
      const float bond = (j & 1) ? 0.5f : 0.0f;  // alternate rows shifted by half a stone
      const Vec2 c = island.center + Vec2(static_cast<float>(i) + bond, static_cast<float>(j)) * cell +
                     Vec2(random.Range(-0.05f, 0.05f), random.Range(-0.05f, 0.05f));
      // Half a stone: 0.7 - 0.09 = 0.61, so a stone is 1.22 wide on a 1.4 grid and the joint is
      // 0.18. Two neighbours shifted by 0.05 towards each other still leave 0.08, so stones in a
      // row never overlap.
      const float h = cell * 0.5f - gap;
      bool inside = true;
      for (Vec2 corner : {Vec2(-h, -h), Vec2(h, -h), Vec2(h, h), Vec2(-h, h)}) inside &= single.OnSafeFloor(c + corner);
      inside &= !OverPool(layout, c, h);
      // The position jitter has been drawn by now, but the height and tint have not. Adding or
      // moving a pool thus changes how many numbers are used, and with it the look of the
      // decoration built afterwards from the same generator.
      if (!inside) continue;
      // The lowest stone, at 0.01, still lies above the scorched band at 0.005 and the bed at 0.
      // These small steps keep the layers from sharing a plane and flickering; keep the order if
      // you change one.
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
    // The bed is a fan of wedges from the island's centre, one for each side, and the pools are
    // cut out of each wedge separately. A pool across several wedges gets its hole piece by piece.
    AddFloorAroundPools(mesh, layout, island.center, a, b, bed);
    // Sides: down to below the lava, slightly flared, each face its own shade of rock.
    const Vec2 out = glm::normalize((a + b) * 0.5f - island.center);
    // The foot of the side is pushed 0.5 outwards along the corner directions over a drop of 1.4.
    // Both neighbouring faces move their shared corner the same way, so no crack opens between
    // them.
    const Vec2 a2 = a + glm::normalize(a - island.center) * 0.5f, b2 = b + glm::normalize(b - island.center) * 0.5f;
    Quad(mesh, Floor(a), Floor(b), Floor(b2, -1.4f), Floor(a2, -1.4f),
         Shade(layout.colors.rock, random.Range(0.75f, 1.05f)), Vec3(out.x, 0, out.y));
  }
}

// A bridge: a stone deck with low kerbs, on piers down into the lava.
void AddBridge(Mesh& mesh, const ArenaLayout& layout, const ArenaBridge& bridge, engine::Random& random) {
  const Vec2 axis = bridge.to - bridge.from;
  const float length = glm::length(axis);
  // `from` and `to` must differ, because the axis is divided by its length. `side` is the
  // direction turned a quarter turn; the deck reaches w along it both ways.
  const Vec2 dir = axis / length, side(dir.y, -dir.x);
  const float w = bridge.width * 0.5f;
  // Only the part over the lava is drawn: the ends that lie on the islands are the islands' floor.
  ArenaLayout islandsOnly;
  // Only the islands are copied, so OnSafeFloor cannot take the bridge's own deck for island
  // floor. The two walks below then move inwards from each end, in steps of 0.1, until they are
  // over lava.
  islandsOnly.islands = layout.islands;
  float start = 0.0f, end = length;
  while (start < length && islandsOnly.OnSafeFloor(bridge.from + dir * start)) start += 0.1f;
  while (end > start && islandsOnly.OnSafeFloor(bridge.from + dir * end)) end -= 0.1f;
  // Both ends go back 0.6 under the islands, to hide the coarse steps and edges that meet the
  // bridge at an angle. With a length of 10 and islands over the first 2 and last 3, the deck runs
  // from about 1.4 to 7.6.
  start = std::max(0.0f, start - 0.6f);
  end = std::min(length, end + 0.6f);
  const float span = end - start;
  if (span <= 0.2f) return;
  // Rounding down makes the slabs at least 0.8 long once there is more than one: a span of 6.2
  // gives 7 slabs of about 0.89. A short span still gets one.
  const int planks = std::max(1, static_cast<int>(span / 0.8f));
  for (int i = 0; i < planks; ++i) {
    // Taking 0.04 off both ends of a slab leaves a joint of 0.08 between neighbours.
    const float t0 = start + span * static_cast<float>(i) / static_cast<float>(planks) + 0.04f;
    const float t1 = start + span * static_cast<float>(i + 1) / static_cast<float>(planks) - 0.04f;
    const Vec2 p0 = bridge.from + dir * t0, p1 = bridge.from + dir * t1;
    const float y = random.Range(0.0f, 0.03f);
    Quad(mesh, Floor(p0 - side * w, y), Floor(p0 + side * w, y), Floor(p1 + side * w, y), Floor(p1 - side * w, y),
         Shade(layout.colors.floor, random.Range(0.8f, 1.0f)), Vec3(0, 1, 0));
  }
  // The boxes are built with their length along z, and this yaw turns +z onto the bridge's
  // direction: (0, 1) gives 0 degrees and (1, 0) gives 90. The arguments are x first for that
  // reason.
  const float yaw = std::atan2(dir.x, dir.y) * engine::kRadToDeg;
  const Vec2 mid = bridge.from + dir * ((start + end) * 0.5f);
  const auto kerb = Primitives::Box(Vec3(0.25f, 0.3f, span));
  for (float s : {-1.0f, 1.0f})
    mesh.Append(*kerb, Place(Floor(mid + side * (w + 0.12f) * s, 0.1f), Vec3(0, yaw, 0)), layout.colors.rock);
  const auto deck = Primitives::Box(Vec3(bridge.width + 0.5f, 0.5f, span));
  // The box is 0.5 thick and centred at -0.27, so its top is at -0.02, just under the slabs, whose
  // lowest height is 0. It shows as dark stone through the joints.
  mesh.Append(*deck, Place(Floor(mid, -0.27f), Vec3(0, yaw, 0)), Shade(layout.colors.rock, 0.7f));
}

// Adds only the look; BuildArena creates the collider from the same radius and height. A pillar is
// a base, a column, a cap and a glowing ring, while the other kind is one large squashed sphere
// with two smaller ones against it.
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
      // The offsets are multiplied by the radius, so a large rock is the small one scaled up. The
      // first sphere stays at the centre, where the collider is, and draws no random numbers for
      // its size or offset.
      const Vec2 off = i == 0 ? Vec2(0.0f) : Vec2(random.Range(-0.6f, 0.6f), random.Range(-0.6f, 0.6f)) * o.radius;
      mesh.Append(*Primitives::Sphere(1.0f, 7, 4),
                  Place(Floor(o.position + off, s * 0.45f), Vec3(random.Range(-10.f, 10.f), random.Range(0.f, 360.f), 0),
                        Vec3(s, o.height * (i == 0 ? 0.8f : 0.5f), s * 0.9f)),
                  Shade(layout.colors.rock, random.Range(0.8f, 1.1f)));
    }
  }
}

// Appends to the shared mesh and creates no objects or colliders, so these pieces never block
// anyone. The flame of a brazier is a separate effect that BuildArena adds.
void AddDecoration(Mesh& mesh, const ArenaLayout& layout, const ArenaDecoration& d, engine::Random& random) {
  const Vec3 p = Floor(d.position);
  const float s = d.scale;
  switch (d.kind) {
    case DecorationKind::kBoulder:
      mesh.Append(*Primitives::Sphere(0.6f, 6, 4), Place(p + Vec3(0, 0.2f * s, 0), Vec3(0, d.yaw, 0), Vec3(s, 0.6f * s, 0.8f * s)),
                  Shade(layout.colors.rock, random.Range(0.85f, 1.05f)));
      break;
    case DecorationKind::kCrystal:
      for (int i = 0; i < 3; ++i) {
        const float tilt = (static_cast<float>(i) - 1.0f) * 22.0f;
        // The middle shard is upright and 0.9 tall; the two beside it lean by 22 degrees each way
        // and are 0.9 - 0.2 = 0.7 tall, before scaling. Yaws 120 degrees apart spread them out.
        mesh.Append(*Primitives::Cone(0.18f * s, (0.9f - 0.2f * std::abs(static_cast<float>(i) - 1.0f)) * s, 5),
                    Place(p + Vec3(0, 0.35f * s, 0), Vec3(tilt, d.yaw + 120.0f * static_cast<float>(i), tilt * 0.5f)),
                    Vec4(0.95f, 0.45f, 0.2f, 1.0f));
      }
      break;
    case DecorationKind::kBrazier:
      mesh.Append(*Primitives::Cylinder(0.18f * s, 0.8f * s, 6), Place(p + Vec3(0, 0.4f * s, 0)), Vec4(0.25f, 0.22f, 0.24f, 1));
      // The half turn puts the cone on its tip, which makes it the bowl on the post. The glowing
      // sphere sits in it at 1.0 and the fire effect starts at 1.05, both times the scale, so
      // these heights belong together.
      mesh.Append(*Primitives::Cone(0.42f * s, 0.35f * s, 8), Place(p + Vec3(0, 0.9f * s, 0), Vec3(180, 0, 0)),
                  Vec4(0.3f, 0.26f, 0.25f, 1));
      mesh.Append(*Primitives::Sphere(0.25f * s, 6, 3), Place(p + Vec3(0, 1.0f * s, 0)), Vec4(1.0f, 0.6f, 0.2f, 1));
      break;
    case DecorationKind::kBones:
      for (int i = 0; i < 3; ++i) {
        mesh.Append(*Primitives::Capsule(0.06f * s, 0.7f * s, 5, 1),
                    Place(p + Vec3(random.Range(-0.3f, 0.3f), 0.06f, random.Range(-0.3f, 0.3f)),
                          Vec3(90, d.yaw + random.Range(0.0f, 180.0f), 0)),
                    Vec4(0.9f, 0.86f, 0.76f, 1));
      }
      mesh.Append(*Primitives::Sphere(0.16f * s, 6, 4), Place(p + Vec3(0.2f, 0.14f, 0.1f)), Vec4(0.92f, 0.88f, 0.78f, 1));
      break;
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
    // The inner face of the ring slopes from 0.4 down to -1.2, so no gap shows between the rim and
    // the lava. The sum of the two directions points away from the centre at the segment's middle,
    // and its negative makes the face look inwards.
    Quad(mesh, Floor(d0 * inner, 0.4f), Floor(d1 * inner, 0.4f), Floor(d1 * (inner - 0.4f), -1.2f),
         Floor(d0 * (inner - 0.4f), -1.2f), Shade(layout.colors.rim, 0.7f), Vec3(-(d0 + d1).x, 0, -(d0 + d1).y));
  }
  // Ties the count to the radius so that the spacing stays the same in larger arenas: a rim of 20
  // gives 44 boulders on a circle of about 126, roughly 2.9 apart.
  const int boulders = static_cast<int>(layout.rimRadius * 2.2f);
  const auto rock = Primitives::Sphere(1.0f, 6, 4);
  for (int i = 0; i < boulders; ++i) {
    // The shift is at most 0.3 of a slot either way, so two neighbours stay at least 0.4 of a slot
    // apart in angle and never change order.
    const float a = 2.0f * kPi * (static_cast<float>(i) + random.Range(-0.3f, 0.3f)) / static_cast<float>(boulders);
    const float r = layout.rimRadius + random.Range(0.6f, 1.6f);
    const float s = random.Range(0.7f, 1.3f);
    mesh.Append(*rock,
                Place(Vec3(std::cos(a) * r, 0.4f + 0.3f * s, std::sin(a) * r), Vec3(0, random.Range(0.f, 360.f), 0),
                      Vec3(s, s * random.Range(0.6f, 1.1f), s * 0.9f)),
                Shade(layout.colors.rim, random.Range(0.9f, 1.5f)));
  }
}

// --- physics -----------------------------------------------------------------------------------

// The safe floor as one mesh: every island and bridge, one sheet at the floor's height. A probe
// touches it while its centre is no farther above or below than its radius: the characters' probes
// sit 0.1 above their feet with a radius of 0.2 (both growing with the character), and a
// character's feet never leave the floor's height.
void AddSafeFloor(World& world, GameObject& root, const ArenaLayout& layout, ArenaObjects& out) {
  // Corners are written out triangle by triangle without sharing. Pools are not cut out as they
  // are in the drawn floor, so a pool counts as safe floor for the probes. NavSource describes the
  // same islands and bridges and has to change along with this.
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
  // Since no corners are shared, the index list is just 0, 1, 2 and so on: an eight-sided island
  // gives 24 entries and a bridge 6 more. It is sized before `flat` is moved away.
  std::iota(triangles.begin(), triangles.end(), 0);
  std::vector<Vec3> vertices = std::move(flat);
  GameObject& floor = world.CreateObject(ArenaNodes::kSafeFloor, &root);
  floor.SetLayer(Layers::kSafeFloor);
  floor.AddComponent<engine::MeshCollider>(std::move(vertices), std::move(triangles));
  out.safeFloor = &floor;
}

// Stands a box along the line a-b, shifted sideways by outwardShift. The order of the points
// matters: the shift goes towards (dir.y, -dir.x), so swapping a and b moves the box to the other
// side. The parent's layer must be set before the call, as it is copied here.
void AddWallBox(World& world, GameObject& parent, const char* name, Vec2 a, Vec2 b, float thickness, float height,
                float outwardShift) {
  const Vec2 d = b - a;
  const float length = glm::length(d);
  // Also keeps the division below away from a zero length when both points coincide.
  if (length < 0.05f) return;
  const Vec2 dir = d / length, out(dir.y, -dir.x);
  GameObject& o = world.CreateObject(name, &parent);
  o.SetLayer(parent.Layer());
  // The height is chosen so that the foot stands at -0.5, below the floor: a wall 4 high is
  // centred at 1.5 and reaches up to 3.5.
  o.transform.SetPosition(Floor((a + b) * 0.5f + out * outwardShift, height * 0.5f - 0.5f));
  o.transform.SetEulerAngles(Vec3(0, std::atan2(dir.x, dir.y) * engine::kRadToDeg, 0));
  // The extra 0.1 makes neighbouring boxes overlap a little, so that no slit is left where they
  // meet at an angle.
  o.AddComponent<engine::BoxCollider>(Vec3(thickness, height, length + 0.1f));
}

void AddBoundary(World& world, GameObject& root, const ArenaLayout& layout) {
  GameObject& boundary = world.CreateObject(ArenaNodes::kBoundary, &root);
  boundary.SetLayer(Layers::kBoundary);
  const int segments = 48;
  for (int k = 0; k < segments; ++k) {
    const float a0 = 2.0f * kPi * static_cast<float>(k) / segments, a1 = 2.0f * kPi * static_cast<float>(k + 1) / segments;
    // The walls are 1 thick and centred 0.5 beyond the rim, which puts their inner faces close to
    // the rim radius. With a rim of 20 the middle of an inner face is at about 19.96, because the
    // 48 straight pieces cut slightly inside the circle.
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
  // The block is 0.5 thick and centred 0.45 from the edge, so it fills the strip from 0.2 to 0.7
  // past it and leaves the floor itself free.
  const float shift = 0.45f;
  // A block beside the edge a-b on its lava side; none where both sides are floor.
  const auto edge = [&](Vec2 a, Vec2 b) {
    // `right` must be the same side as the shift in AddWallBox. For an island's corners, taken in
    // rising order, it points outwards, so the first test usually finds the lava.
    const Vec2 d = glm::normalize(b - a), right(d.y, -d.x);
    const Vec2 mid = (a + b) * 0.5f;
    // The probe point is 0.75 from the middle of the edge, just past the block's far face. Only
    // the middle is tested, so an edge partly beside other floor is kept or dropped as a whole.
    if (!layout.OnSafeFloor(mid + right * (shift + 0.3f))) {
      AddWallBox(world, blocks, "Lava Edge", a, b, 0.5f, 2.0f, shift);
    } else if (!layout.OnSafeFloor(mid - right * (shift + 0.3f))) {
      // Swapping the ends turns the shift around, which sets the block on the left side of the
      // edge with the same positive distance.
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
    // A bridge's sides are cut into pieces so that the parts lying over an island can be left out
    // while the rest keep their blocks. A length of 7 gives 4 pieces of 1.75, and a short bridge
    // at least one.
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
    // Reaches 0.4 beyond the obstacle's own collider, which is a different object on a different
    // layer. At a centre of 0.5 and a height of 2 it covers the same heights as the edge blocks,
    // -0.5 to 1.5.
    ring.AddComponent<engine::CylinderCollider>(o.radius + 0.4f, 2.0f);
  }
}

// --- effects -----------------------------------------------------------------------------------

}  // namespace

// Reads the systems of one effect file, keyed by name. A missing file and a parse failure both
// throw AuthoringError, so a caller never gets a half-read effect.
std::map<std::string, engine::ParticleSystemDefinition> LoadEffect(const engine::Resources& resources,
                                                                   const std::string& path) {
  const auto text = resources.LoadText(path);
  if (!text) throw engine::AuthoringError(path, "", "cannot be read from " + resources.AssetsDir());
  auto parsed = engine::ParseParticleSystemDefinitions(*text, path);
  if (!parsed.Ok()) {
    // The error already receives the path on its own. When the parser's message starts with "path:
    // ", that prefix is cut off, the path's length plus 2, so that the path is not given twice.
    const bool named = parsed.error.starts_with(path + ": ");
    throw engine::AuthoringError(path, "", named ? parsed.error.substr(path.size() + 2) : parsed.error);
  }
  // The move is spelled out because a member of a local object is not moved automatically on
  // return; without it the whole map would be copied.
  return std::move(parsed.definitions);
}

// An effect's systems as children of `parent`, pointing up; returns the first.
engine::ParticleSystem* AddEffect(World& world, GameObject& parent, const std::string& name,
                                  const std::map<std::string, engine::ParticleSystemDefinition>& systems,
                                  const Vec3& localPosition) {
  // Stays null when the file defines no systems. Otherwise it is the system with the lowest key,
  // since the map is walked in key order and not in the order of the file.
  engine::ParticleSystem* first = nullptr;
  GameObject& effect = world.CreateObject(name, &parent);
  effect.transform.SetLocalPosition(localPosition);
  effect.transform.SetLocalEulerAngles(Vec3(-90, 0, 0));  // cones and boxes emit along +z: up
  for (const auto& [key, definition] : systems) {
    // A lone system sits directly on the effect object. With several, each gets its own child
    // under it, so the object holding the first system is not always the effect's root.
    GameObject& holder = systems.size() == 1 ? effect : world.CreateObject(key.empty() ? name : key, &effect);
    auto& system = holder.AddComponent<engine::ParticleSystem>(definition);
    if (!first) first = &system;
  }
  return first;
}

namespace {

GameObject& MeshObject(World& world, const char* name, GameObject& parent, std::shared_ptr<Mesh> mesh,
                       std::shared_ptr<Material> material, const Vec3& localPosition = Vec3(0.0f)) {
  GameObject& o = world.CreateObject(name, &parent);
  o.transform.SetLocalPosition(localPosition);
  o.AddComponent<engine::MeshRenderer>(std::move(mesh), std::move(material));
  return o;
}

// Turns and bobs a pick-up's crystal.
class PickupHover : public engine::Component {
 public:
  // The pose is computed from the clock instead of being added up, so it cannot drift and does not
  // depend on the frame rate. The height swings between 0.93 and 1.17 about every 2.6 seconds, and
  // a full turn takes about 5.1. The crystal's local position is overwritten each time.
  void OnFrame() override {
    const float t = Now();
    Object().transform.SetLocalPosition(Vec3(0, 1.05f + 0.12f * std::sin(t * 2.4f), 0));
    Object().transform.SetLocalEulerAngles(Vec3(0, std::fmod(t * 70.0f, 360.0f), 0));
  }
};

// --- scenery: pools of water, their stonework merged, and gliding decoration --------------------

// A lit part of a pool's stonework, its own placed object until the MeshCombiner merges it.
void StonePart(World& world, GameObject& parts, std::shared_ptr<Mesh> mesh, const Vec3& position,
               const Vec3& euler, const Vec3& scale, const Vec4& color) {
  GameObject& o = MeshObject(world, "Stone Part", parts, std::move(mesh), Material::Lit(color));
  // Places the part in world coordinates, as callers give positions that already include the
  // pool's centre.
  o.transform.SetPosition(position);
  o.transform.SetEulerAngles(euler);
  o.transform.SetLocalScale(scale);
}
void StonePart(World& world, GameObject& parts, std::shared_ptr<Mesh> mesh, const Vec3& position,
               const Vec4& color) {
  StonePart(world, parts, std::move(mesh), position, Vec3(0.0f), Vec3(1.0f), color);
}

// A square pool sunk into the island: the basin below the floor, a kerb around it, a spout at its
// head, stepping stones and reeds; all of it merged through a MeshCombiner into one mesh, and the
// water's grid on top, shaded from the main camera's depth texture.
void AddPool(World& world, GameObject& scenery, const ArenaLayout& layout, const ArenaPool& pool, int index,
             engine::Random& random) {
  const std::string number = engine::IntToText(index);
  const float h = PoolHalf(pool), d = pool.depth, side = 2.0f * h;
  const Vec3 c = Floor(pool.position);
  GameObject& parts = world.CreateObject("Pool Stonework Parts " + number, &scenery);
  const Vec4 rock = layout.colors.rock;
  // The basin: a floor of wet dark stone and walls flush with the hole in the island's floor.
  StonePart(world, parts, Primitives::Box(Vec3(side + 0.4f, 0.1f, side + 0.4f)), c + Vec3(0, -d - 0.05f, 0),
            Vec4(0.12f, 0.17f, 0.2f, 1));
  for (const Vec2 n : {Vec2(1, 0), Vec2(-1, 0), Vec2(0, 1), Vec2(0, -1)}) {
    // The walls and kerbs across x run along z, and the other two run along x. The walls are 0.2
    // thick and centred at h + 0.1, so the inner face is exactly at h, where AddFloorAroundPools
    // ends the floor.
    const Vec3 along = n.x != 0.0f ? Vec3(0.2f, d, side + 0.4f) : Vec3(side + 0.4f, d, 0.2f);
    StonePart(world, parts, Primitives::Box(along), c + Vec3(n.x * (h + 0.1f), -d * 0.5f, n.y * (h + 0.1f)),
              Shade(rock, 0.6f));
    // The kerb, in slabs of slightly different heights and shades.
    const int slabs = std::max(2, static_cast<int>((side + 2.0f * kPoolKerb) / 0.9f));
    const float slab = (side + 2.0f * kPoolKerb) / static_cast<float>(slabs);
    for (int k = 0; k < slabs; ++k) {
      // The middle of slab k, counted from the kerb's outer corner: with half side 1 and two slabs
      // of 1.3, -1.3 + 0.65 = -0.65 and then 0.65.
      const float t = -h - kPoolKerb + slab * (static_cast<float>(k) + 0.5f);
      const float height = random.Range(0.1f, 0.16f);
      const Vec3 at = n.x != 0.0f ? Vec3(n.x * (h + kPoolKerb * 0.5f), height * 0.5f - 0.02f, t)
                                  : Vec3(t, height * 0.5f - 0.02f, n.y * (h + kPoolKerb * 0.5f));
      const Vec3 size =
          n.x != 0.0f ? Vec3(kPoolKerb, height, slab - 0.04f) : Vec3(slab - 0.04f, height, kPoolKerb);
      StonePart(world, parts, Primitives::Box(size), c + at, Shade(rock, random.Range(1.05f, 1.25f)));
    }
  }
  // The spout at the far side: a squat column with a lip over the water.
  const Vec3 head = c + Vec3(0, 0, h + kPoolKerb * 0.5f);
  StonePart(world, parts, Primitives::Cylinder(0.22f, 0.55f, 6), head + Vec3(0, 0.27f, 0),
            Shade(rock, 0.95f));
  StonePart(world, parts, Primitives::Box(Vec3(0.14f, 0.08f, 0.45f)), head + Vec3(0, 0.42f, -0.3f),
            Shade(rock, 1.2f));
  StonePart(world, parts, Primitives::Sphere(0.16f, 6, 3), head + Vec3(0, 0.62f, 0),
            Vec4(0.45f, 0.7f, 0.72f, 1));
  // Stepping stones just breaking the surface, and reeds in two corners.
  for (int k = 0; k < 3; ++k) {
    // The three stones form a slanting line through the centre. With a half side of 1 they lie
    // near x = -0.55, 0 and 0.55, and z = 0.22, 0 and -0.22, before the jitter.
    const float t = (static_cast<float>(k) - 1.0f) * h * 0.55f;
    const Vec3 at =
        c + Vec3(t + random.Range(-0.1f, 0.1f), pool.level - 0.02f, -t * 0.4f + random.Range(-0.1f, 0.1f));
    StonePart(world, parts, Primitives::Sphere(0.3f, 6, 3), at, Vec3(0, random.Range(0.0f, 360.0f), 0),
              Vec3(1.0f, 0.35f, 0.85f), Shade(rock, 1.1f));
  }
  for (const Vec2 corner : {Vec2(-1, 1), Vec2(1, -1)}) {
    for (int k = 0; k < 5; ++k) {
      const Vec2 at =
          pool.position + corner * (h - 0.25f) + Vec2(random.Range(-0.2f, 0.2f), random.Range(-0.2f, 0.2f));
      // Half of this height is added to the water level below, so the foot of a reed stays at the
      // surface whatever its length.
      const float tall = random.Range(0.45f, 0.8f);
      StonePart(world, parts, Primitives::Cone(0.05f, tall, 4), Floor(at, pool.level + tall * 0.5f),
                Vec3(random.Range(-12.f, 12.f), 0, random.Range(-12.f, 12.f)), Vec3(1.0f),
                Vec4(0.34f, 0.42f, 0.22f, 1));
    }
  }

  GameObject& stonework = world.CreateObject("Pool Stonework " + number, &scenery);
  // The renderer starts without a mesh, and the combiner beside it is given the parts' renderers
  // as input. CombineMeshes has to run while the parts still exist, so they are switched off and
  // removed only afterwards.
  stonework.AddComponent<engine::MeshRenderer>(nullptr, Material::Lit(Vec4(1.0f)));
  auto& combiner = stonework.AddComponent<MeshCombiner>();
  for (auto* part : parts.GetComponentsInChildren<engine::MeshRenderer>())
    combiner.meshArray.emplace_back(part);
  combiner.CombineMeshes();
  parts.SetActive(false);
  world.Remove(parts);

  auto water = std::make_shared<Material>();
  water->kind = engine::MaterialKind::kWater;
  water->blend = engine::BlendMode::kAlpha;
  water->shallowColor = pool.shallowColor;
  water->deepColor = pool.deepColor;
  water->depthFade = pool.depthFade;
  water->foamWidth = pool.foamWidth;
  water->pixelSize = pool.pixelSize;
  GameObject& surface = world.CreateObject("Pool Water " + number, &scenery);
  surface.transform.SetPosition(Floor(pool.position, pool.level));
  auto& controller = surface.AddComponent<PixelWaterController>();
  // Both values are set before CreateMesh reads them, so the controller and the first mesh agree
  // on the grid. The side of 10 * scale equals twice PoolHalf, which makes the water fill the
  // basin from wall to wall.
  controller.resolution = pool.resolution;
  controller.scale = pool.scale;
  surface.AddComponent<engine::MeshRenderer>(
      PixelWaterController::CreateMesh(nullptr, controller.resolution, 10.0f * controller.scale,
                                       10.0f * controller.scale),
      water);
}

// The model of a glider, around its own origin.
std::shared_ptr<Mesh> GliderMesh(const ArenaLayout& layout, GliderKind kind, float s,
                                 engine::Random& random) {
  // Offsets and sizes are both multiplied by s, so the model grows evenly around its origin. The
  // parts end up in one mesh, which keeps a glider to a single renderer.
  std::vector<MeshPart> parts;
  const Vec4 rock = layout.colors.rock;
  if (kind == GliderKind::kEmber) {
    parts.push_back({Primitives::Sphere(0.16f * s, 5, 3), Place(Vec3(0)), Vec4(1.0f, 0.78f, 0.3f, 1)});
    parts.push_back({Primitives::Sphere(0.09f * s, 4, 2), Place(Vec3(0.2f, 0.1f, -0.1f) * s),
                     Vec4(1.0f, 0.5f, 0.12f, 1)});
    parts.push_back({Primitives::Sphere(0.07f * s, 4, 2), Place(Vec3(-0.15f, -0.12f, 0.18f) * s),
                     Vec4(1.0f, 0.4f, 0.08f, 1)});
    return engine::CombineMeshes(parts, "Ember");
  }
  // A raft of basalt, glowing where the lava licks it.
  parts.push_back({Primitives::Sphere(1.0f, 7, 4),
                   Place(Vec3(0), Vec3(0, random.Range(0.f, 360.f), 0), Vec3(1.2f, 0.4f, 0.95f) * s),
                   Shade(rock, 0.55f)});
  parts.push_back({Primitives::Sphere(0.6f, 6, 3),
                   Place(Vec3(0.35f, 0.22f, -0.2f) * s, Vec3(0), Vec3(1.0f, 0.6f, 0.8f) * s),
                   Shade(rock, 0.75f)});
  parts.push_back({Primitives::Torus(1.0f, 0.08f, 10, 3),
                   Place(Vec3(0, 0.03f, 0) * s, Vec3(0), Vec3(1.15f, 1.0f, 0.92f) * s),
                   Vec4(1.0f, 0.5f, 0.15f, 1)});
  // The banner is added on top of the same raft, so a banner raft is a drifting rock with a pole,
  // a crossbar, cloth and gold trim. An ember has returned by now.
  if (kind == GliderKind::kBanner) {
    const Vec4 iron(0.2f, 0.18f, 0.2f, 1), cloth(0.62f, 0.08f, 0.06f, 1), gold(0.95f, 0.68f, 0.2f, 1);
    parts.push_back(
        {Primitives::Cylinder(0.06f, 2.4f, 5), Place(Vec3(-0.3f, 1.3f, 0) * s, Vec3(0), Vec3(s)), iron});
    parts.push_back({Primitives::Box(Vec3(1.1f, 0.07f, 0.07f)),
                     Place(Vec3(0.22f, 2.35f, 0) * s, Vec3(0), Vec3(s)), iron});
    parts.push_back({Primitives::Box(Vec3(0.95f, 1.3f, 0.04f)),
                     Place(Vec3(0.25f, 1.65f, 0) * s, Vec3(0, 0, 3), Vec3(s)), cloth});
    parts.push_back({Primitives::Box(Vec3(0.97f, 0.14f, 0.05f)),
                     Place(Vec3(0.25f, 1.3f, 0) * s, Vec3(0, 0, 3), Vec3(s)), gold});
    parts.push_back({Primitives::Cone(0.12f, 0.28f, 4),
                     Place(Vec3(0.25f, 1.85f, -0.03f) * s, Vec3(90, 0, 0), Vec3(s)), gold});
    parts.push_back(
        {Primitives::Sphere(0.12f, 5, 3), Place(Vec3(-0.3f, 2.55f, 0) * s, Vec3(0), Vec3(s)), gold});
  }
  return engine::CombineMeshes(parts, kind == GliderKind::kBanner ? "Banner Raft" : "Drifting Rock");
}

// Rafts, a banner and embers gliding on their loops over the lava. They only look, so they are
// made only where something draws them: a headless match has no frame work for them.
void AddGliders(World& world, GameObject& scenery, const ArenaLayout& layout, engine::Random& random) {
  if (layout.gliders.empty() || !world.System<engine::RenderSystem>().IsDrawing()) return;
  GameObject& gliders = world.CreateObject("Gliders", &scenery);
  // Gliders share these two materials and carry their colours in the mesh parts, so changing one
  // material would affect the others that use it.
  const auto stone = Material::Lit(Vec4(1.0f));
  auto glow = Material::Unlit(Vec4(1.0f));
  glow->emission = Vec3(0.4f, 0.15f, 0.0f);
  for (const ArenaGlider& g : layout.gliders) {
    GameObject& o = MeshObject(world, "Glider", gliders, GliderMesh(layout, g.kind, g.scale, random),
                               g.kind == GliderKind::kEmber ? glow : stone);
    // Starts the glider on the first stop of its loop. Both lists must have at least one entry,
    // because front() on an empty one is undefined.
    o.transform.SetPosition(g.points.front());
    o.transform.SetEulerAngles(g.orients.front());
    auto& move = o.AddComponent<Move>();
    move.points = g.points;
    move.orients = g.orients;
  }
}

void AddScenery(World& world, GameObject& root, const ArenaLayout& layout) {
  GameObject& scenery = world.CreateObject("Scenery", &root);
  // A separate generator keeps the draws made here from disturbing the main one in BuildArena. The
  // gliders come last because they are skipped when nothing is drawn; placed before the pools,
  // they would make the pools differ between a headless match and a drawn one.
  engine::Random random(layout.seed + 101u);
  for (size_t i = 0; i < layout.pools.size(); ++i)
    AddPool(world, scenery, layout, layout.pools[i], static_cast<int>(i), random);
  AddGliders(world, scenery, layout, random);
}

void AddTrap(World& world, GameObject& root, Mesh& decoration, const ArenaLayout& layout,
             const engine::Resources& resources, ArenaObjects& out) {
  GameObject& trap = world.CreateObject(ArenaNodes::kTrap, &root);
  trap.transform.SetPosition(Floor(layout.trap.position));
  // The grate: a dark iron ring with vents, always there.
  decoration.Append(*Primitives::Cylinder(layout.trap.radius + 0.7f, 0.06f, 16), Place(Floor(layout.trap.position, 0.03f)),
                    Vec4(0.16f, 0.13f, 0.13f, 1));
  decoration.Append(*Primitives::Torus(layout.trap.radius + 0.7f, 0.12f, 16, 4),
                    Place(Floor(layout.trap.position, 0.07f)), Vec4(0.3f, 0.22f, 0.18f, 1));
  // The trap's looping effect from the effect library; its root system is the trap's clock.
  const engine::ObjectTemplate effect = BuildEffectTemplate(EffectLibrary::Load(resources), layout.trap.effect);
  GameObject& effectObject = world.Instantiate(effect, &trap);
  effectObject.SetName(ArenaNodes::kTrapEffect);
  effectObject.transform.SetLocalPosition(Vec3(0, 0.02f, 0));
  // A trap of radius 3 gets twice the size.
  effectObject.transform.SetLocalScale(Vec3(layout.trap.radius / 1.5f));  // the effect is made for radius 1.5
  out.trapParticleSystem = effectObject.GetComponent<engine::ParticleSystem>();
  if (!out.trapParticleSystem)
    throw engine::AuthoringError(layout.file, "trap.effect", "'" + layout.trap.effect + "' has no particle system on its root");

  // The flames with their colliders and the light hang under one object that is handed out, so the
  // dangerous part of the trap can be switched as a group.
  GameObject& container = world.CreateObject(ArenaNodes::kTrapContainer, &trap);
  out.trapContainer = &container;
  const auto spike = Primitives::Cone(0.28f, 1.3f, 6);
  const auto flame = Material::Unlit(Vec4(1.0f, 0.55f, 0.15f, 1.0f));
  for (int i = 0; i < layout.trap.vents; ++i) {
    // The first vent is in the centre and the others are spread evenly on the trap's radius: 5
    // vents give one in the middle and four at 90-degree steps. A single vent never reaches the
    // division by vents - 1, which would be zero.
    const Vec2 at = i == 0 ? Vec2(0.0f)
                           : Vec2(std::cos(2.0f * kPi * static_cast<float>(i) / static_cast<float>(layout.trap.vents - 1)),
                                  std::sin(2.0f * kPi * static_cast<float>(i) / static_cast<float>(layout.trap.vents - 1))) *
                                 layout.trap.radius;
    decoration.Append(*Primitives::Cylinder(0.32f, 0.08f, 6), Place(Floor(layout.trap.position + at, 0.08f)),
                      Vec4(0.1f, 0.05f, 0.04f, 1));
    // The local height of 0.65 is half of the spike's 1.3, so it stands on the floor, and the
    // collider added to the same object has the same height. Mesh and material are shared between
    // the vents.
    GameObject& vent = MeshObject(world, "Vent", container, spike, flame, Vec3(at.x, 0.65f, at.y));
    vent.SetLayer(Layers::kKill);
    vent.AddComponent<engine::BoxCollider>(Vec3(0.55f, 1.3f, 0.55f));
  }
  auto& light = world.CreateObject("Trap Light", &container).AddComponent<engine::PointLight>();
  light.Object().transform.SetLocalPosition(Vec3(0, 1.2f, 0));
  light.color = Vec3(1.0f, 0.5f, 0.15f);
  light.intensity = 1.2f;
  light.range = 5.0f;
}

void AddPickup(World& world, GameObject& root, Mesh& decoration, const ArenaLayout& layout, ArenaObjects& out) {
  GameObject& pickup = world.CreateObject(ArenaNodes::kAvatarPowerup, &root);
  pickup.SetLayer(Layers::kPickup);
  pickup.transform.SetPosition(Floor(layout.pickup.position));
  // The trigger belongs to the pick-up itself, above the two children that show its states.
  // Switching between the crystal and the dormant one leaves the trigger alone, so whoever changes
  // the state must handle it through out.pickupCollider.
  auto& trigger = pickup.AddComponent<engine::SphereCollider>(layout.pickup.radius);
  trigger.SetTrigger(true);
  trigger.SetCenter(Vec3(0, 0.5f, 0));
  // The dais, always there.
  const Vec3 at = Floor(layout.pickup.position);
  decoration.Append(*Primitives::Cylinder(1.1f, 0.16f, 10), Place(at + Vec3(0, 0.08f, 0)), Shade(layout.colors.rock, 1.1f));
  decoration.Append(*Primitives::Cylinder(0.75f, 0.14f, 10), Place(at + Vec3(0, 0.22f, 0)), Shade(layout.colors.rock, 1.3f));

  GameObject& active = world.CreateObject(ArenaNodes::kActiveObject, &pickup);
  GameObject& crystal = MeshObject(world, "Avatar Crystal", active,
                                   engine::CombineMeshes({MeshPart{Primitives::Cone(0.32f, 0.55f, 6), Place(Vec3(0, 0.27f, 0))},
                                                  MeshPart{Primitives::Cone(0.32f, 0.4f, 6), Place(Vec3(0, -0.2f, 0), Vec3(180, 0, 0))}},
                                                 "Avatar Crystal"),
                                   Material::Lit(Vec4(1.0f, 0.82f, 0.3f, 1.0f)));
  crystal.GetComponent<engine::MeshRenderer>()->material->emission = Vec3(0.7f, 0.45f, 0.1f);
  crystal.AddComponent<PickupHover>();
  GameObject& halo = world.CreateObject("Halo", &active);
  // Just above the dais, whose upper step is centred at 0.22 with a height of 0.14 and so ends at
  // 0.29. Any lower and the glow would be buried in the stone.
  halo.transform.SetLocalPosition(Vec3(0, 0.31f, 0));
  halo.transform.SetLocalEulerAngles(Vec3(90, 0, 0));
  auto& haloSprite = halo.AddComponent<engine::Sprite>(engine::SpriteShape::kSoftRound, Vec2(1.8f), Vec4(1.0f, 0.7f, 0.2f, 0.7f));
  haloSprite.blend = engine::SpriteBlend::kAdditive;
  auto& light = world.CreateObject("Avatar Light", &active).AddComponent<engine::PointLight>();
  light.Object().transform.SetLocalPosition(Vec3(0, 1.4f, 0));
  light.color = Vec3(1.0f, 0.8f, 0.4f);
  light.range = 4.0f;
  light.intensity = 0.9f;

  GameObject& away = world.CreateObject(ArenaNodes::kDeactiveObject, &pickup);
  MeshObject(world, "Dormant Crystal", away, Primitives::Cone(0.25f, 0.35f, 6), Material::Lit(Vec4(0.35f, 0.3f, 0.32f, 1)),
             Vec3(0, 0.45f, 0));
  // The pick-up starts out available: the glowing child is on and the dormant one off. Later code
  // has to keep exactly one of them active.
  away.SetActive(false);

  out.pickup = &pickup;
  out.pickupActiveObject = &active;
  out.pickupDeactiveObject = &away;
  out.pickupCollider = &trigger;
  out.pickupCooldown = layout.pickup.cooldown;
  out.pickupLabelOffset = layout.pickup.labelOffset;
  out.pickupCooldownText = PickupCooldownTextTemplate();
}

void AddLava(World& world, GameObject& root, const ArenaLayout& layout, const engine::Resources& resources,
             ArenaObjects& out) {
  GameObject& lava = world.CreateObject(ArenaNodes::kLava, &root);
  // The sheet, tiles, crust and embers hang below this object, so changing the level moves them
  // together. Set it before adding children that are placed by world position.
  lava.transform.SetPosition(Vec3(0, layout.lava.level, 0));
  // The molten sheet under the tiles: it shows through the cracks between them.
  auto sheet = Material::Unlit(layout.lava.glowColor);
  sheet->renderQueue = 1;  // after the islands: only what shows between them is shaded
  // Reaches 2 beyond the rim on each side, under the rim's sloping face, so the sheet's border
  // stays out of sight.
  const float size = 2.0f * layout.rimRadius + 4.0f;
  MeshObject(world, "Molten Sheet", lava, Primitives::Grid(size, size, 4), sheet, Vec3(0, -0.08f, 0));

  // The tile size must be above zero, since it divides the radius. A rim of 20 and tiles of 2 give
  // n = 10, so 441 positions are tried.
  const float step = layout.lava.tileSize;
  const int n = static_cast<int>(std::ceil(layout.rimRadius / step));
  for (int i = -n; i <= n; ++i) {
    for (int j = -n; j <= n; ++j) {
      const Vec2 c(static_cast<float>(i) * step, static_cast<float>(j) * step);
      // Tiles are kept up to one step past the rim, so the circle has no bare notches. Only a
      // tile's centre is tested against the floor, so tiles at an edge may reach under the island.
      if (glm::length(c) > layout.rimRadius + step || layout.OnSafeFloor(c)) continue;
      GameObject& tile = world.CreateObject(ArenaNodes::kLavaTile, &lava);
      tile.transform.SetLocalPosition(Vec3(c.x, 0, c.y));
      tile.transform.SetLocalEulerAngles(Vec3(90, 0, 0));
      // The tiles are a quarter larger than the grid step because they are round and soft: the
      // overlap covers the corners where four of them meet.
      auto& sprite = tile.AddComponent<engine::Sprite>(engine::SpriteShape::kSoftRound, Vec2(step * 1.25f), layout.lava.endColor);
      sprite.sortingOrder = -10;
      out.lavaTiles.emplace_back(&sprite);
    }
  }
  out.crustPlates = BuildLavaCrust(world, lava, layout);
  for (size_t i = 0; i < layout.lights.size(); ++i) {
    const ArenaLight& l = layout.lights[i];
    GameObject& o = world.CreateObject("Lava Light", &lava);
    // Lights are placed in world coordinates although they are children of the lava, so the height
    // in the layout is not added to the lava level.
    o.transform.SetPosition(l.position);
    auto& light = o.AddComponent<engine::PointLight>();
    light.color = l.color;
    light.intensity = l.intensity;
    light.range = l.range;
  }
  if (!layout.lava.embers.empty()) {
    const auto embers = LoadEffect(resources, layout.lava.embers);
    // Embers rise on a circle halfway between the outermost safe floor and the rim. An extent of
    // 14 and a rim of 20 give a radius of 17 and 17 / 2.5, rounded down to 6 effects, the first at
    // 30 degrees. Small arenas still get 4.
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

void AddCameras(World& world, const ArenaLayout& layout, ArenaObjects& out) {
  GameObject& cameraObject = world.CreateObject(ArenaNodes::kMainCamera);
  const Vec3 offset = MatchCamera::Offset();
  // The camera begins over the first spawn point, so the layout must have at least one. It has no
  // parent, and neither do the other objects made here, so they do not sit under the arena's root.
  cameraObject.transform.SetPosition(Floor(layout.spawnPoints.front()) + offset);
  // The tilt follows from the offset, so the camera looks at the point it is offset from: 10 up
  // and 10 back gives 45 degrees. Changing the offset needs no second number.
  const float pitch = std::atan2(offset.y, -offset.z) * engine::kRadToDeg;
  cameraObject.transform.SetEulerAngles(Vec3(pitch, 0, 0));
  auto& camera = cameraObject.AddComponent<engine::Camera>();
  camera.fieldOfView = MatchCamera::kFieldOfView;
  camera.nearClip = 1.0f;
  camera.farClip = 120.0f;
  camera.isMain = true;
  camera.clearColor = Vec4(0.08f, 0.05f, 0.05f, 1.0f);
  // The main camera skips the one layer that the second camera draws, so the game-over model can
  // never show up in the match picture.
  camera.cullingMask = ~engine::LayerBit(Layers::kGameOverModel);
  out.mainCamera = &cameraObject;
  out.camera = &camera;

  // The game-over model stands far below the arena, turned to face its own camera, which draws
  // only layer 18 over the match picture in its corner (nothing shows there while it is empty).
  GameObject& container = world.CreateObject(ArenaNodes::kGameOverCharacterContainer);
  container.transform.SetPosition(layout.gameOver.modelPosition);
  container.transform.SetEulerAngles(Vec3(0, 180, 0));
  out.gameOverCharacterContainer = &container;
  GameObject& overObject = world.CreateObject(ArenaNodes::kGameOverCamera);
  overObject.SetLayer(Layers::kGameOverModel);
  // Stands 4.6 in front of the model and 1.4 above its foot. Tilted down by 8 degrees, its view
  // passes the model at a height of about 0.75, since 4.6 * tan(8) is 0.65.
  overObject.transform.SetPosition(layout.gameOver.modelPosition + Vec3(0, 1.4f, -4.6f));
  overObject.transform.SetEulerAngles(Vec3(8, 0, 0));
  auto& over = overObject.AddComponent<engine::Camera>();
  over.fieldOfView = 30.0f;
  over.nearClip = 0.5f;
  over.farClip = 20.0f;
  over.depth = 1.0f;
  // Clearing only depth keeps the match picture as the background, while the model is not hidden
  // by depths left over from the arena.
  over.clearFlags = engine::ClearFlags::kDepthOnly;
  over.cullingMask = engine::LayerBit(Layers::kGameOverModel);
  over.viewport = engine::ViewportRect{layout.gameOver.x, layout.gameOver.y, layout.gameOver.width, layout.gameOver.height};
  out.gameOverCamera = &overObject;
}

// Describes the walkable area directly from the layout instead of reading the colliders. It uses
// the same islands, bridge widths and obstacle radii as the physics objects, and both have to be
// changed together or bots will plan paths that the collisions do not allow.
engine::NavMeshSource NavSource(const ArenaLayout& layout) {
  engine::NavMeshSource source;
  source.name = layout.file;
  for (const ArenaIsland& island : layout.islands)
    source.walkable.push_back(engine::NavShape::Disc(Floor(island.center), island.radius, 0.0f, island.sides));
  for (const ArenaBridge& b : layout.bridges) {
    const Vec2 d = b.to - b.from;
    // The box is 0.1 thick and centred at -0.05, which puts its top at 0, level with the islands.
    // The yaw turns its long z side onto the bridge's direction.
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

// Uses the platform's resources when the world has a platform. Otherwise a single fallback is
// created on the first such call and kept until the program ends, so the returned reference stays
// valid for callers that hold on to it.
const engine::Resources& ContentResources(World& world) {
  if (auto* platform = world.FindSystem<engine::Platform>()) return platform->GetResources();
  static const engine::Resources fallback(engine::Resources::FindAssetsDir(""));
  return fallback;
}

namespace {

// kLayerNames in the physics layer's own terms.
constexpr auto kMatrixLayerNames = [] {
  std::array<engine::CollisionMatrix::NamedLayer, std::size(kLayerNames)> names{};
  for (size_t i = 0; i < names.size(); ++i) names[i] = {kLayerNames[i].name, kLayerNames[i].layer};
  return names;
}();

}  // namespace

// Replaces the world's collision matrix with the one from the file. A missing file throws, so an
// arena is never built with whatever matrix was there before.
void ApplyCollisionMatrix(World& world, const engine::Resources& resources) {
  const auto text = resources.LoadText(kCollisionMatrixFile);
  if (!text)
    throw engine::AuthoringError(kCollisionMatrixFile, "", "cannot be read from " + resources.AssetsDir());
  world.System<engine::PhysicsWorld>().SetCollisionMatrix(
      engine::CollisionMatrix::FromJsonText(*text, kCollisionMatrixFile, kMatrixLayerNames));
}

ArenaObjects BuildArena(World& world, const ArenaLayout& layout, const engine::Resources& resources) {
  ArenaObjects out;
  out.mapId = layout.mapId;
  out.maxCharacters = layout.maxCharacters;
  ApplyCollisionMatrix(world, resources);
  world.System<engine::RenderSystem>().Lighting() = engine::LightingSettings{};
  // One generator for islands, bridges, rim, obstacles and decoration. The same seed and layout
  // repeat the same draws, and an extra draw in one helper shifts those of the helpers called
  // after it.
  engine::Random random(layout.seed);

  AddCameras(world, layout, out);
  GameObject& root = world.CreateObject("Arena");
  out.root = &root;

  GameObject& spawns = world.CreateObject(ArenaNodes::kSpawnPoints, &root);
  for (size_t i = 0; i < layout.spawnPoints.size(); ++i) {
    GameObject& p = world.CreateObject("Spawn Point " + engine::IntToText(static_cast<int64_t>(i)), &spawns);
    p.transform.SetPosition(Floor(layout.spawnPoints[i]));
    // Kept in the layout's order, so index i here is spawn point i of the layout.
    out.spawnPoints.emplace_back(&p);
  }
  out.enemyContainer = &world.CreateObject(ArenaNodes::kEnemyContainer, &root);
  out.effectContainer = &world.CreateObject(ArenaNodes::kEffectContainer, &root);

  auto decoration = std::make_shared<Mesh>("Static Decoration");
  for (const ArenaIsland& island : layout.islands) AddIsland(*decoration, layout, island, random);
  for (const ArenaBridge& bridge : layout.bridges) AddBridge(*decoration, layout, bridge, random);
  AddRim(*decoration, layout, random);

  GameObject& obstacles = world.CreateObject(ArenaNodes::kObstacles, &root);
  obstacles.SetLayer(Layers::kObstacle);
  for (const ArenaObstacle& o : layout.obstacles) {
    GameObject& obstacle = world.CreateObject(o.kind == ObstacleKind::kPillar ? "Pillar" : "Rock", &obstacles);
    obstacle.SetLayer(Layers::kObstacle);
    // A cylinder is placed by its middle, so half the height puts its foot on the floor.
    // AddObstacle adds the visible stone to the shared mesh separately, at the same position.
    obstacle.transform.SetPosition(Floor(o.position, o.height * 0.5f));
    obstacle.AddComponent<engine::CylinderCollider>(o.radius, o.height);
    AddObstacle(*decoration, layout, o, random);
  }
  // Read once and reused for the braziers. It is loaded even when the layout has none, so the file
  // must be there for any arena.
  const auto brazierFire = LoadEffect(resources, "Arenas/brazier_fire.json");
  for (const ArenaDecoration& d : layout.decoration) {
    AddDecoration(*decoration, layout, d, random);
    if (d.kind == DecorationKind::kBrazier)
      AddEffect(world, root, "Brazier Fire", brazierFire, Floor(d.position, 1.05f * d.scale));
  }
  // The trap and the pick-up append their grate and dais to the decoration, so they have to come
  // before the mesh is counted and split below. Triangles added later would never be drawn.
  AddTrap(world, root, *decoration, layout, resources, out);
  AddPickup(world, root, *decoration, layout, out);

  decoration->MarkChanged();
  out.staticTriangles = static_cast<int>(decoration->TriangleCount());
  // Drawn in cells, so that each is culled on its own and lit only by the lights around it.
  GameObject& decorationRoot = world.CreateObject("Static Decoration", &root);
  const auto stone = Material::Lit(Vec4(1.0f));
  // The big mesh serves only as the source of the cells and gets no renderer. A cell of 8 by 8 is
  // small enough to be culled and lit on its own, and the cells share one material.
  for (auto& cell : engine::SplitIntoCells(*decoration, kDecorationCell)) {
    MeshObject(world, cell->Name().c_str(), decorationRoot, cell, stone);
  }

  AddScenery(world, root, layout);
  AddLava(world, root, layout, resources, out);
  AddSafeFloor(world, root, layout, out);
  AddBoundary(world, root, layout);
  AddDodgeBlocks(world, root, layout);

  // Works from the layout alone, so it does not depend on the objects made above. Failing here
  // with an error is better than starting a match in which bots have no paths.
  if (!world.System<engine::Navigation>().BuildNavMesh(NavSource(layout)))
    throw engine::AuthoringError(layout.file, "safeFloor", "no navigation mesh could be built from it");
  engine::log::Info("arena " + layout.scene + ": " + engine::IntToText(static_cast<int64_t>(out.lavaTiles.size())) +
                    " lava tiles, " + engine::IntToText(out.crustPlates) + " crust plates, " +
                    engine::IntToText(out.staticTriangles) + " static triangles");
  // The result points to objects that live in the world, so it must not be used after the scene's
  // objects are gone.
  return out;
}

void RegisterArenaScenes(World& world, std::function<void(World&, const ArenaObjects&)> onBuilt) {
  for (const auto& [scene, file] : {std::pair{SceneNames::kGameScene, kGameSceneLayout},
                                    std::pair{SceneNames::kGameSceneNewMap, kGameSceneNewMapLayout}}) {
    const std::string path = file;
    // The function runs later, when the scene is entered, long after this loop has ended. Path and
    // callback are therefore captured by value; a reference would dangle.
    world.RegisterScene(scene, [path, onBuilt](World& w) {
      const engine::Resources& resources = ContentResources(w);
      // The layout is read from its file again on each build, so edits show on the next load. It
      // is a temporary that dies at the end of this statement: what BuildArena makes must copy
      // what it needs and not keep references into it.
      const ArenaObjects objects = BuildArena(w, ArenaLayout::Load(resources, path), resources);
      // An empty callback is allowed; calling it without this test would throw
      // std::bad_function_call.
      if (onBuilt) onBuilt(w, objects);
    });
  }
}

}  // namespace content

namespace content {

// The template holds a recipe and no objects: the function adds a rectangle and a label to the
// root it is given. Centring both ways keeps the number in the middle of its 120 by 80 box when it
// goes from two digits to one.
engine::ObjectTemplate PickupCooldownTextTemplate() {
  return engine::ObjectTemplate("Pickup Countdown", [](engine::GameObject& root) {
    auto& rect = root.AddComponent<engine::UiRect>();
    rect.SetSize(engine::Vec2(120.0f, 80.0f));
    auto& label = root.AddComponent<engine::Label>();
    label.SetFontSize(56.0f);
    label.SetBold(true);
    label.SetAlignment(engine::TextAlign::kCenter);
    label.SetVerticalAlignment(engine::TextVerticalAlign::kMiddle);
    label.SetColor(engine::Vec4(1.0f, 0.93f, 0.75f, 1.0f));
    label.SetOutline(3, engine::Vec4(0.25f, 0.08f, 0.02f, 1.0f));
    label.SetText("");
  });
}

}  // namespace content
