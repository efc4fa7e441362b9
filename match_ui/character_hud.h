#pragma once
// CharacterHUD: the bar over a character's head: its name, a health bar with a trailing fill, the
// health in whole points and damage numbers, with small animations for hits, burning and the
// fireball cooldown. The HUD controller makes one for each character when the character starts.
//
// Every frame the health fill jumps to the character's health and the trailing fill glides after it
// at a fifth of a full bar per second; after all movement (late frame) the bar is placed over the
// character's hudPositionReference through the main camera. The bar of the bot the player hit last
// is kept inside the screen by its `left`, `top` and `down` margins; every other bar follows its
// character off the screen. A bar whose character is gone stays where it was. Where nothing draws
// the canvas (CanvasSystem::BuildsGeometry off: a headless run) the bar is not placed, since its
// place is never seen and nothing else reads it.

#include <cstdint>

#include "engine/core/ref.h"
#include "match/match_hud.h"

namespace engine {
class Animator;
class GameObject;
class UiImage;
class Label;
}  // namespace engine

class CharacterManager;

class CharacterHUD : public CharacterBar {
 public:
  engine::Ref<CharacterManager> character;
  engine::Ref<engine::UiImage> hpFill;
  engine::Ref<engine::UiImage> delayedHpFill;
  engine::Ref<engine::Label> name;
  engine::Ref<engine::Label> hpText;
  engine::Ref<engine::Label> damageText;
  float hp = 0.0f;
  float delayedHp = 0.0f;
  engine::Ref<engine::GameObject> left, top, down;

  // Shows the character's name.
  void UpdateName() override;
  // Shows `damage` and fires "DamageText".
  void TriggerDamageText(int32_t damage) override;
  // Fires "DamageAnimation".
  void TriggerDamageAnimation() override;

  void OnFrame() override;
  void OnLateFrame() override;
};
