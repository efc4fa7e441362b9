#pragma once
// The joystick of the match HUD: a round base on the lower left with its knob, and the Joystick
// component steering the player's character from it.

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace content {

// Makes the joystick under the HUD group (a canvas element); returns its object. The knob is a
// child centred on the base, which the Joystick moves up to Joystick::kKnobTravel units out.
engine::GameObject& BuildJoystick(engine::World& world, engine::GameObject& hudGroup);

}  // namespace content
