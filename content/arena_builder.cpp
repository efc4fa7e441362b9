#include "content/arena_builder.h"

#include <array>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <stdexcept>

#include "content/effect_library.h"
#include "content/effect_templates.h"
#include "content/lava_preview.h"
#include "content/lava_crust.h"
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

Vec3 Floor(Vec2 p, float y = 0.0f) { return Vec3(p.x, y, p.y); }

engine::Mat4 Place(const Vec3& position, const Vec3& euler = Vec3(0.0f), const Vec3& scale = Vec3(1.0f)) {
  return glm::translate(engine::Mat4(1.0f), position) * glm::mat4_cast(engine::QuatFromEuler(euler)) *
         glm::scale(engine::Mat4(1.0f), scale);
}

Vec4 Shade(const Vec4& c, float f) { return Vec4(glm::clamp(Vec3(c) * f, Vec3(0.0f), Vec3(1.0f)), c.w); }

// A flat triangle whose front faces `outward` (winding is fixed up as needed).
void Tri(Mesh& mesh, Vec3 a, Vec3 b, Vec3 c, const Vec4& color, const Vec3& outward) {
  if (glm::dot(glm::cross(b - a, c - a), outward) < 0.0f) std::swap(b, c);
  mesh.AddFlatTriangle(a, b, c, color);
}
void Quad(Mesh& mesh, Vec3 a, Vec3 b, Vec3 c, Vec3 d, const Vec4& color, const Vec3& outward) {
  Tri(mesh, a, b, c, color, outward);
  Tri(mesh, a, c, d, color, outward);
}

// The corners of an island's outline, as ArenaLayout::OnSafeFloor measures it.
Vec2 Corner(const ArenaIsland& island, int k, float radius) {
  const float a = 2.0f * kPi * static_cast<float>(k) / static_cast<float>(island.sides);
  return island.center + Vec2(std::cos(a), std::sin(a)) * radius;
}

// --- static meshes ----------------------------------------------------------------------------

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
    Tri(mesh, Floor(island.center), Floor(a), Floor(b), bed, up);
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
        mesh.Append(*Primitives::Cone(0.18f * s, (0.9f - 0.2f * std::abs(static_cast<float>(i) - 1.0f)) * s, 5),
                    Place(p + Vec3(0, 0.35f * s, 0), Vec3(tilt, d.yaw + 120.0f * static_cast<float>(i), tilt * 0.5f)),
                    Vec4(0.95f, 0.45f, 0.2f, 1.0f));
      }
      break;
    case DecorationKind::kBrazier:
      mesh.Append(*Primitives::Cylinder(0.18f * s, 0.8f * s, 6), Place(p + Vec3(0, 0.4f * s, 0)), Vec4(0.25f, 0.22f, 0.24f, 1));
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

// --- physics -----------------------------------------------------------------------------------

// The safe floor as one mesh: every island and bridge, repeated at a few heights so that a probe
// sphere of 0.15 units or more touches it wherever its centre is from 0.1 below to 0.6 above the
// floor (the sheets are 0.25 apart).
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
  std::vector<Vec3> vertices;
  std::vector<int> triangles;
  for (float y : {-0.1f, 0.15f, 0.4f, 0.6f}) {
    for (const Vec3& v : flat) {
      triangles.push_back(static_cast<int>(vertices.size()));
      vertices.push_back(v + Vec3(0, y, 0));
    }
  }
  GameObject& floor = world.CreateObject(ArenaNodes::kSafeFloor, &root);
  floor.SetLayer(Layers::kSafeFloor);
  floor.AddComponent<engine::MeshCollider>(std::move(vertices), std::move(triangles));
  out.safeFloor = &floor;
}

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

// --- effects -----------------------------------------------------------------------------------

}  // namespace

