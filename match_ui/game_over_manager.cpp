/*
 * Puts the game-over character's animator back at the start of "Idle" when the registered
 * operation is called by name.
 */
#include "match_ui/game_over_manager.h"

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"

void GameOverManager::OnCreate() {
  RegisterOperation("CharacterActivated", [this] { CharacterActivated(); });
}

void GameOverManager::CharacterActivated() {
  // Looked up again only when the reference reads as none, so an authored or still living animator
  // is kept.
  if (!gameOverCharacterAnimator) {
    if (engine::GameObject* container = characterContainer.Get())
      gameOverCharacterAnimator = container->GetComponentInChildren<engine::Animator>();
  }
  engine::Animator* animator = gameOverCharacterAnimator.Get();
  if (!animator) return;
  animator->Reset();
  animator->Play("Idle", 0, 0.0f);
}
