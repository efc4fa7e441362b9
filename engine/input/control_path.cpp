#include "engine/input/control_path.h"

#include <SDL_scancode.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <utility>

#include "engine/input/gamepad.h"

namespace engine {

namespace {

// The casts matter: tolower is undefined for negative values, which a plain char holding a
// non-ASCII byte can be. Comparing sizes first keeps "dpad" from matching "dpad/up".
bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

// ParseControlPath compares the whole text, so "leftStick" and "leftStick/x" may stand in any
// order. kGuide has no entry, so no path names it.
constexpr std::pair<std::string_view, GamepadControl> kGamepadNames[] = {
    {"buttonSouth", GamepadControl::kButtonSouth},
    {"buttonEast", GamepadControl::kButtonEast},
    {"buttonWest", GamepadControl::kButtonWest},
    {"buttonNorth", GamepadControl::kButtonNorth},
    {"select", GamepadControl::kSelect},
    {"start", GamepadControl::kStart},
    {"leftStickPress", GamepadControl::kLeftStickPress},
    {"rightStickPress", GamepadControl::kRightStickPress},
    {"leftShoulder", GamepadControl::kLeftShoulder},
    {"rightShoulder", GamepadControl::kRightShoulder},
    {"dpad/up", GamepadControl::kDpadUp},
    {"dpad/down", GamepadControl::kDpadDown},
    {"dpad/left", GamepadControl::kDpadLeft},
    {"dpad/right", GamepadControl::kDpadRight},
    {"leftTrigger", GamepadControl::kLeftTrigger},
    {"rightTrigger", GamepadControl::kRightTrigger},
    {"leftStick/x", GamepadControl::kLeftStickX},
    {"leftStick/y", GamepadControl::kLeftStickY},
    {"rightStick/x", GamepadControl::kRightStickX},
    {"rightStick/y", GamepadControl::kRightStickY},
    {"leftStick", GamepadControl::kLeftStick},
    {"rightStick", GamepadControl::kRightStick},
    {"dpad", GamepadControl::kDpad},
};

// Only names that are neither one letter or digit nor an F-number belong here; ParseKey settles
// those before it searches this table.
constexpr std::pair<std::string_view, SDL_Scancode> kKeyNames[] = {
    {"space", SDL_SCANCODE_SPACE},
    {"enter", SDL_SCANCODE_RETURN},
    {"escape", SDL_SCANCODE_ESCAPE},
    {"tab", SDL_SCANCODE_TAB},
    {"backspace", SDL_SCANCODE_BACKSPACE},
    {"delete", SDL_SCANCODE_DELETE},
    {"home", SDL_SCANCODE_HOME},
    {"end", SDL_SCANCODE_END},
    {"pageUp", SDL_SCANCODE_PAGEUP},
    {"pageDown", SDL_SCANCODE_PAGEDOWN},
    {"upArrow", SDL_SCANCODE_UP},
    {"downArrow", SDL_SCANCODE_DOWN},
    {"leftArrow", SDL_SCANCODE_LEFT},
    {"rightArrow", SDL_SCANCODE_RIGHT},
    {"leftShift", SDL_SCANCODE_LSHIFT},
    {"rightShift", SDL_SCANCODE_RSHIFT},
    {"leftCtrl", SDL_SCANCODE_LCTRL},
    {"rightCtrl", SDL_SCANCODE_RCTRL},
    {"leftAlt", SDL_SCANCODE_LALT},
    {"rightAlt", SDL_SCANCODE_RALT},
    {"numpadEnter", SDL_SCANCODE_KP_ENTER},
};

// Display names of the named keys, beside kKeyNames in the same order.
constexpr std::string_view kKeyDisplayNames[] = {
    "Space",      "Enter",       "Esc",       "Tab",        "Backspace",  "Delete",     "Home",
    "End",        "Page Up",     "Page Down", "Up Arrow",   "Down Arrow", "Left Arrow", "Right Arrow",
    "Left Shift", "Right Shift", "Left Ctrl", "Right Ctrl", "Left Alt",   "Right Alt",  "Keypad Enter",
};
static_assert(std::size(kKeyDisplayNames) == std::size(kKeyNames));

// Display names of the gamepad controls, beside kGamepadNames in the same order.
constexpr std::string_view kGamepadDisplayNames[] = {
    "A",
    "B",
    "X",
    "Y",
    "Back",
    "Start",
    "LS",
    "RS",
    "LB",
    "RB",
    "D-pad Up",
    "D-pad Down",
    "D-pad Left",
    "D-pad Right",
    "LT",
    "RT",
    "Left Stick X",
    "Left Stick Y",
    "Right Stick X",
    "Right Stick Y",
    "Left Stick",
    "Right Stick",
    "D-pad",
};
static_assert(std::size(kGamepadDisplayNames) == std::size(kGamepadNames));

// The casts rely on Key sharing SDL_Scancode's numbering. A scancode is a position on the board,
// so "a" means the key where a US layout has A, whatever the user's layout prints there.
std::optional<Key> ParseKey(std::string_view name) {
  if (name.size() == 1) {
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
    if (c >= 'a' && c <= 'z') return static_cast<Key>(SDL_SCANCODE_A + (c - 'a'));
    // SDL numbers the digit keys 1 to 9 and then 0, so 0 needs its own case; '3' gives
    // SDL_SCANCODE_1 + 2.
    if (c == '0') return static_cast<Key>(SDL_SCANCODE_0);
    if (c >= '1' && c <= '9') return static_cast<Key>(SDL_SCANCODE_1 + (c - '1'));
  }
  // A lone "f" was already taken as a letter. "f12" builds n = 1, then 1 * 10 + 2 = 12, and gives
  // SDL_SCANCODE_F1 + 11; "f0" and "f13" are refused. Returning early hides no key, since no name
  // in kKeyNames starts with f.
  if (name.size() >= 2 && name.size() <= 3 && (name[0] == 'f' || name[0] == 'F')) {
    int n = 0;
    for (char c : name.substr(1)) {
      if (c < '0' || c > '9') return std::nullopt;
      n = n * 10 + (c - '0');
    }
    if (n >= 1 && n <= 12) return static_cast<Key>(SDL_SCANCODE_F1 + (n - 1));
    return std::nullopt;
  }
  for (const auto& [text, code] : kKeyNames) {
    if (SameText(name, text)) return static_cast<Key>(code);
  }
  return std::nullopt;
}

}  // namespace

bool ControlPath::IsVector2() const {
  return device == ControlDevice::kGamepad &&
         (gamepad == GamepadControl::kLeftStick || gamepad == GamepadControl::kRightStick ||
          gamepad == GamepadControl::kDpad);
}

std::optional<ControlPath> ParseControlPath(std::string_view path) {
  if (path.empty() || path.front() != '<') return std::nullopt;
  // In "<Gamepad>/dpad/up" the first ">/" is at index 8, so the device is the 7 characters after
  // '<' and the control is "dpad/up", with its own slash kept.
  const size_t close = path.find(">/");
  if (close == std::string_view::npos) return std::nullopt;
  const std::string_view device = path.substr(1, close - 1);
  const std::string_view control = path.substr(close + 2);
  ControlPath result;
  if (SameText(device, "Gamepad")) {
    for (const auto& [text, value] : kGamepadNames) {
      if (SameText(control, text)) {
        result.device = ControlDevice::kGamepad;
        result.gamepad = value;
        return result;
      }
    }
    return std::nullopt;
  }
  if (SameText(device, "Keyboard")) {
    const std::optional<Key> key = ParseKey(control);
    if (!key) return std::nullopt;
    result.device = ControlDevice::kKeyboard;
    result.key = *key;
    return result;
  }
  return std::nullopt;
}

std::string ControlPathText(const ControlPath& control) {
  if (control.device == ControlDevice::kGamepad) {
    for (const auto& [text, value] : kGamepadNames) {
      if (value == control.gamepad) return "<Gamepad>/" + std::string(text);
    }
    return "";
  }
  const int code = static_cast<int>(control.key);
  if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) {
    return "<Keyboard>/" + std::string(1, static_cast<char>('a' + (code - SDL_SCANCODE_A)));
  }
  if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9) {
    return "<Keyboard>/" + std::string(1, static_cast<char>('1' + (code - SDL_SCANCODE_1)));
  }
  if (code == SDL_SCANCODE_0) return "<Keyboard>/0";
  if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12) {
    return "<Keyboard>/f" + std::to_string(code - SDL_SCANCODE_F1 + 1);
  }
  for (const auto& [text, value] : kKeyNames) {
    if (value == code) return "<Keyboard>/" + std::string(text);
  }
  return "";
}

