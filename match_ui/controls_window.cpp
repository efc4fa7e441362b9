#include "match_ui/controls_window.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/action_set.h"
#include "engine/input/input_action_system.h"
#include "engine/input/input_system.h"
#include "engine/platform/platform.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/label.h"
#include "front_end/records/control_bindings.h"
#include "front_end/records/desktop_settings.h"
#include "front_end/records/language_manager.h"
#include "front_end/records/save_load_manager.h"
#include "match/arena_host.h"

engine::Ref<ControlsWindow> ControlsWindow::instance;

namespace {

using engine::ControlDevice;

const std::string& Say(const std::string& key) {
  if (const LanguageManager* languages = LanguageManager::instance.Get()) return languages->GetString(key);
  return key;
}

void ReplaceAll(std::string& text, std::string_view slot, std::string_view with) {
  for (size_t at = text.find(slot); at != std::string::npos; at = text.find(slot, at + with.size()))
    text.replace(at, slot.size(), with);
}

void PlayClick() {
  if (GameSounds* sounds = GameSounds::current.Get()) sounds->PlayButtonSound();
}

}  // namespace

ControlsWindow::ControlsWindow() = default;
ControlsWindow::ControlsWindow(std::vector<Row> rows, engine::Label* message, engine::Button* resetButton,
                               engine::Button* backButton, engine::GameObject* hiddenWhileOpen)
    : rows(std::move(rows)),
      message(message),
      resetButton(resetButton),
      backButton(backButton),
      hiddenWhileOpen(hiddenWhileOpen) {}
ControlsWindow::~ControlsWindow() = default;

void ControlsWindow::OnCreate() {
  instance = this;
  // Copies of the sets the rows name, never connected: they give the defaults, the names of the
  // controls bound now and the conflicts, in the menu as in a match.
  const engine::Resources& resources = GetWorld().System<engine::Platform>().GetResources();
  for (const char* resource : ControlBindings::Resources()) {
    const std::optional<std::string> text = resources.LoadText(resource);
    if (!text) throw engine::AuthoringError(resource, "", "no such resource");
    sets_.push_back(engine::ActionSet::FromJson(*text, resource));
  }
  for (size_t r = 0; r < rows.size(); ++r) {
    for (const ControlDevice device : {ControlDevice::kKeyboard, ControlDevice::kGamepad}) {
      engine::Button* button =
          (device == ControlDevice::kKeyboard ? rows[r].keyboard : rows[r].gamepad).button.Get();
      if (!button) continue;
      engine::Ref<ControlsWindow> self(*this);
      button->SetOnClick([self, r, device] {
        if (ControlsWindow* w = self.Get()) {
          PlayClick();
          w->Choose(r, device);
        }
      });
    }
  }
  if (resetButton) {
    resetButton->SetOnClick([self = engine::Ref<ControlsWindow>(*this)] {
      if (ControlsWindow* w = self.Get()) {
        PlayClick();
        w->ResetToDefaults();
      }
    });
  }
  if (backButton) {
    backButton->SetOnClick([self = engine::Ref<ControlsWindow>(*this)] {
      if (ControlsWindow* w = self.Get()) {
        PlayClick();
        w->Close();
      }
    });
  }
}

void ControlsWindow::OnDisable() { EndPrompt(); }

void ControlsWindow::OnRemove() {
  EndPrompt();
  if (instance.Get() == this) instance = nullptr;
}

// --- opening and closing ------------------------------------------------------------------------

void ControlsWindow::Open() {
  if (IsOpen()) return;
  if (engine::GameObject* panel = hiddenWhileOpen.Get()) panel->SetActive(false);
  Object().SetActive(true);
  eastHeld_ = backHeld_ = true;
  Show();
  SetMessage(Say("controls_hint"));
  // The keyboard's and the pad's focus start on the first cell, as the panel's first button.
  for (const Row& row : rows) {
    if (engine::Button* b = row.keyboard.button ? row.keyboard.button.Get() : row.gamepad.button.Get()) {
      GetWorld().System<engine::CanvasSystem>().SetFocus(b, false);
      break;
    }
  }
}

