#pragma once
// The lava's crust: plates of cooled rock afloat on the molten tiles, with cracks between them.
//
// The tiles (sprites the match's LavaTileManager colours and lifts by up to 0.2) glow through the
// cracks; the plates sit between 0.16 (rim) and 0.24 (middle) above the tiles' rest height, so a
// tile near the top of its pulse floods over the plates' edges and a cool one sinks back under
// them: the pulse near the centre reads as heat rolling through the crust. Within about a unit of
// an island or bridge there are no plates, and a ring of glow lies along the shore.
//
// Everything here is static geometry, built once and drawn in square cells.

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace content {

struct ArenaLayout;

// Builds the crust and the shore glow under `lava` (whose origin is the tiles' rest height);
// returns the number of crust plates.
int BuildLavaCrust(engine::World& world, engine::GameObject& lava, const ArenaLayout& layout);

}  // namespace content
