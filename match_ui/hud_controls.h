#pragma once
// HudControls: the match HUD's own actions, from the packaged description "Input/HudControls.json"
// (map "Hud"): Escape or the gamepad's Start opens and closes the pause panel, the gamepad's North
// or the key 4 makes the pending talent picks automatically, and the d-pad moves the canvas focus
// over the buttons of the panel in front (the pause panel while it is open, else the talent panel
// while a pick is pending), where the gamepad's South presses the focused one. The keyboard's Tab,
// arrows and Enter reach the same buttons through the canvas itself; the three talent choices
// also answer the keys 1 to 3 and the gamepad's West, South and East (Joystick). The window losing
// its focus or being minimised opens the pause panel as Escape would, saying why, but never closes
// it, and does nothing on the game-over screen.

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {
class ActionSet;
class Button;
class GameObject;
}  // namespace engine

class HudControls : public engine::Component {
 public:
  static constexpr const char* kResource = "Input/HudControls.json";

  engine::Ref<engine::GameObject> talentPanel;  // holds the talent panel's buttons

  HudControls();
  ~HudControls() override;

  // The buttons the d-pad moves over now, in child order; empty when no panel is in front.
  std::vector<engine::Button*> NavigableButtons() const;
  // Moves the focus to the nearest button of the panel in front whose centre lies toward
  // `direction` (screen pixels, y up); the first press only shows the focus.
  void MoveFocus(engine::Vec2 direction);
  // Presses the focused button of the panel in front, if any.
  void Submit();
  // The HUD's action set; none before creation and after removal.
  const engine::ActionSet* Actions() const { return set_.get(); }

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnRemove() override;
  void OnFrame() override;

 private:
  std::unique_ptr<engine::ActionSet> set_;
  bool submitPending_ = false;
};
