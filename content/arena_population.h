#pragma once
// Fills an arena with the catalogue's characters, one on each spawn point with its default weapon
// in its hand (the first with the player's look, the others bots), some burning, some shielded, one
// with the avatar's aura: a match in full swing without the match's own code, for the gallery and
// the frame benchmark.

namespace engine {
class World;
}

namespace content {

struct ArenaObjects;

// Returns the number of characters placed. The catalogue comes from the world's CharacterContent.
int PopulateArena(engine::World& world, const ArenaObjects& arena);

}  // namespace content
