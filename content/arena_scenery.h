#pragma once
// What stands on the arena's ground: the props (boulders, crystals, braziers with their fire,
// bones), the trap and the pick-up, whose fixed stone goes into the static decoration mesh, and
// the "Scenery" that only looks (pools of water over their stonework, and gliders over the lava).
// Relies on ArenaLayout for what and where, on the effect library for the trap's effect, on
// decoration/ for the pools' water, stonework merging and the gliders' loops, and on the caller's
// Random for the props (its draws must come in the order BuildArena makes them). Also defines
// PickupCooldownTextTemplate, declared in arena_builder.h.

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

// Every prop's mesh appended to `decoration`, in the layout's order, and a "Brazier Fire" effect
// under `root` on each brazier.
void AddProps(engine::World& world, engine::GameObject& root, engine::Mesh& decoration, const ArenaLayout& layout,
              const engine::Resources& resources, engine::Random& random);

// "Trap" under `root`: its grate and vent bases in `decoration`, its looping effect, and the
// kill-layer vents and light in "Trap Container". Fills out's trap fields; throws
// engine::AuthoringError when the effect has no particle system on its root.
void AddTrap(engine::World& world, engine::GameObject& root, engine::Mesh& decoration, const ArenaLayout& layout,
             const engine::Resources& resources, ArenaObjects& out);

// "Avatar Powerup" under `root`: the trigger sphere, its dais in `decoration`, and the active and
// dormant crystals. Fills out's pick-up fields.
void AddPickup(engine::World& world, engine::GameObject& root, engine::Mesh& decoration, const ArenaLayout& layout,
               ArenaObjects& out);

// "Scenery" under `root`: the pools, and the gliders where something draws. Draws from a Random of
// its own, seeded from the layout's seed.
void AddScenery(engine::World& world, engine::GameObject& root, const ArenaLayout& layout);

}  // namespace content
