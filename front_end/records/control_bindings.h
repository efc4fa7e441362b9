#pragma once
// ControlBindings: the controls a player may rebind, and how the desktop settings' rebindings
// reach the input actions. Each rebindable control is one row of the Controls window: an id (the
// stored name, "Fireball"), its label's language key, and the action that its key and its gamepad
// control drive. The actions keep their ids and their default bindings from their descriptions in
// assets/Input/; a rebinding replaces the action's first binding on that device (see
// engine/input/action_set.h, "Rebinding"):
//
//   id          keys (KeyboardControls, HudControls)   gamepad (PlayerControls, HudControls)
//   Move        -                                      Default/Move (the left stick; 2D)
//   MoveUp ...  Keyboard/MoveUp ... (W, A, S, D)       -
//   Fireball    Keyboard/Fireball (Space)              Default/Fireball (RT)
//   Talent1..3  Keyboard/Talent1..3 (1, 2, 3)          Default/Talent1..3 (X, A, B)
//   AutoPick    Hud/AutoPick (4)                       Hud/AutoPick (Y)
//   Pause       Hud/Pause (Esc)                        Hud/Pause (Start)

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/action_set.h"

namespace engine {
class World;
}

class DesktopSettings;

// Where one device's control of a rebindable control lives.
struct ControlAction {
  const char* set = nullptr;       // the action set's name; nullptr when the device has none
  const char* resource = nullptr;  // its packaged description
  const char* action = nullptr;    // "Map/Action"
  bool Exists() const { return set != nullptr; }
};

struct RebindableControl {
  const char* id;
  const char* labelKey;
  ControlAction keyboard;
  ControlAction gamepad;
  bool gamepadVector2;  // the pad's control is a stick or the d-pad

  const ControlAction& On(engine::ControlDevice device) const {
    return device == engine::ControlDevice::kKeyboard ? keyboard : gamepad;
  }
};

class ControlBindings {
 public:
  // The rows, in the order the Controls window shows them.
  static const std::vector<RebindableControl>& Controls();
  static const RebindableControl* Find(std::string_view id);
  // The packaged descriptions the rows name, each once.
  static std::vector<const char*> Resources();

  // Whether `path` may be stored as the rebinding of control `id` on `device`: a known row with an
  // action on that device, and a control of that device giving the row's kind of value.
  static bool Fits(std::string_view id, engine::ControlDevice device, std::string_view path);

  // The settings' rebindings as the input actions take them.
  static std::vector<engine::BindingOverride> Overrides(const DesktopSettings& settings);
  // Hands them to the world's InputActionSystem: every connected set takes them at once, and
  // every set connected later at its connection.
  static void Apply(engine::World& world, const DesktopSettings& settings);

  // The map of `settings` that holds `device`'s rebindings.
  static std::map<std::string, std::string>& Of(DesktopSettings& settings, engine::ControlDevice device);
  static const std::map<std::string, std::string>& Of(const DesktopSettings& settings,
                                                      engine::ControlDevice device);
};
