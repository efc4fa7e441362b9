#pragma once
// ControlPrompts: the names of the controls that act on HUD buttons, shown on those buttons for the
// device the player used last (InputActionSystem::LastSource): the key while the keyboard and mouse
// are in use, the pad button while a gamepad is, nothing for touch, whose player presses the
// buttons themselves. A name is read from its action's binding (InputAction::ControlName) every
// frame, so a rebinding shows at once: the keyboard's from the Joystick's keyboard set, the pad's
// from its PlayerControls, the automatic pick's from the HUD's set.
//
// Each prompt is a badge holding a label stretched over it. The badge grows with the name from
// minWidth up to maxWidth (reference pixels); a name longer than that shrinks to fit. A badge with
// nothing to name is switched off. Where nothing draws the canvas (CanvasSystem::BuildsGeometry
// off: a headless run) the prompts are left as they are.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class InputAction;
class Label;
class UiRect;
enum class ControlDevice : uint8_t;
enum class InputSource : uint8_t;
}  // namespace engine

class HudControls;

class ControlPrompts : public engine::Component {
 public:
  enum class Control : uint8_t { kFireball, kTalent1, kTalent2, kTalent3, kAutoPick };

  struct Prompt {
    Control control = Control::kFireball;
    engine::Ref<engine::UiRect> badge;
    engine::Ref<engine::Label> label;
    float fontSize = 28.0f;  // the label's authored size
    float minWidth = 44.0f;
    float maxWidth = 120.0f;
    float padding = 16.0f;  // across the badge, beside the name
  };

  // Where the automatic pick's action is read (the Joystick gives the others).
  engine::Ref<HudControls> hudControls;
  std::vector<Prompt> prompts;

  // The name shown for `control` while `source` is in use; empty for none.
  std::string Text(Control control, engine::InputSource source) const;

  void OnFrame() override;

 private:
  const engine::InputAction* ActionOf(Control control, engine::ControlDevice device) const;
  // Gives the prompt its name and fits its badge and label to it.
  static void Show(Prompt& prompt, const std::string& text);
};