std::map<std::string, engine::ParticleSystemDefinition> LoadEffect(const engine::Resources& resources,
                                                                   const std::string& path) {
  const auto text = resources.LoadText(path);
  if (!text) throw engine::AuthoringError(path, "", "cannot be read from " + resources.AssetsDir());
  auto parsed = engine::ParseParticleSystemDefinitions(*text, path);
  if (!parsed.Ok()) {
    const bool named = parsed.error.starts_with(path + ": ");
    throw engine::AuthoringError(path, "", named ? parsed.error.substr(path.size() + 2) : parsed.error);
  }
  return std::move(parsed.definitions);
}

// An effect's systems as children of `parent`, pointing up; returns the first.
engine::ParticleSystem* AddEffect(World& world, GameObject& parent, const std::string& name,
                                  const std::map<std::string, engine::ParticleSystemDefinition>& systems,
                                  const Vec3& localPosition) {
  engine::ParticleSystem* first = nullptr;
  GameObject& effect = world.CreateObject(name, &parent);
  effect.transform.SetLocalPosition(localPosition);
  effect.transform.SetLocalEulerAngles(Vec3(-90, 0, 0));  // cones and boxes emit along +z: up
  for (const auto& [key, definition] : systems) {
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
  void OnFrame() override {
    const float t = Now();
    Object().transform.SetLocalPosition(Vec3(0, 1.05f + 0.12f * std::sin(t * 2.4f), 0));
    Object().transform.SetLocalEulerAngles(Vec3(0, std::fmod(t * 70.0f, 360.0f), 0));
  }
};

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
  effectObject.transform.SetLocalScale(Vec3(layout.trap.radius / 1.5f));  // the effect is made for radius 1.5
  out.trapParticleSystem = effectObject.GetComponent<engine::ParticleSystem>();
  if (!out.trapParticleSystem)
    throw engine::AuthoringError(layout.file, "trap.effect", "'" + layout.trap.effect + "' has no particle system on its root");

  GameObject& container = world.CreateObject(ArenaNodes::kTrapContainer, &trap);
  out.trapContainer = &container;
  const auto spike = Primitives::Cone(0.28f, 1.3f, 6);
  const auto flame = Material::Unlit(Vec4(1.0f, 0.55f, 0.15f, 1.0f));
  for (int i = 0; i < layout.trap.vents; ++i) {
    const Vec2 at = i == 0 ? Vec2(0.0f)
                           : Vec2(std::cos(2.0f * kPi * static_cast<float>(i) / static_cast<float>(layout.trap.vents - 1)),
                                  std::sin(2.0f * kPi * static_cast<float>(i) / static_cast<float>(layout.trap.vents - 1))) *
                                 layout.trap.radius;
    decoration.Append(*Primitives::Cylinder(0.32f, 0.08f, 6), Place(Floor(layout.trap.position + at, 0.08f)),
                      Vec4(0.1f, 0.05f, 0.04f, 1));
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
  lava.transform.SetPosition(Vec3(0, layout.lava.level, 0));
  // The molten sheet under the tiles: it shows through the cracks between them.
  auto sheet = Material::Unlit(layout.lava.glowColor);
  sheet->renderQueue = 1;  // after the islands: only what shows between them is shaded
  const float size = 2.0f * layout.rimRadius + 4.0f;
  MeshObject(world, "Molten Sheet", lava, Primitives::Grid(size, size, 4), sheet, Vec3(0, -0.08f, 0));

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

void AddCameras(World& world, const ArenaLayout& layout, ArenaObjects& out) {
  GameObject& cameraObject = world.CreateObject(ArenaNodes::kMainCamera);
  const Vec3 offset = MatchCamera::Offset();
  cameraObject.transform.SetPosition(Floor(layout.spawnPoints.front()) + offset);
  const float pitch = std::atan2(offset.y, -offset.z) * engine::kRadToDeg;
  cameraObject.transform.SetEulerAngles(Vec3(pitch, 0, 0));
  auto& camera = cameraObject.AddComponent<engine::Camera>();
  camera.fieldOfView = MatchCamera::kFieldOfView;
  camera.nearClip = 1.0f;
  camera.farClip = 120.0f;
  camera.isMain = true;
  camera.clearColor = Vec4(0.08f, 0.05f, 0.05f, 1.0f);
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
  overObject.transform.SetPosition(layout.gameOver.modelPosition + Vec3(0, 1.4f, -4.6f));
  overObject.transform.SetEulerAngles(Vec3(8, 0, 0));
  auto& over = overObject.AddComponent<engine::Camera>();
  over.fieldOfView = 30.0f;
  over.nearClip = 0.5f;
  over.farClip = 20.0f;
  over.depth = 1.0f;
  over.clearFlags = engine::ClearFlags::kDepthOnly;
  over.cullingMask = engine::LayerBit(Layers::kGameOverModel);
  over.viewport = engine::ViewportRect{layout.gameOver.x, layout.gameOver.y, layout.gameOver.width, layout.gameOver.height};
  out.gameOverCamera = &overObject;
}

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
  return source;
}

}  // namespace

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
  engine::Random random(layout.seed);

  AddCameras(world, layout, out);
  GameObject& root = world.CreateObject("Arena");
  out.root = &root;

  GameObject& spawns = world.CreateObject(ArenaNodes::kSpawnPoints, &root);
  for (size_t i = 0; i < layout.spawnPoints.size(); ++i) {
    GameObject& p = world.CreateObject("Spawn Point " + engine::IntToText(static_cast<int64_t>(i)), &spawns);
    p.transform.SetPosition(Floor(layout.spawnPoints[i]));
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
    obstacle.transform.SetPosition(Floor(o.position, o.height * 0.5f));
    obstacle.AddComponent<engine::CylinderCollider>(o.radius, o.height);
    AddObstacle(*decoration, layout, o, random);
  }
  const auto brazierFire = LoadEffect(resources, "Arenas/brazier_fire.json");
  for (const ArenaDecoration& d : layout.decoration) {
    AddDecoration(*decoration, layout, d, random);
    if (d.kind == DecorationKind::kBrazier)
      AddEffect(world, root, "Brazier Fire", brazierFire, Floor(d.position, 1.05f * d.scale));
  }
  AddTrap(world, root, *decoration, layout, resources, out);
  AddPickup(world, root, *decoration, layout, out);

  decoration->MarkChanged();
  out.staticTriangles = static_cast<int>(decoration->TriangleCount());
  // Drawn in cells, so that each is culled on its own and lit only by the lights around it.
  GameObject& decorationRoot = world.CreateObject("Static Decoration", &root);
  const auto stone = Material::Lit(Vec4(1.0f));
  for (auto& cell : engine::SplitIntoCells(*decoration, kDecorationCell)) {
    MeshObject(world, cell->Name().c_str(), decorationRoot, cell, stone);
  }

  AddLava(world, root, layout, resources, out);
  AddSafeFloor(world, root, layout, out);
  AddBoundary(world, root, layout);
  AddDodgeBlocks(world, root, layout);

  if (!world.System<engine::Navigation>().BuildNavMesh(NavSource(layout)))
    throw engine::AuthoringError(layout.file, "safeFloor", "no navigation mesh could be built from it");
  engine::log::Info("arena " + layout.scene + ": " + engine::IntToText(static_cast<int64_t>(out.lavaTiles.size())) +
                    " lava tiles, " + engine::IntToText(out.crustPlates) + " crust plates, " +
                    engine::IntToText(out.staticTriangles) + " static triangles");
  return out;
}

void RegisterArenaScenes(World& world, std::function<void(World&, const ArenaObjects&)> onBuilt) {
  for (const auto& [scene, file] : {std::pair{SceneNames::kGameScene, kGameSceneLayout},
                                    std::pair{SceneNames::kGameSceneNewMap, kGameSceneNewMapLayout}}) {
    const std::string path = file;
    world.RegisterScene(scene, [path, onBuilt](World& w) {
      const engine::Resources& resources = ContentResources(w);
      const ArenaObjects objects = BuildArena(w, ArenaLayout::Load(resources, path), resources);
      if (onBuilt) onBuilt(w, objects);
    });
  }
}

}  // namespace content

namespace content {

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
