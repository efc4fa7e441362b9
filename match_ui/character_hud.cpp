#include "match_ui/character_hud.h"

#include "engine/anim/animator.h"
#include "engine/core/number_text.h"
#include "engine/ui/label.h"
#include "match/character_manager.h"

void CharacterHUD::UpdateName() {
  if (name && character) name->SetText(character->name);
}

void CharacterHUD::TriggerDamageText(int32_t damage) {
  if (damageText) damageText->SetText(engine::IntToText(damage));
  if (anim) anim->SetTrigger("DamageText");
}

void CharacterHUD::TriggerDamageAnimation() {
  if (anim) anim->SetTrigger("DamageAnimation");
}
