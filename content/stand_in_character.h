#pragma once
// Stand-in fire-casters: a robed figure with a hat and a staff, a blob shadow and a small flame,
// for the arena previews and the frame benchmark until the catalogue's characters take their
// place there. They walk slowly round a circle so that the picture moves as a match does.

#include "engine/core/math.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace content {

// Makes stand-in number `index` (its colour follows the index) at `position` on the floor.
engine::GameObject& MakeStandInCharacter(engine::World& world, int index, const engine::Vec3& position,
                                         engine::GameObject* parent = nullptr);

}  // namespace content