std::string ControlDisplayName(const ControlPath& control) {
  if (control.device == ControlDevice::kGamepad) {
    for (size_t i = 0; i < std::size(kGamepadNames); ++i) {
      if (kGamepadNames[i].second == control.gamepad) return std::string(kGamepadDisplayNames[i]);
    }
    return "";
  }
  for (size_t i = 0; i < std::size(kKeyNames); ++i) {
    if (kKeyNames[i].second == static_cast<int>(control.key)) return std::string(kKeyDisplayNames[i]);
  }
  // Letters, digits and function keys: the path's own name, as the keycap prints it.
  std::string name = ControlPathText(control);
  if (name.empty()) return "";
  name.erase(0, std::string_view("<Keyboard>/").size());
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

const std::vector<Key>& NameableKeys() {
  static const std::vector<Key> keys = [] {
    std::vector<Key> out;
    for (int code = SDL_SCANCODE_A; code <= SDL_SCANCODE_0; ++code) out.push_back(static_cast<Key>(code));
    for (const auto& [text, code] : kKeyNames) out.push_back(static_cast<Key>(code));
    for (int code = SDL_SCANCODE_F1; code <= SDL_SCANCODE_F12; ++code) out.push_back(static_cast<Key>(code));
    return out;
  }();
  return keys;
}

// ---------------------------------------------------------------------------------------------
// GamepadState

Vec2 GamepadState::Read(GamepadControl control) const {
  const int index = static_cast<int>(control);
  // Buttons come first in GamepadControl, so a button's enum value is also its slot in the array;
  // reordering the enum would break this.
  if (index < kGamepadButtonCount) return Vec2(buttons[static_cast<size_t>(index)] ? 1.0f : 0.0f, 0.0f);
  switch (control) {
    case GamepadControl::kLeftTrigger:
      return Vec2(leftTrigger, 0.0f);
    case GamepadControl::kRightTrigger:
      return Vec2(rightTrigger, 0.0f);
    case GamepadControl::kLeftStickX:
      return Vec2(leftStick.x, 0.0f);
    case GamepadControl::kLeftStickY:
      return Vec2(leftStick.y, 0.0f);
    case GamepadControl::kRightStickX:
      return Vec2(rightStick.x, 0.0f);
    case GamepadControl::kRightStickY:
      return Vec2(rightStick.y, 0.0f);
    case GamepadControl::kLeftStick:
      return leftStick;
    case GamepadControl::kRightStick:
      return rightStick;
    case GamepadControl::kDpad: {
      // Opposite directions held together cancel to 0. Right and up together give (1, 1), of
      // length about 1.41: the pad's diagonals are not normalised.
      const auto b = [this](GamepadControl c) { return buttons[static_cast<size_t>(c)] ? 1.0f : 0.0f; };
      return Vec2(b(GamepadControl::kDpadRight) - b(GamepadControl::kDpadLeft),
                  b(GamepadControl::kDpadUp) - b(GamepadControl::kDpadDown));
    }
    default:
      return Vec2(0.0f);
  }
}

void GamepadState::SetButton(GamepadControl button, bool pressed) {
  const int index = static_cast<int>(button);
  // kLeftTrigger has index 15, one past the last of the 15 slots, so this test also keeps the
  // write inside the array.
  if (index < kGamepadButtonCount) buttons[static_cast<size_t>(index)] = pressed;
}

Vec2 GamepadState::ApplyStickDeadZone(Vec2 raw) {
  const float length = glm::length(raw);
  if (!(length >= kStickDeadZoneMin)) return Vec2(0.0f);  // also catches not-a-number
  // A raw (0.525, 0) gives (0.525 - 0.125) / 0.8 = 0.5. The cap holds corners to the unit circle:
  // (1, 1) has length 1.41 and comes out as about (0.71, 0.71).
  const float scaled = std::min((length - kStickDeadZoneMin) / (kStickDeadZoneMax - kStickDeadZoneMin), 1.0f);
  // Scaling the whole vector keeps the stick's direction. The length is at least kStickDeadZoneMin
  // here, so the division cannot be by zero.
  return raw * (scaled / length);
}

// This default looks only at the device kind and ignores ids, so listing one gamepad admits them
// all. An empty list reads as zero.
Vec2 ControlReader::ReadControlOn(const ControlPath& control, const std::vector<InputDevice>& devices) const {
  for (const InputDevice& device : devices) {
    if (device.kind == control.device) return ReadControl(control);
  }
  return Vec2(0.0f);
}

}  // namespace engine
