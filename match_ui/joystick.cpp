#include "match_ui/joystick.h"

#include <cmath>
#include <cstdint>

#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/core/world.h"
#include "engine/input/action_set.h"
#include "engine/input/input_action_system.h"
#include "engine/input/input_system.h"
#include "engine/ui/ui_rect.h"
#include "match/player_manager.h"
#include "match_ui/gui_manager.h"
#include "match_ui/player_controls.h"

engine::Ref<Joystick> Joystick::instance;

namespace {

// The steering keys held for one screen direction; opposite keys cancel out.
engine::Vec2 KeySteering(const engine::ActionSet& keys) {
  const auto held = [&](const char* action) { return keys.FindAction(action).IsInProgress(); };
  engine::Vec2 s(0.0f);
  if (held("Keyboard/MoveUp")) s.y += 1.0f;
  if (held("Keyboard/MoveDown")) s.y -= 1.0f;
  if (held("Keyboard/MoveRight")) s.x += 1.0f;
  if (held("Keyboard/MoveLeft")) s.x -= 1.0f;
  return s;
}

}  // namespace

Joystick::Joystick() = default;

Joystick::~Joystick() {
  if (playerControls) playerControls->Dispose();
}

void Joystick::OnCreate() {
  instance = this;
  PlayerSteering::current = this;
  playerControls = std::make_unique<PlayerControls>(GetWorld());
  // Owned by this component, so a removed joystick is never called, whoever still holds the set.
  const PlayerControls::DefaultActions actions = playerControls->Default();
  actions.Fireball().OnPerformed(*this, [this](const engine::ActionContext&) { FireballPressed(); });
  actions.Talent1().OnPerformed(*this, [this](const engine::ActionContext&) { PickTalent1(); });
  actions.Talent2().OnPerformed(*this, [this](const engine::ActionContext&) { PickTalent2(); });
  actions.Talent3().OnPerformed(*this, [this](const engine::ActionContext&) { PickTalent3(); });
  actions.Move().OnPerformed(*this,
                             [this](const engine::ActionContext& c) { movementVector = c.ReadVector2(); });
  actions.Move().OnCancelled(*this,
                             [this](const engine::ActionContext&) { movementVector = engine::Vec2(0.0f); });
  keyboardControls = GetWorld().System<engine::InputActionSystem>().Load(kKeyboardResource);
  engine::ActionMap& keys = keyboardControls->FindMap("Keyboard");
  keys.FindAction("Fireball").OnPerformed(*this, [this](const engine::ActionContext&) { FireballPressed(); });
  keys.FindAction("Talent1").OnPerformed(*this, [this](const engine::ActionContext&) { PickTalent1(); });
  keys.FindAction("Talent2").OnPerformed(*this, [this](const engine::ActionContext&) { PickTalent2(); });
  keys.FindAction("Talent3").OnPerformed(*this, [this](const engine::ActionContext&) { PickTalent3(); });
}

void Joystick::OnEnable() {
  if (playerControls && playerControls->asset) playerControls->Default().Enable();
  if (keyboardControls) keyboardControls->Enable();
}

void Joystick::OnDisable() {
  if (playerControls && playerControls->asset) playerControls->Default().Disable();
  if (keyboardControls) keyboardControls->Disable();
}

void Joystick::OnRemove() {
  if (instance.Get() == this) instance = nullptr;
  if (PlayerSteering::current.Get() == this) PlayerSteering::current = nullptr;
  // Each arena load makes a new joystick; the old one's set goes with it, not with its memory.
  if (playerControls) {
    playerControls->Dispose();
    playerControls.reset();
  }
  keyboardControls.reset();
}

void Joystick::FireballPressed() {
  if (PlayerManager* player = PlayerManager::instance.Get()) player->Shoot();
}

namespace {

// A choice reaches the talent panel only for a living player's character, and not from under the
// pause panel, whose own buttons the gamepad's South and the keys press then.
void PickTalent(int32_t index) {
  const PlayerManager* player = PlayerManager::instance.Get();
  GUIManager* gui = GUIManager::instance.Get();
  if (!player || player->isDead || !gui || gui->IsPauseOpen()) return;
  gui->TalentPicked(index);
}

}  // namespace

void Joystick::PickTalent1() { PickTalent(0); }
void Joystick::PickTalent2() { PickTalent(1); }
void Joystick::PickTalent3() { PickTalent(2); }

void Joystick::OnFrame() {
  const engine::InputSystem& input = GetWorld().System<engine::InputSystem>();
  if (!PlayerManager::instance) return;
  pressed = false;
  const int32_t halfWidth = static_cast<int32_t>(GetWorld().System<engine::Screen>().Size().x) / 2;
  const engine::Touch* controlling = nullptr;
  for (const engine::Touch& touch : input.Touches()) {
    if (touch.position.x < static_cast<float>(halfWidth)) {
      controlling = &touch;
      break;
    }
  }

  // d points from the touch to the centre; keys and the stick stand in for a touch in their
  // direction (the inverted stick already points that way).
  engine::Vec2 d(0.0f);
  if (controlling) {
    d = ScreenCentre() - controlling->position;
    pressed = true;
  } else if (const engine::Vec2 keys = keyboardControls ? KeySteering(*keyboardControls) : engine::Vec2(0.0f);
             keys != engine::Vec2(0.0f)) {
    d = -keys;
    pressed = true;
  } else if (movementVector != engine::Vec2(0.0f)) {
    d = movementVector;
    pressed = true;
  }

  if (!pressed) {
    if (knob) knob->transform.SetLocalPosition(engine::Vec3(0.0f));
    return;
  }
  rotation = std::fmod(270.0f + std::atan2(d.y, d.x) * -57.29578f, 360.0f);
  const float length = std::sqrt(d.x * d.x + d.y * d.y);
  const engine::Vec2 n = length > 0.0f ? d / length : engine::Vec2(0.0f);
  if (knob) knob->transform.SetLocalPosition(engine::Vec3(-kKnobTravel * n.x, -kKnobTravel * n.y, 0.0f));
}

engine::Vec2 Joystick::ScreenCentre() const {
  if (const engine::UiRect* rect = Object().GetComponent<engine::UiRect>()) {
    engine::Vec2 corners[4];
    rect->ScreenCorners(corners);
    return (corners[0] + corners[2]) * 0.5f;
  }
  const engine::Vec3 p = Object().transform.Position();
  return engine::Vec2(p.x, p.y);
}
