#pragma once
// The talent icons: ten small pictures drawn in code into the UI atlas, each a bright shape with
// a dark outline so that it reads over any panel at HUD size. The order is the one TalentButton's
// `sprites` expects: cooldown, damage, knockback, range, size, movement speed, multicast, bounce,
// damage over time, explosion.

#include <cstdint>
#include <vector>

#include "engine/ui/ui_sprite.h"

namespace engine {
class World;
}

namespace content {

// The icons in the world's UI atlas, drawn at the first call and shared by later ones (each arena
// load asks again).
const std::vector<engine::UiSprite>& TalentIcons(engine::World& world);

// The RGBA pixels (top row first) of icon `index` (0 to 9), for tests and tools.
std::vector<uint8_t> TalentIconPixels(int index, int sizePx);

}  // namespace content
