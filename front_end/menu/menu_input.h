#pragma once
// MenuInput: the main menu played with a gamepad, from the action set "MenuControls" (map "Menu")
// in assets/Input/MenuControls.json: the d-pad moves the canvas focus as the arrow keys do, South
// presses the focused control as Enter does, East closes the open panel as Escape does, and the
// left stick's sideways tilt turns the turntable (UIManager::turnAxis). It sits beside the
// UIManager and ends with it.

#include <memory>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class ActionSet;
}

class MenuInput : public engine::Component {
 public:
  static constexpr const char* kResource = "Input/MenuControls.json";

  MenuInput();
  ~MenuInput() override;

  // Loads and connects the action set; a fault in the file is an authoring error and throws.
  void OnCreate() override;
  void OnRemove() override;

 private:
  void Navigate(engine::Vec2 direction);

  std::unique_ptr<engine::ActionSet> controls_;
  engine::Vec2 lastDirection_{0.0f};
};
