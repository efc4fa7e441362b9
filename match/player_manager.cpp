#include "match/player_manager.h"

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/ui/ui_image.h"
#include "front_end/save_load_manager.h"
#include "match/camera_manager.h"
#include "match/match_manager.h"
#include "match_ui/character_hud.h"
#include "match_ui/gui_manager.h"

engine::Ref<PlayerManager> PlayerManager::instance;

void PlayerManager::OnCreate() {
  instance = this;
  isPlayer = true;
  CharacterManager::OnCreate();
}

void PlayerManager::OnStart() {
  // No cast during the spawn animation; its end allows one a second later.
  lastShootTime = Now() + 10.0f;
  if (SaveLoadManager::instance) name = SaveLoadManager::instance->playerData.name;
  if (CameraManager::instance) CameraManager::instance->RegisterObj(Object());
  CharacterManager::OnStart();
  if (characterHUD) {
    if (characterHUD->anim) characterHUD->anim->SetTrigger("SetPlayer");
    characterHUD->UpdateName();
  }
}

void PlayerManager::GotHit(const engine::Vec3& kbVector, float damage, CharacterManager* owner, float dot) {
  if (shieldUp) return;
  CharacterManager::GotHit(kbVector, damage, owner, dot);
}

void PlayerManager::Die() {
  if (isDead) return;
  if (CameraManager::instance) CameraManager::instance->SetEnabled(false);
  CharacterManager::Die();
  if (MatchManager::instance) MatchManager::instance->BeginGameOver(level);
}

void PlayerManager::FireballReady() {
  if (GUIManager* gui = GUIManager::instance.Get(); gui && gui->fireballCooldownImage)
    gui->fireballCooldownImage->SetFillAmount(0.0f);
  if (characterHUD && characterHUD->anim) characterHUD->anim->Play("CooldownIndicator", 4, 0.0f);
  CharacterManager::FireballReady();
}

void PlayerManager::LevelUp() {
  if (isDead) return;
  CharacterManager::LevelUp();
  ++talentsReady;
  GUIManager* gui = GUIManager::instance.Get();
  if (!gui) return;
  if (talentsReady == 1) gui->OpenTalentUI(level);
  gui->UpdateTalentCount();
}

void PlayerManager::GainTalent(Talent talent) {
  CharacterManager::GainTalent(talent);
  if (GUIManager* gui = GUIManager::instance.Get()) gui->UpdateTopTalent(talent);
}
