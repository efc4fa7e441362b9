#include "front_end/records/control_bindings.h"

#include "engine/core/world.h"
#include "engine/input/control_path.h"
#include "engine/input/input_action_system.h"
#include "front_end/records/desktop_settings.h"

namespace {

constexpr const char* kKeyboardSet = "KeyboardControls";
constexpr const char* kKeyboardResource = "Input/KeyboardControls.json";
constexpr const char* kPlayerSet = "PlayerControls";
constexpr const char* kPlayerResource = "Input/PlayerControls.json";
constexpr const char* kHudSet = "HudControls";
constexpr const char* kHudResource = "Input/HudControls.json";

ControlAction Keys(const char* action) { return {kKeyboardSet, kKeyboardResource, action}; }
ControlAction Pad(const char* action) { return {kPlayerSet, kPlayerResource, action}; }
ControlAction Hud(const char* action) { return {kHudSet, kHudResource, action}; }

}  // namespace

const std::vector<RebindableControl>& ControlBindings::Controls() {
  static const std::vector<RebindableControl> controls = {
      {"Move", "controls_move", {}, Pad("Default/Move"), true},
      {"MoveUp", "controls_move_up", Keys("Keyboard/MoveUp"), {}, false},
      {"MoveDown", "controls_move_down", Keys("Keyboard/MoveDown"), {}, false},
      {"MoveLeft", "controls_move_left", Keys("Keyboard/MoveLeft"), {}, false},
      {"MoveRight", "controls_move_right", Keys("Keyboard/MoveRight"), {}, false},
      {"Fireball", "controls_cast", Keys("Keyboard/Fireball"), Pad("Default/Fireball"), false},
      {"Talent1", "controls_talent_1", Keys("Keyboard/Talent1"), Pad("Default/Talent1"), false},
      {"Talent2", "controls_talent_2", Keys("Keyboard/Talent2"), Pad("Default/Talent2"), false},
      {"Talent3", "controls_talent_3", Keys("Keyboard/Talent3"), Pad("Default/Talent3"), false},
      {"AutoPick", "controls_auto_pick", Hud("Hud/AutoPick"), Hud("Hud/AutoPick"), false},
      {"Pause", "controls_pause", Hud("Hud/Pause"), Hud("Hud/Pause"), false},
  };
  return controls;
}

const RebindableControl* ControlBindings::Find(std::string_view id) {
  for (const RebindableControl& c : Controls()) {
    if (id == c.id) return &c;
  }
  return nullptr;
}

std::vector<const char*> ControlBindings::Resources() {
  return {kKeyboardResource, kPlayerResource, kHudResource};
}

bool ControlBindings::Fits(std::string_view id, engine::ControlDevice device, std::string_view path) {
  const RebindableControl* control = Find(id);
  if (!control || !control->On(device).Exists()) return false;
  const std::optional<engine::ControlPath> parsed = engine::ParseControlPath(path);
  if (!parsed || parsed->device != device) return false;
  const bool vector2 = device == engine::ControlDevice::kGamepad && control->gamepadVector2;
  return parsed->IsVector2() == vector2;
}

std::map<std::string, std::string>& ControlBindings::Of(DesktopSettings& settings,
                                                        engine::ControlDevice device) {
  return device == engine::ControlDevice::kKeyboard ? settings.keyboardControls : settings.gamepadControls;
}

const std::map<std::string, std::string>& ControlBindings::Of(const DesktopSettings& settings,
                                                              engine::ControlDevice device) {
  return device == engine::ControlDevice::kKeyboard ? settings.keyboardControls : settings.gamepadControls;
}

std::vector<engine::BindingOverride> ControlBindings::Overrides(const DesktopSettings& settings) {
  std::vector<engine::BindingOverride> out;
  for (const engine::ControlDevice device :
       {engine::ControlDevice::kKeyboard, engine::ControlDevice::kGamepad}) {
    for (const auto& [id, path] : Of(settings, device)) {
      const RebindableControl* control = Find(id);
      if (!control || !control->On(device).Exists()) continue;
      out.push_back({control->On(device).set, control->On(device).action, path});
    }
  }
  return out;
}

void ControlBindings::Apply(engine::World& world, const DesktopSettings& settings) {
  world.System<engine::InputActionSystem>().SetBindingOverrides(Overrides(settings));
}
