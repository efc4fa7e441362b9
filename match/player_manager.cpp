#include "match/player_manager.h"

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/physics/rigid_body.h"
#include "engine/ui/ui_image.h"
#include "front_end/records/save_load_manager.h"
#include "match/camera_manager.h"
#include "match/helper.h"
#include "match/match_hud.h"
#include "match/match_manager.h"

engine::Ref<PlayerManager> PlayerManager::instance;

void PlayerManager::OnCreate() {
  // Set ahead of the base OnCreate, so that code running inside it already finds this character
  // and sees isPlayer as true.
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

void PlayerManager::OnPhysicsStep() {
  if (isDead || isSpawning) return;
  CharacterManager::OnPhysicsStep();
  if (const PlayerSteering* joystick = PlayerSteering::current.Get()) {
    isMoving = joystick->pressed;
    targetRotation = joystick->rotation;
  } else {
    isMoving = false;
  }
  UpdateRotation();
  UpdatePosition();
}

void PlayerManager::UpdateRotation() {
  if (!isMoving) {
    SetRunning(false);
    return;
  }
  SetRunning(true);
  const float yaw = Helper::GetRotation(Object().transform.Yaw(), targetRotation, kTurnSpeed);
  Object().transform.SetEulerAngles({0.0f, yaw, 0.0f});
}

void PlayerManager::UpdatePosition() {
  if (!isMoving) return;
  const float yaw = Object().transform.Yaw() * 0.017453292f;
  const engine::Vec3 d(std::sin(yaw), 0.0f, std::cos(yaw));
  const engine::Vec3 next = Object().transform.Position() + d * GetMovementSpeed() * FrameTime();
  if (rigidbody) {
    rigidbody->MovePosition(next);
  } else {
    Object().transform.SetPosition(next);
  }
}

void PlayerManager::Shoot() {
  if (isDead || isSpawning || !IsFireballReady()) return;
  const float heading = PlayerSteering::current ? PlayerSteering::current->rotation : 0.0f;
  Object().transform.SetEulerAngles({0.0f, heading, 0.0f});
  CharacterManager::Shoot(Object().transform.Forward());
}

void PlayerManager::OnFrame() {
  UpdateFireballCooldownVisual();
  CharacterManager::OnFrame();
}

void PlayerManager::UpdateFireballCooldownVisual() {
  if (IsFireballReady()) return;
  MatchHud* gui = MatchHud::current.Get();
  if (!gui || !gui->fireballCooldownImage) return;
  const float cooldown = GetFireballCooldown();
  gui->fireballCooldownImage->SetFillAmount((lastShootTime + cooldown - Now()) / cooldown);
}

void PlayerManager::GotHit(const engine::Vec3& kbVector, float damage, CharacterManager* owner, float dot) {
  // A raised shield drops the whole hit, knock-back and burning included, since the base never
  // sees it.
  if (shieldUp) return;
  CharacterManager::GotHit(kbVector, damage, owner, dot);
}

void PlayerManager::Die() {
  // A call on a character already dead stops here, so it does not begin the game-over sequence
  // again.
  if (isDead) return;
  if (CameraManager::instance) CameraManager::instance->SetEnabled(false);
  CharacterManager::Die();
  if (MatchManager::instance) MatchManager::instance->BeginGameOver(level);
}

void PlayerManager::FireballReady() {
  if (MatchHud* gui = MatchHud::current.Get(); gui && gui->fireballCooldownImage)
    gui->fireballCooldownImage->SetFillAmount(0.0f);
  if (characterHUD && characterHUD->anim) characterHUD->anim->Play("CooldownIndicator", 4, 0.0f);
  CharacterManager::FireballReady();
}

void PlayerManager::LevelUp() {
  if (isDead) return;
  CharacterManager::LevelUp();
  ++talentsReady;
  MatchHud* gui = MatchHud::current.Get();
  if (!gui) return;
  if (talentsReady == 1) gui->OpenTalentUI(level);
  gui->UpdateTalentCount();
}

void PlayerManager::GainTalent(Talent talent) {
  CharacterManager::GainTalent(talent);
  if (MatchHud* gui = MatchHud::current.Get()) gui->UpdateTopTalent(talent);
}
