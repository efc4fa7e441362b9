#include "engine/render/camera.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/core/world.h"
#include "engine/render/render_system.h"

namespace engine {

Vec4 Camera::PixelRect() const {
  const Vec2 screen = GetWorld().System<Screen>().Size();
  return Vec4(viewport.x * screen.x, viewport.y * screen.y, viewport.width * screen.x,
              viewport.height * screen.y);
}

float Camera::Aspect() const {
  const Vec4 r = PixelRect();
  return r.w > 0.0f && r.z > 0.0f ? r.z / r.w : 1.0f;
}

Mat4 Camera::ViewMatrix() const {
  // The world is left-handed and GL's eye space right-handed: mirroring z turns "looking along
  // +z" into GL's "looking along −z" and keeps +x on the right.
  const Transform& t = Object().transform;
  const Mat4 cameraToWorld = glm::translate(Mat4(1.0f), t.Position()) * glm::mat4_cast(t.Rotation());
  return glm::scale(Mat4(1.0f), Vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(cameraToWorld);
}

Mat4 Camera::ProjectionMatrix() const {
  const float fov = std::clamp(fieldOfView, 1.0f, 179.0f);
  const float nearPlane = std::max(nearClip, 1e-4f);
  const float farPlane = std::max(farClip, nearPlane * 1.001f);
  return glm::perspective(fov * kDegToRad, Aspect(), nearPlane, farPlane);
}

Vec3 Camera::WorldToScreen(const Vec3& world) const {
  const Vec4 eye = ViewMatrix() * Vec4(world, 1.0f);
  const Vec4 clip = ProjectionMatrix() * eye;
  const Vec4 rect = PixelRect();
  const float depth = -eye.z;
  if (std::abs(clip.w) < 1e-12f) return Vec3(rect.x + rect.z * 0.5f, rect.y + rect.w * 0.5f, depth);
  const Vec2 ndc = Vec2(clip) / clip.w;
  return Vec3(rect.x + (ndc.x * 0.5f + 0.5f) * rect.z, rect.y + (ndc.y * 0.5f + 0.5f) * rect.w, depth);
}

Ray Camera::ScreenPointToRay(const Vec2& pixels) const {
  const Vec4 rect = PixelRect();
  const Vec2 ndc((pixels.x - rect.x) / std::max(rect.z, 1.0f) * 2.0f - 1.0f,
                 (pixels.y - rect.y) / std::max(rect.w, 1.0f) * 2.0f - 1.0f);
  const Mat4 inv = glm::inverse(ViewProjectionMatrix());
  Vec4 nearPoint = inv * Vec4(ndc, -1.0f, 1.0f);
  Vec4 farPoint = inv * Vec4(ndc, 1.0f, 1.0f);
  nearPoint /= nearPoint.w;
  farPoint /= farPoint.w;
  return Ray{Vec3(nearPoint), Normalized(Vec3(farPoint - nearPoint))};
}

void Camera::OnEnable() { GetWorld().System<RenderSystem>().Register(*this); }
void Camera::OnDisable() { GetWorld().System<RenderSystem>().Unregister(*this); }

}  // namespace engine
