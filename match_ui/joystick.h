#pragma once
// Joystick: the player's controls in a match. Every frame it turns the first touch on the left half
// of the screen into a heading (`rotation`, clockwise from screen-up) and a moving flag (`pressed`),
// and moves the knob toward the touch. It owns the gamepad action map (PlayerControls): the right
// trigger casts, West/South/East take the three talent choices. On a desktop, W/A/S/D, the arrow
// keys and the left stick steer as a touch in that direction would (a touch wins), and Space casts.

#include <memory>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "match/match_hud.h"

namespace engine {
class GameObject;
enum class Key : int;
}  // namespace engine

class PlayerControls;

class Joystick : public PlayerSteering {
 public:
  static engine::Ref<Joystick> instance;

  // Knob travel from the centre, in the joystick's local units.
  static constexpr float kKnobTravel = 27.0f;

  // PlayerSteering's rotation and pressed: a touch (or a steering key or stick) controls the joystick.
  engine::Ref<engine::GameObject> knob;
  std::unique_ptr<PlayerControls> playerControls;
  engine::Vec2 movementVector{0.0f};  // the Move action's value (the inverted left stick)

  Joystick();
  ~Joystick() override;

  // The keys the joystick reads itself, beside the action map: the cast and the three choices
  // (`index` 0 to 2).
  static engine::Key FireballKey();
  static engine::Key TalentKey(int index);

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
