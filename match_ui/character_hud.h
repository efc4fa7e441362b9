#pragma once
// CharacterHUD: the bar over a character's head: its name, a health bar with a trailing fill, the
// health in whole points and damage numbers, with small animations for hits, burning and the
// fireball cooldown. The HUD controller makes one for each character when the character starts.
// (The health bar's gliding and its placement over the character join it with the match HUD.)

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Animator;
class GameObject;
class UiImage;
class Label;
}  // namespace engine

class CharacterManager;

class CharacterHUD : public engine::Component {
 public:
  engine::Ref<CharacterManager> character;
  engine::Ref<engine::UiImage> hpFill;
  engine::Ref<engine::UiImage> delayedHpFill;
  engine::Ref<engine::Label> name;
  engine::Ref<engine::Label> hpText;
  engine::Ref<engine::Label> damageText;
  float hp = 0.0f;
  float delayedHp = 0.0f;
  engine::Ref<engine::Animator> anim;
  engine::Ref<engine::GameObject> left, top, down;

  // Shows the character's name.
  void UpdateName();
  // Shows `damage` and fires "DamageText".
  void TriggerDamageText(int32_t damage);
  // Fires "DamageAnimation".
  void TriggerDamageAnimation();
};
