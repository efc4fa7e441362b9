#pragma once
// GamepadState: one gamepad as action bindings see it. Sticks are -1 to 1 per axis with y up (SDL
// reports y down; the InputActionSystem turns it) after a radial dead zone, triggers 0 to 1.

#include <array>

#include "engine/core/math.h"
#include "engine/input/control_path.h"

namespace engine {

struct GamepadState {
  // A stick pushed less than this reads as centred, one pushed past kStickDeadZoneMax as fully
  // out; in between the magnitude is rescaled so that the range stays continuous.
  static constexpr float kStickDeadZoneMin = 0.125f;
  static constexpr float kStickDeadZoneMax = 0.925f;

  std::array<bool, kGamepadButtonCount> buttons{};
  Vec2 leftStick{0.0f};
  Vec2 rightStick{0.0f};
  float leftTrigger = 0.0f;
  float rightTrigger = 0.0f;

  // The value of one control; see ControlReader::ReadControl.
  Vec2 Read(GamepadControl control) const;
  // Presses or releases a button control (kButtonSouth to kDpadRight); others are ignored.
  void SetButton(GamepadControl button, bool pressed);
  void Clear() { *this = GamepadState(); }

  // A raw stick position (each axis -1 to 1) after the dead zone.
  static Vec2 ApplyStickDeadZone(Vec2 raw);
};

}  // namespace engine
