#pragma once
// Internal to the arena builder's units (arena_geometry, arena_colliders, arena_scenery): the few
// helpers more than one of them needs. Relies on ArenaLayout's shapes and on nothing else of the
// builder; placing a part uses model_parts::Place, as the models do.

#include <cmath>
#include <glm/glm.hpp>
#include <memory>

#include "content/arena_layout.h"
#include "engine/core/math.h"

namespace engine {
class GameObject;
class Material;
class Mesh;
class World;
}  // namespace engine

namespace content::arena_parts {

inline constexpr float kPi = 3.14159265f;

// A point of the floor plan at height `y`: the plan's y is the world's z.
inline engine::Vec3 Floor(engine::Vec2 p, float y = 0.0f) { return engine::Vec3(p.x, y, p.y); }

// A colour scaled by `f` and clamped to 0..1, keeping its alpha (model_parts::Shade does not clamp).
inline engine::Vec4 Shade(const engine::Vec4& c, float f) {
  return engine::Vec4(glm::clamp(engine::Vec3(c) * f, engine::Vec3(0.0f), engine::Vec3(1.0f)), c.w);
}

// The corners of an island's outline, as ArenaLayout::OnSafeFloor measures it.
inline engine::Vec2 Corner(const ArenaIsland& island, int k, float radius) {
  const float a = 2.0f * kPi * static_cast<float>(k) / static_cast<float>(island.sides);
  return island.center + engine::Vec2(std::cos(a), std::sin(a)) * radius;
}

// Half the side of a pool's square of water, and the width of the stone kerb around it: the floor
// leaves that square open and the pool's basin fills it.
inline float PoolHalf(const ArenaPool& pool) { return 5.0f * pool.scale; }
inline constexpr float kPoolKerb = 0.3f;

// A child of `parent` drawing `mesh` with `material`.
engine::GameObject& MeshObject(engine::World& world, const char* name, engine::GameObject& parent,
                               std::shared_ptr<engine::Mesh> mesh, std::shared_ptr<engine::Material> material,
                               const engine::Vec3& localPosition = engine::Vec3(0.0f));

}  // namespace content::arena_parts
