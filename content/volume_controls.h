#pragma once
// The music and sound-effect volume controls of the menu's settings panel and the match's pause
// panel: a round "-" button, the volume as text ("70 %") and a round "+" button in one row, each
// button a plain engine button that the mouse, the keyboard focus and the gamepad reach.

#include "engine/ui/ui_factory.h"
#include "front_end/menu/volume_control.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace content {

// Makes the control under `parent` at `placement`; the buttons are squares of the row's height at
// its two ends and the text fills the space between.
VolumeControl& CreateVolumeControl(engine::World& world, engine::GameObject& parent,
                                   VolumeControl::Channel channel, const engine::UiPlacement& placement);

}  // namespace content
