#include "front_end/menu/menu_input.h"

#include <cmath>

#include "engine/core/world.h"
#include "engine/input/action_set.h"
#include "engine/input/input_action_system.h"
#include "engine/ui/canvas_system.h"
#include "front_end/menu/ui_manager.h"

MenuInput::MenuInput() = default;
MenuInput::~MenuInput() = default;

void MenuInput::OnCreate() {
  engine::InputActionSystem& actions = GetWorld().System<engine::InputActionSystem>();
  controls_ = actions.Load(kResource);
  engine::InputAction& navigate = controls_->FindAction("Menu/Navigate");
  navigate.OnPerformed(*this, [this](const engine::ActionContext& c) { Navigate(c.ReadVector2()); });
  navigate.OnCancelled(*this, [this](const engine::ActionContext&) { lastDirection_ = engine::Vec2(0.0f); });
  controls_->FindAction("Menu/Submit").OnPerformed(*this, [this](const engine::ActionContext&) {
    GetWorld().System<engine::CanvasSystem>().SubmitFocus();
  });
  controls_->FindAction("Menu/Cancel").OnPerformed(*this, [](const engine::ActionContext&) {
    if (UIManager* menu = UIManager::instance.Get()) menu->CloseOpenPanel();
  });
  engine::InputAction& turn = controls_->FindAction("Menu/Turn");
  const auto setTurn = [](const engine::ActionContext& c) {
    if (UIManager* menu = UIManager::instance.Get()) menu->turnAxis = c.ReadVector2().x;
  };
  turn.OnPerformed(*this, setTurn);
  turn.OnCancelled(*this, setTurn);
  controls_->Enable();
}

void MenuInput::OnRemove() {
  if (controls_) GetWorld().System<engine::InputActionSystem>().Disconnect(*controls_);
}

void MenuInput::Navigate(engine::Vec2 direction) {
  // The d-pad's eight directions: one focus move per new direction, not one per frame held.
  const engine::Vec2 step(direction.x > 0.5f ? 1.0f : direction.x < -0.5f ? -1.0f : 0.0f,
                          direction.y > 0.5f ? 1.0f : direction.y < -0.5f ? -1.0f : 0.0f);
  if (step == lastDirection_) return;
  lastDirection_ = step;
  if (step != engine::Vec2(0.0f)) GetWorld().System<engine::CanvasSystem>().NavigateFocus(step);
}
