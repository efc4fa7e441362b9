#pragma once
// What the arena's physics and navigation are built from, none of it drawn: the obstacles'
// cylinders, the safe floor's single mesh, the boundary wall along the rim, the dodging bots' blocks
// and the navigation mesh. Relies on ArenaLayout for the shapes and on match_vocabulary.h for the
// layers and node names the match looks for; the obstacles' stone is drawn by arena_geometry.h.

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace content {

struct ArenaLayout;
struct ArenaObjects;

// "Obstacles" under `root`: a "Pillar" or "Rock" with its cylinder collider for each obstacle, on
// the obstacle layer.
void AddObstacles(engine::World& world, engine::GameObject& root, const ArenaLayout& layout);

// "Safe Floor" under `root`: every island and bridge as one triangle-mesh collider on the safe-floor
// layer, flat at the floor's height. Sets out.safeFloor.
void AddSafeFloor(engine::World& world, engine::GameObject& root, const ArenaLayout& layout, ArenaObjects& out);

// "Boundary" under `root`: a ring of wall boxes just beyond the rim.
void AddBoundary(engine::World& world, engine::GameObject& root, const ArenaLayout& layout);

// "Dodge Blocks" under `root`: invisible blocks just past the lava edge and around each obstacle,
// which only dodging bots' rays look for.
void AddDodgeBlocks(engine::World& world, engine::GameObject& root, const ArenaLayout& layout);

// Builds the navigation mesh from the islands and bridges, minus the obstacles. Throws
// engine::AuthoringError naming the layout's file when none can be built.
void BuildArenaNavMesh(engine::World& world, const ArenaLayout& layout);

}  // namespace content
