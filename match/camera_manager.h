#pragma once
// CameraManager: keeps the arena camera at a fixed offset from the player's character, without
// smoothing or turning, and widens its view slowly as the character grows. Switched off from the
// character's death until the next one registers.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {
class Camera;
class GameObject;
}  // namespace engine

class CameraManager : public engine::Component {
 public:
  static engine::Ref<CameraManager> instance;

  // Field of view at model scale 1, and how fast the view follows the growth (degrees per second).
  static constexpr float kBaseFieldOfView = 20.0f;
  static constexpr float kFieldOfViewSpeed = 0.5f;

  engine::Ref<engine::GameObject> followedObj;
  engine::Vec3 offset;  // camera position minus followed position
  engine::Ref<engine::Camera> camera;

  CameraManager();

  void RegisterObj(engine::GameObject& obj);
  void SetPosition(const engine::Vec3& pos);

  void OnCreate() override;
  void OnFrame() override;
};
