#pragma once
// Joystick: the player's controls in a match. Every frame it turns the first touch on the left half
// of the screen into a heading (`rotation`, clockwise from screen-up) and a moving flag (`pressed`),
// and moves the knob toward the touch. It owns the gamepad action map (PlayerControls): the right
// trigger casts, West/South/East take the three talent choices. On a desktop the keyboard's own
// action set ("Input/KeyboardControls.json", map "Keyboard": W/A/S/D and the arrow keys steer,
// Space casts, 1 to 3 pick) and the left stick steer as a touch in that direction would (a touch
// wins). Either set's controls may be rebound (the desktop settings' controls).

#include <memory>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "match/match_hud.h"

namespace engine {
class ActionSet;
class GameObject;
}  // namespace engine

class PlayerControls;

class Joystick : public PlayerSteering {
 public:
  static engine::Ref<Joystick> instance;

  // Knob travel from the centre, in the joystick's local units.
  static constexpr float kKnobTravel = 27.0f;
  static constexpr const char* kKeyboardResource = "Input/KeyboardControls.json";

  // PlayerSteering's rotation and pressed: a touch (or a steering key or stick) controls the joystick.
  engine::Ref<engine::GameObject> knob;
  std::unique_ptr<PlayerControls> playerControls;
  std::unique_ptr<engine::ActionSet> keyboardControls;  // the keys' actions, beside the gamepad's
  engine::Vec2 movementVector{0.0f};                    // the Move action's value (the inverted left stick)

  Joystick();
  ~Joystick() override;

  // Casts through the player's character, if there is one.
  void FireballPressed();
  // The joystick's centre in screen pixels: its rectangle's as drawn, or its position if it has none.
  engine::Vec2 ScreenCentre() const;

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnFrame() override;
  void OnRemove() override;

 private:
  void PickTalent1();
  void PickTalent2();
  void PickTalent3();
};