void ControlsWindow::Close() {
  if (!IsOpen()) return;
  EndPrompt();
  backFrame_ = GetWorld().GetClock().FrameCount();
  Object().SetActive(false);
  if (engine::GameObject* panel = hiddenWhileOpen.Get()) panel->SetActive(true);
}

bool ControlsWindow::IsOpen() const { return Object().ActiveInHierarchy(); }

bool ControlsWindow::BlocksBack() const {
  return IsOpen() || backFrame_ == GetWorld().GetClock().FrameCount();
}

// --- the prompt ---------------------------------------------------------------------------------

void ControlsWindow::Choose(size_t row, ControlDevice device) {
  if (row >= rows.size()) return;
  const RebindableControl* control = ControlBindings::Find(rows[row].id);
  if (!control || !control->On(device).Exists()) return;
  if (prompt_ && prompt_->row == row && prompt_->device == device) {
    CancelPrompt();
    return;
  }
  prompt_ = Prompt{row, device, true};
  GetWorld().System<engine::InputActionSystem>().SetSuspended(true);
  const bool stick = device == ControlDevice::kGamepad && control->gamepadVector2;
  SetMessage(Say(device == ControlDevice::kKeyboard ? "controls_press_key"
                 : stick                            ? "controls_press_stick"
                                                    : "controls_press_button"));
  Show();
}

void ControlsWindow::CancelPrompt() {
  if (!prompt_) return;
  EndPrompt();
  backFrame_ = GetWorld().GetClock().FrameCount();
  SetMessage(Say("controls_hint"));
  Show();
}

void ControlsWindow::EndPrompt() {
  if (!prompt_) return;
  prompt_.reset();
  if (engine::InputActionSystem* actions = GetWorld().FindSystem<engine::InputActionSystem>())
    actions->SetSuspended(false);
}

bool ControlsWindow::Assign(const engine::ControlPath& control) {
  if (!prompt_) return false;
  const Row& row = rows[prompt_->row];
  const ControlDevice device = prompt_->device;
  const RebindableControl* rebindable = ControlBindings::Find(row.id);
  const std::string path = engine::ControlPathText(control);
  if (!rebindable || path.empty() || !ControlBindings::Fits(row.id, device, path)) return false;

  // Every binding of another row on this device counts, the second keys (the arrows) too.
  for (size_t r = 0; r < rows.size(); ++r) {
    if (r == prompt_->row) continue;
    const RebindableControl* other = ControlBindings::Find(rows[r].id);
    if (!other || !other->On(device).Exists()) continue;
    for (const auto& set : sets_) {
      if (set->Name() != other->On(device).set) continue;
      const engine::InputAction* action = set->TryFindAction(other->On(device).action);
      if (!action) continue;
      for (const engine::InputBinding* binding : action->Bindings()) {
        if (!(binding->control == control)) continue;
        std::string refusal = Say("controls_in_use");
        ReplaceAll(refusal, "{0}", engine::ControlDisplayName(control));
        ReplaceAll(refusal, "{1}", Say(other->labelKey));
        SetMessage(refusal);
        EndPrompt();
        Show();
        return false;
      }
    }
  }

  SaveLoadManager* saves = SaveLoadManager::instance.Get();
  if (!saves) {
    engine::log::Warn("controls: a control was chosen, but no settings are loaded to change");
    EndPrompt();
    return false;
  }
  std::map<std::string, std::string>& rebound = ControlBindings::Of(saves->desktopSettings, device);
  const engine::InputBinding* binding = nullptr;
  for (const auto& set : sets_) {
    if (set->Name() != rebindable->On(device).set) continue;
    if (const engine::InputAction* action = set->TryFindAction(rebindable->On(device).action))
      binding = action->FirstBinding(device);
  }
  // Back to the default is no rebinding at all.
  if (binding && binding->defaultControl == control) {
    rebound.erase(row.id);
  } else {
    rebound[row.id] = path;
  }
  EndPrompt();
  StoreAndApply();
  SetMessage(Say("controls_hint"));
  return true;
}

