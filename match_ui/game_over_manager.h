#pragma once
// GameOverManager: restarts the idle animation of the character model on the game-over screen when
// that model is switched on. The screen's appearing animation raises CharacterActivated (an
// animation event, called by name).
//
// The model is made anew for every game over under `characterContainer`, and a reference to a
// removed model's animator reads as none: then the animator of the model standing there now is
// taken.

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Animator;
class GameObject;
}  // namespace engine

class GameOverManager : public engine::Component {
 public:
  engine::Ref<engine::Animator> gameOverCharacterAnimator;
  engine::Ref<engine::GameObject> characterContainer;

  // The model back to its initial state, then "Idle" from its start.
  void CharacterActivated();

  void OnCreate() override;
};
