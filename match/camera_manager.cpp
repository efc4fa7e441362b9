/*
 * Copies the followed object's position plus a fixed offset each frame, then steps the field of
 * view toward a width derived from the player's model scale.
 */
#include "match/camera_manager.h"


#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "match/match_vocabulary.h"
#include "match/player_manager.h"

engine::Ref<CameraManager> CameraManager::instance;

CameraManager::CameraManager() : offset(MatchCamera::Offset()) {}

void CameraManager::OnCreate() {
  instance = this;
  camera = Object().GetComponent<engine::Camera>();
}

void CameraManager::RegisterObj(engine::GameObject& obj) {
  SetEnabled(true);
  followedObj = &obj;
}

void CameraManager::SetPosition(const engine::Vec3& pos) { Object().transform.SetPosition(pos + offset); }

void CameraManager::OnFrame() {
  // Once the followed object is gone, the camera stays put.
  if (engine::GameObject* followed = followedObj.Get()) Object().transform.SetPosition(followed->transform.Position() + offset);
  const PlayerManager* player = PlayerManager::instance.Get();
  engine::Camera* view = camera.Get();
  if (!player || !view || !player->model) return;
  const float s = player->model->transform.LocalScale().x;
  // Scale 1.5 gives (0.5 / 2.5 + 1) * 20 = 24 degrees, reached from 20 in about 8 seconds.
  const float target = ((s - 1.0f) / 2.5f + 1.0f) * kBaseFieldOfView;
  if (view->fieldOfView != target) view->fieldOfView = engine::MoveTowards(view->fieldOfView, target, kFieldOfViewSpeed * FrameTime());
}
