#pragma once
// Powerup: an arena pick-up. It is away for `cooldown` seconds after each pick (the first time for a
// random part of that), showing `deactiveObject` and a countdown label on the HUD canvas; then it
// shows `activeObject`, switches its trigger on and waits for the first character to touch it.
// The bots read `isActive` to decide whether to walk to it.
//
// Rules:
//   - Only shapes on the character layer take it, and only while it is active: trigger-enter
//     events of the step that took it still arrive after the trigger is off, and are ignored, so
//     two characters entering in one step never both take it.
//   - The label reads the whole seconds left, rounded up past a whole second ("5" at 4.3 s, "1" at
//     0.2 s), and follows the pick-up's screen position as the camera moves; where nothing draws
//     the canvas (CanvasSystem::BuildsGeometry off: a headless run) it is left as it is.
//   - The first wait is drawn between now − cooldown and now − 1, whichever of the two is lower.
//   - The label is part of the arena floor, not of the HUD: it is drawn first on the HUD canvas,
//     beneath the overhead bars (which the HUD puts at the canvas's first child place as
//     characters arrive) and beneath the ranking, the buttons and the rest.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/scene.h"

namespace engine {
class Collider;
class GameObject;
class Label;
}  // namespace engine

class CharacterManager;

class Powerup : public engine::Component {
 public:
  // --- authored ---
  engine::Ref<engine::GameObject> activeObject;    // shown while it can be taken
  engine::Ref<engine::GameObject> deactiveObject;  // shown while it is away
  engine::ObjectTemplate cooldownTextPrefab;       // the countdown label; carries a Label
  engine::Vec3 offset{0.0f};                       // screen pixels from the pick-up's screen position
  engine::Ref<engine::Collider> collider;          // the trigger; enabled only while active
  float cooldown = 0.0f;                           // seconds from a pick until it is back

  // --- state ---
  engine::Ref<engine::Label> cooldownText;  // made at start, under the HUD canvas
  bool isActive = false;
  float pickedTime = 0.0f;  // game time of the last pick

  void Activate(bool toggle);
  // Base: notes the time and sends the pick-up away.
  virtual void OnPowerupPicked(CharacterManager& character);

  void OnStart() override;
  void OnFrame() override;
  void OnTriggerEnter(engine::Component& otherCollider) override;

 private:
  // The pick-up's position on the screen plus `offset`, or `offset` alone without a main camera.
  engine::Vec3 LabelPosition() const;
};
