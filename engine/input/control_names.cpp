#include "engine/input/control_names.h"

#include <SDL_keyboard.h>

#include <iterator>

#include "engine/input/action_set.h"

namespace engine {

namespace {

// Indexed by GamepadControl.
constexpr const char* kGamepadNames[] = {
    "A",       "B",       "X",       "Y",       "Back",    "Guide",
    "Start",   "LS",      "RS",      "LB",      "RB",                  // buttons
    "D-pad ↑", "D-pad ↓", "D-pad ←", "D-pad →",                        // the pad's four
    "LT",      "RT",      "L Stick", "L Stick", "R Stick", "R Stick",  // analog
    "L Stick", "R Stick", "D-pad",                                     // two-dimensional
};
static_assert(std::size(kGamepadNames) == static_cast<size_t>(GamepadControl::kDpad) + 1);

}  // namespace

std::optional<ControlPath> BoundControl(const InputAction& action, ControlDevice device) {
  const ActionSet& set = action.Map().Set();
  for (const InputBinding* binding : action.Bindings()) {
    if (binding->control.device == device && set.MaskAdmits(*binding)) return binding->control;
  }
  return std::nullopt;
}

std::string ControlDisplayName(const ControlPath& control) {
  if (control.device == ControlDevice::kKeyboard) {
    // A table of SDL's own, which needs no video and no keyboard layout.
    return SDL_GetScancodeName(static_cast<SDL_Scancode>(control.key));
  }
  return kGamepadNames[static_cast<size_t>(control.gamepad)];
}

}  // namespace engine
