#include "content/lava_crust.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "content/arena_layout.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sprite.h"

namespace content {

namespace {

using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

constexpr float kPi = 3.14159265f;
constexpr float kPlateSpacing = 1.3f;
constexpr float kRimHeight = 0.16f;
constexpr float kTopHeight = 0.24f;
// No plate comes nearer the floor's outline than this: the molten shore.
constexpr float kShoreGap = 0.3f;
constexpr float kCell = 8.0f;
constexpr float kGlowSpacing = 1.3f;
constexpr float kGlowSize = 1.9f;

// Distance from the floor's outline (negative on the floor), near enough for placing plates.
float ShoreDistance(const ArenaLayout& layout, Vec2 p) {
  float d = 1e9f;
  for (const ArenaIsland& island : layout.islands)
    d = std::min(d, glm::length(p - island.center) - island.radius);
  for (const ArenaBridge& b : layout.bridges) {
    const Vec2 ab = b.to - b.from;
    const float t = std::clamp(glm::dot(p - b.from, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.0f, 1.0f);
    d = std::min(d, glm::length(p - (b.from + ab * t)) - 0.5f * b.width);
  }
  return d;
}

// A triangle facing up.
void UpTri(engine::Mesh& mesh, Vec3 a, Vec3 b, Vec3 c, const Vec4& colour) {
  if (glm::cross(b - a, c - a).y < 0.0f) std::swap(b, c);
  mesh.AddFlatTriangle(a, b, c, colour);
}

// One low, many-sided pyramid of crust: a dark top with a warmer, lower rim facet per side.
void AddPlate(engine::Mesh& mesh, engine::Random& random, Vec2 centre, float radius, float shore) {
  const int sides = random.IntInclusive(5, 6);
  const float turn = random.Range(0.0f, 2.0f * kPi);
  const float shade = random.Range(0.8f, 1.2f);
  // Plates near the shore are thinner and hotter.
  const float heat = std::clamp(1.0f - (shore - kShoreGap) / 2.0f, 0.0f, 1.0f);
  const Vec4 top(Vec3(0.16f, 0.075f, 0.06f) * shade + Vec3(0.12f, 0.03f, 0.0f) * heat, 1.0f);
  const Vec4 rim(Vec3(0.36f, 0.11f, 0.05f) * shade + Vec3(0.25f, 0.07f, 0.0f) * heat, 1.0f);
  const Vec3 peak(centre.x, kTopHeight - 0.02f * heat, centre.y);
  std::vector<Vec3> outer, inner;
  for (int k = 0; k < sides; ++k) {
    const float a =
        turn + 2.0f * kPi * (static_cast<float>(k) + random.Range(-0.25f, 0.25f)) / static_cast<float>(sides);
    const float r = radius * random.Range(0.85f, 1.06f);
    const Vec2 d(std::cos(a), std::sin(a));
    outer.emplace_back(centre.x + d.x * r, kRimHeight, centre.y + d.y * r);
    inner.emplace_back(centre.x + d.x * r * 0.72f, kTopHeight - 0.015f, centre.y + d.y * r * 0.72f);
  }
  for (int k = 0; k < sides; ++k) {
    const int n = (k + 1) % sides;
    // Unlit, so the facets carry their own light: from the top of the screen and a little left.
    const Vec3 side = glm::normalize((outer[k] + outer[n]) * 0.5f - peak);
    const float lit = 0.72f + 0.28f * glm::dot(Vec2(side.x, side.z), glm::normalize(Vec2(-0.45f, 0.9f)));
    UpTri(mesh, inner[k], peak, inner[n], top * (0.85f + 0.15f * lit));
    UpTri(mesh, outer[k], inner[k], inner[n], rim * lit);
    UpTri(mesh, outer[k], inner[n], outer[n], rim * (lit * 0.9f));
  }
}

}  // namespace

int BuildLavaCrust(engine::World& world, engine::GameObject& lava, const ArenaLayout& layout) {
  engine::Random random(layout.seed * 31u + 7u);
  engine::Mesh crust("Lava Crust");
  int plates = 0;
  const int n = static_cast<int>(std::ceil((layout.rimRadius + 1.0f) / kPlateSpacing));
  for (int j = -n; j < n; ++j) {
    for (int i = -n; i < n; ++i) {
      const Vec2 jitter(random.Range(-0.28f, 0.28f), random.Range(-0.28f, 0.28f));
      const Vec2 centre =
          (Vec2(static_cast<float>(i), static_cast<float>(j)) + Vec2(0.5f) + jitter) * kPlateSpacing;
      const bool open = random.Value() < 0.04f;  // a pool of open lava
      const float shore = ShoreDistance(layout, centre);
      const float radius = std::min(0.5f * kPlateSpacing * random.Range(0.95f, 1.1f), shore - kShoreGap);
      // Under the rim's wall the lava ends.
      if (open || radius < 0.18f || glm::length(centre) + radius > layout.rimRadius + 0.5f) continue;
      AddPlate(crust, random, centre, radius, shore);
      ++plates;
    }
  }
  crust.MarkChanged();
  engine::GameObject& root = world.CreateObject("Lava Crust", &lava);
  // Unlit: the lava's lights would otherwise warm the crust into the colour of the cracks.
  const auto rock = engine::Material::Unlit(Vec4(1.0f));
  for (auto& cell : engine::SplitIntoCells(crust, kCell)) {
    world.CreateObject(cell->Name(), &root).AddComponent<engine::MeshRenderer>(cell, rock);
  }

  // The shore's glow: soft additive spots along every island's outline and both edges of every
  // bridge, drawn over the tiles.
  engine::GameObject& shore = world.CreateObject("Shore Glow", &lava);
  auto spot = [&](Vec2 at) {
    engine::GameObject& o = world.CreateObject("Glow", &shore);
    o.transform.SetLocalPosition(Vec3(at.x, 0.25f, at.y));
    o.transform.SetLocalEulerAngles(Vec3(90, 0, 0));
    auto& sprite = o.AddComponent<engine::Sprite>(engine::SpriteShape::kSoftRound, Vec2(kGlowSize),
                                                  Vec4(1.0f, 0.45f, 0.1f, 0.26f));
    sprite.blend = engine::SpriteBlend::kAdditive;
    sprite.sortingOrder = -5;
  };
  for (const ArenaIsland& island : layout.islands) {
    const int steps = static_cast<int>(std::ceil(2.0f * kPi * island.radius / kGlowSpacing));
    for (int k = 0; k < steps; ++k) {
      const float a = 2.0f * kPi * static_cast<float>(k) / static_cast<float>(steps);
      const Vec2 at = island.center + Vec2(std::cos(a), std::sin(a)) * (island.radius + 0.2f);
      if (ShoreDistance(layout, at) > 0.1f) spot(at);  // not where a bridge meets the island
    }
  }
  for (const ArenaBridge& b : layout.bridges) {
    const Vec2 along = b.to - b.from;
    const Vec2 side = glm::normalize(Vec2(-along.y, along.x)) * (0.5f * b.width + 0.2f);
    const int steps = static_cast<int>(std::ceil(glm::length(along) / kGlowSpacing));
    for (int k = 0; k <= steps; ++k) {
      const Vec2 mid = b.from + along * (static_cast<float>(k) / static_cast<float>(steps));
      for (const Vec2 at : {mid + side, mid - side}) {
        if (ShoreDistance(layout, at) > 0.1f) spot(at);  // over the lava, not on an island
      }
    }
  }
  return plates;
}

}  // namespace content
