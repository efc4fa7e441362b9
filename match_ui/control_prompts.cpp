#include "match_ui/control_prompts.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/input/action_set.h"
#include "engine/input/control_path.h"
#include "engine/input/input_action_system.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_rect.h"
#include "match_ui/hud_controls.h"
#include "match_ui/joystick.h"
#include "match_ui/player_controls.h"

const engine::InputAction* ControlPrompts::ActionOf(Control control, engine::ControlDevice device) const {
  if (control == Control::kAutoPick) {
    const engine::ActionSet* set = hudControls ? hudControls->Actions() : nullptr;
    return set ? set->TryFindAction("Hud/AutoPick") : nullptr;
  }
  const Joystick* joystick = Joystick::instance.Get();
  if (!joystick) return nullptr;
  static constexpr const char* kKeyboardActions[] = {"Keyboard/Fireball", "Keyboard/Talent1", "Keyboard/Talent2",
                                                     "Keyboard/Talent3"};
  if (device == engine::ControlDevice::kKeyboard) {
    const engine::ActionSet* keys = joystick->keyboardControls.get();
    return keys ? keys->TryFindAction(kKeyboardActions[static_cast<size_t>(control)]) : nullptr;
  }
  PlayerControls* controls = joystick->playerControls.get();
  if (!controls || !controls->asset) return nullptr;
  const PlayerControls::DefaultActions actions = controls->Default();
  switch (control) {
    case Control::kFireball:
      return &actions.Fireball();
    case Control::kTalent1:
      return &actions.Talent1();
    case Control::kTalent2:
      return &actions.Talent2();
    default:
      return &actions.Talent3();
  }
}

std::string ControlPrompts::Text(Control control, engine::InputSource source) const {
  if (source == engine::InputSource::kTouch) return {};
  const engine::ControlDevice device = source == engine::InputSource::kGamepad
                                           ? engine::ControlDevice::kGamepad
                                           : engine::ControlDevice::kKeyboard;
  const engine::InputAction* action = ActionOf(control, device);
  return action ? action->ControlName(device) : std::string();
}

void ControlPrompts::OnFrame() {
  // The badges are only looked at: where nothing draws the canvas they keep what they showed.
  if (const auto* canvas = GetWorld().FindSystem<engine::CanvasSystem>(); canvas && !canvas->BuildsGeometry())
    return;
  const engine::InputActionSystem* actions = GetWorld().FindSystem<engine::InputActionSystem>();
  const engine::InputSource source = actions ? actions->LastSource() : engine::InputSource::kKeyboardMouse;
  for (Prompt& prompt : prompts) {
    if (!prompt.badge || !prompt.label) continue;
    const std::string text = Text(prompt.control, source);
    prompt.badge->Object().SetActive(!text.empty());
    if (!text.empty() && text != prompt.label->Text()) Show(prompt, text);
  }
}

void ControlPrompts::Show(Prompt& prompt, const std::string& text) {
  engine::Label& label = *prompt.label;
  label.SetText(text);
  label.SetFontSize(prompt.fontSize);
  const float width = label.PreferredSize().x;
  const float room = prompt.maxWidth - prompt.padding;
  // Glyphs snap to whole pixels, so text does not shrink quite in step with its size: shrink until
  // it is inside (one or two steps).
  float size = prompt.fontSize;
  for (float measured = width; measured > room && size > 1.0f; measured = label.PreferredSize().x) {
    size *= room / measured * 0.99f;
    label.SetFontSize(size);
  }
  engine::UiRect& badge = *prompt.badge;
  badge.SetSize(
      engine::Vec2(std::clamp(width + prompt.padding, prompt.minWidth, prompt.maxWidth), badge.Size().y));
}
