#pragma once
// Control paths: how action bindings name the controls of a device, e.g. "<Gamepad>/rightTrigger",
// "<Gamepad>/leftStick", "<Gamepad>/dpad/up" or "<Keyboard>/space". Device and control names
// compare without regard to case.
//
// Gamepad controls (any connected gamepad; where several are, the one pushed furthest counts):
//   buttonSouth buttonEast buttonWest buttonNorth leftShoulder rightShoulder leftStickPress
//   rightStickPress start select                      buttons, 0 or 1
//   leftTrigger rightTrigger                          0 to 1
//   leftStick rightStick                              2D, each axis -1 to 1, y up, after a dead zone
//   leftStick/x leftStick/y rightStick/x rightStick/y one axis of a stick, -1 to 1
//   dpad                                              2D from the four pad buttons
//   dpad/up dpad/down dpad/left dpad/right            buttons
// Keyboard controls (keys by position, read from the InputSystem), 0 or 1:
//   a to z, 0 to 9, space enter escape tab backspace delete home end pageUp pageDown upArrow
//   downArrow leftArrow rightArrow leftShift rightShift leftCtrl rightCtrl leftAlt rightAlt
//   numpadEnter f1 to f12

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/input/input_system.h"

namespace engine {

enum class ControlDevice : uint8_t { kGamepad, kKeyboard };

enum class GamepadControl : uint8_t {
  // Buttons, in the order of SDL's game-controller buttons.
  kButtonSouth,
  kButtonEast,
  kButtonWest,
  kButtonNorth,
  kSelect,
  kGuide,
  kStart,
  kLeftStickPress,
  kRightStickPress,
  kLeftShoulder,
  kRightShoulder,
  kDpadUp,
  kDpadDown,
  kDpadLeft,
  kDpadRight,
  // Analog controls.
  kLeftTrigger,
  kRightTrigger,
  kLeftStickX,
  kLeftStickY,
  kRightStickX,
  kRightStickY,
  // Two-dimensional controls.
  kLeftStick,
  kRightStick,
  kDpad,
};
inline constexpr int kGamepadButtonCount = static_cast<int>(GamepadControl::kDpadRight) + 1;

struct ControlPath {
  ControlDevice device = ControlDevice::kGamepad;
  GamepadControl gamepad = GamepadControl::kButtonSouth;  // device kGamepad
  Key key = Key::kUnknown;                                // device kKeyboard

  // The control gives a 2D value (sticks, the dpad); the others give one number.
  bool IsVector2() const;
  friend bool operator==(const ControlPath&, const ControlPath&) = default;
};

// The control a path names, or none for a path this engine does not know.
std::optional<ControlPath> ParseControlPath(std::string_view path);
// The path of a control as a description writes it ("<Keyboard>/space", "<Gamepad>/buttonSouth"):
// ParseControlPath gives the control back. A key no path can name gives "".
std::string ControlPathText(const ControlPath& control);
// A short English name for showing the control to the player: "W", "Space", "Up Arrow", "Esc";
// gamepad buttons by the common layout's letters and names ("A" for buttonSouth, "RT", "Start",
// "Left Stick", "D-pad Up"). Key names stay English in every language, as on the keycaps.
std::string ControlDisplayName(const ControlPath& control);
// Every key that a control path can name, in the order of the list above.
const std::vector<Key>& NameableKeys();

// One device an action set may be limited to: the keyboard, or one gamepad by its id (the
// InputActionSystem gives SDL's instance ids to real gamepads and kVirtualGamepadId to its own).
struct InputDevice {
  static constexpr int32_t kVirtualGamepadId = -1;
  ControlDevice kind = ControlDevice::kGamepad;
  int32_t id = 0;  // 0 for the keyboard
  friend bool operator==(const InputDevice&, const InputDevice&) = default;
};

// Where action bindings read their controls: the InputActionSystem over the real gamepads and
// keys, or anything a test sets values on.
class ControlReader {
 public:
  virtual ~ControlReader() = default;
  // The control's value now: one-number controls in x (y is 0), 2D controls in x and y.
  virtual Vec2 ReadControl(const ControlPath& control) const = 0;
  // The same, read on the listed devices only. A reader that cannot tell its gamepads apart reads
  // the control as usual when any device of its kind is listed, and as zero otherwise.
  virtual Vec2 ReadControlOn(const ControlPath& control, const std::vector<InputDevice>& devices) const;
};

}  // namespace engine