void ControlsWindow::ResetToDefaults() {
  EndPrompt();
  SaveLoadManager* saves = SaveLoadManager::instance.Get();
  if (!saves) return;
  saves->desktopSettings.keyboardControls.clear();
  saves->desktopSettings.gamepadControls.clear();
  StoreAndApply();
  SetMessage(Say("controls_hint"));
}

void ControlsWindow::StoreAndApply() {
  SaveLoadManager* saves = SaveLoadManager::instance.Get();
  if (!saves) return;
  saves->SaveDesktopSettings();
  ControlBindings::Apply(GetWorld(), saves->desktopSettings);
  Show();
}

// --- every frame --------------------------------------------------------------------------------

bool ControlsWindow::PadPressed(engine::GamepadControl control, bool& wasHeld) {
  const engine::InputActionSystem& actions = GetWorld().System<engine::InputActionSystem>();
  const bool held = actions.ReadControl({ControlDevice::kGamepad, control, engine::Key::kUnknown}).x >= 0.5f;
  const bool pressed = held && !wasHeld;
  wasHeld = held;
  return pressed;
}

void ControlsWindow::OnFrame() {
  const engine::InputSystem& input = GetWorld().System<engine::InputSystem>();
  const bool escape = input.KeyDown(engine::Key::kEscape);
  const bool back = PadPressed(engine::GamepadControl::kSelect, backHeld_);
  const bool east = PadPressed(engine::GamepadControl::kButtonEast, eastHeld_);
  if (!prompt_) {
    if (escape || back || east) Close();
    return;
  }
  if (escape || back) {
    CancelPrompt();
    return;
  }
  const RebindableControl* control = ControlBindings::Find(rows[prompt_->row].id);
  const bool vector2 = prompt_->device == ControlDevice::kGamepad && control && control->gamepadVector2;
  const std::optional<engine::ControlPath> actuated =
      GetWorld().System<engine::InputActionSystem>().ActuatedControl(prompt_->device, vector2);
  // The Enter or South that chose the cell is no answer: everything is let go first.
  if (prompt_->waitRelease) {
    const bool anyHeld =
        actuated.has_value() ||
        GetWorld().System<engine::InputActionSystem>().ActuatedControl(prompt_->device, false).has_value();
    if (!anyHeld) prompt_->waitRelease = false;
    return;
  }
  if (actuated) Assign(*actuated);
}

// --- what the window shows ----------------------------------------------------------------------

std::string ControlsWindow::BoundName(size_t row, ControlDevice device) const {
  if (row >= rows.size()) return "";
  const RebindableControl* control = ControlBindings::Find(rows[row].id);
  if (!control || !control->On(device).Exists()) return "";
  for (const auto& set : sets_) {
    if (set->Name() != control->On(device).set) continue;
    if (const engine::InputAction* action = set->TryFindAction(control->On(device).action))
      return action->ControlName(device);
  }
  return "";
}

void ControlsWindow::Show() {
  if (const SaveLoadManager* saves = SaveLoadManager::instance.Get()) {
    const std::vector<engine::BindingOverride> overrides = ControlBindings::Overrides(saves->desktopSettings);
    for (const auto& set : sets_) set->ApplyBindingOverrides(overrides);
  }
  for (size_t r = 0; r < rows.size(); ++r) {
    for (const ControlDevice device : {ControlDevice::kKeyboard, ControlDevice::kGamepad}) {
      const Cell& cell = device == ControlDevice::kKeyboard ? rows[r].keyboard : rows[r].gamepad;
      if (engine::Label* text = cell.text.Get()) {
        const bool waiting = prompt_ && prompt_->row == r && prompt_->device == device;
        text->SetText(waiting ? "..." : BoundName(r, device));
      }
    }
  }
}

void ControlsWindow::SetMessage(const std::string& text) {
  if (engine::Label* label = message.Get()) label->SetText(text);
}

const std::string& ControlsWindow::MessageText() const {
  static const std::string kNone;
  const engine::Label* label = message.Get();
  return label ? label->Text() : kNone;
}
