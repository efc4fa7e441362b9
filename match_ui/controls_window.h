#pragma once
// ControlsWindow: the window that rebinds the keyboard and gamepad controls, opened from the menu's
// settings panel and the match's pause panel. It lists every rebindable control (ControlBindings)
// with its key and its gamepad control as bound now; choosing a cell (a press, Enter or South)
// prompts for the new control ("press a key", "press a button", for Move "move a stick"), and
// the next one actuated on that device is taken, stored in the desktop settings and applied to
// the live action sets at once. While the prompt waits, every action set is suspended, so nothing
// the player presses casts, pauses or closes a panel.
//
//   cancel the prompt   Escape, the gamepad's Back, or choosing the waiting cell again
//   refused             a control that another row of the same device already uses: the message
//                       names the row, and nothing changes
//   reset               every rebinding removed: the descriptions' defaults again
//   close               the Back button, Escape or the gamepad's East or Back (outside a prompt)
//
// Escape and Back therefore cannot be taken by the prompt: Pause gets Escape back through the
// reset. The window hides the panel it was opened from (hiddenWhileOpen) and shows it again on
// closing; the hosts ask BlocksBack() before they let Escape or East close their own panel.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/input/control_path.h"

namespace engine {
class ActionSet;
class Button;
class GameObject;
class Label;
}  // namespace engine

class ControlsWindow : public engine::Component {
 public:
  static engine::Ref<ControlsWindow> instance;

  // One device's cell of a row: a button whose caption names the bound control.
  struct Cell {
    engine::Ref<engine::Button> button;
    engine::Ref<engine::Label> text;
  };
  struct Row {
    std::string id;  // the rebindable control's id (ControlBindings)
    Cell keyboard;   // none when the control has no key
    Cell gamepad;
  };

  // --- authored ---
  std::vector<Row> rows;
  engine::Ref<engine::Label> message;  // the hint, the prompt or the refusal
  engine::Ref<engine::Button> resetButton;
  engine::Ref<engine::Button> backButton;
  engine::Ref<engine::GameObject> hiddenWhileOpen;

  ControlsWindow();
  // The authored pieces at once: the creation handler binds the buttons.
  ControlsWindow(std::vector<Row> rows, engine::Label* message, engine::Button* resetButton,
                 engine::Button* backButton, engine::GameObject* hiddenWhileOpen);
  ~ControlsWindow() override;

  void Open();
  void Close();
  bool IsOpen() const;
  // Open, or closed or its prompt cancelled in this very frame: Escape and East belong to it.
  bool BlocksBack() const;

  // Starts the prompt for a row's cell; the same cell again cancels it.
  void Choose(size_t row, engine::ControlDevice device);
  void CancelPrompt();
  bool IsPrompting() const { return prompt_.has_value(); }
  // Binds `control` to the prompted cell, or refuses it with a message; false when refused.
  bool Assign(const engine::ControlPath& control);
  // Removes every rebinding.
  void ResetToDefaults();

  // The cell's caption: the control bound now, "" for a row without that device.
  std::string BoundName(size_t row, engine::ControlDevice device) const;
  const std::string& MessageText() const;

  void OnCreate() override;
  void OnFrame() override;
  void OnDisable() override;
  void OnRemove() override;

 private:
  struct Prompt {
    size_t row;
    engine::ControlDevice device;
    bool waitRelease;  // the press that chose the cell is still down
  };

  void Show();
  void SetMessage(const std::string& text);
  void StoreAndApply();
  bool PadPressed(engine::GamepadControl control, bool& wasHeld);
  void EndPrompt();

  std::vector<std::unique_ptr<engine::ActionSet>> sets_;  // read-only copies: defaults and names
  std::optional<Prompt> prompt_;
  int64_t backFrame_ = -1;
  bool eastHeld_ = true;  // the press that opened the window must be let go first
  bool backHeld_ = true;
};
