#pragma once
// The arena's ground as it is seen: the islands (flagstones, a scorched rim band, rocky sides, holes
// left for the pools), the bridges, the basalt beyond the rim and the obstacles' stone, all appended
// to the one static decoration mesh, which is then drawn in square cells; and the lava under and
// between them. Relies on ArenaLayout for every shape and colour, on the caller's Random for the
// stones' jitter (its draws must come in the order BuildArena makes them), and on lava_crust.h
// and lava_preview.h for the lava's crust and breathing lights.

namespace engine {
class GameObject;
class Mesh;
class Random;
class Resources;
class World;
}  // namespace engine

namespace content {

struct ArenaLayout;
struct ArenaObjects;

// Every island, then every bridge, then the rim, appended to `decoration`.
void AddGroundMeshes(engine::Mesh& decoration, const ArenaLayout& layout, engine::Random& random);
// The pillars' and rocks' stone, in the obstacles' order (their colliders are arena_colliders.h's).
void AddObstacleMeshes(engine::Mesh& decoration, const ArenaLayout& layout, engine::Random& random);
// "Static Decoration" under `root`: the finished mesh drawn in cells, so that each is culled on its
// own and lit only by the lights around it. Sets out.staticTriangles.
void AddStaticDecoration(engine::World& world, engine::GameObject& root, engine::Mesh& decoration,
                         ArenaObjects& out);

// "Lava" under `root` at the lava's level: the molten sheet, the tiles the match animates, the
// crust, the lava's lights and embers. Fills out's lava fields.
void AddLava(engine::World& world, engine::GameObject& root, const ArenaLayout& layout,
             const engine::Resources& resources, ArenaObjects& out);

}  // namespace content
