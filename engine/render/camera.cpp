#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/core/world.h"
#include "engine/render/render_system.h"

namespace engine {

Vec4 Camera::PixelRect() const {
  const Vec2 screen = GetWorld().System<Screen>().Size();
  // The viewport holds fractions of the screen: x 0.5 and width 0.5 on 1280 pixels give 640 and
  // 640. In the result, z is the width and w the height.
  return Vec4(viewport.x * screen.x, viewport.y * screen.y, viewport.width * screen.x,
              viewport.height * screen.y);
}

namespace {

float AspectOf(const Vec4& pixelRect) {
  // An empty rectangle gets aspect 1, which avoids a division by zero.
  return pixelRect.w > 0.0f && pixelRect.z > 0.0f ? pixelRect.z / pixelRect.w : 1.0f;
}

// The vertical field of view (degrees) for a rectangle of `aspect`. Below `keepWidthBelow` the
// horizontal half-extent tan(v / 2) × keepWidthBelow is kept, so the vertical half-extent grows as
// keepWidthBelow / aspect. At that shape and wider the authored value is used as it is, untouched
// by any arithmetic, so that those pictures stay exactly what they were.
float VerticalFieldOfViewFor(float fieldOfView, float keepWidthBelow, float aspect) {
  const float fov = std::clamp(fieldOfView, 1.0f, 179.0f);
  if (!(aspect < keepWidthBelow)) return fov;
  const float halfHeight = std::tan(fov * 0.5f * kDegToRad) * keepWidthBelow / aspect;
  return std::min(2.0f * std::atan(halfHeight) * kRadToDeg, 179.0f);
}

}  // namespace

float Camera::Aspect() const { return AspectOf(PixelRect()); }

float Camera::VerticalFieldOfView() const {
  return VerticalFieldOfViewFor(fieldOfView, keepWidthBelowAspect, Aspect());
}

const Mat4& Camera::KeptView() const {
  const Transform& t = Object().transform;
  if (viewVersion_ != t.WorldVersion()) {
    // The world is left-handed and GL's eye space right-handed: mirroring z turns "looking along
    // +z" into GL's "looking along −z" and keeps +x on the right.
    const Mat4 cameraToWorld = glm::translate(Mat4(1.0f), t.Position()) * glm::mat4_cast(t.Rotation());
    view_ = glm::scale(Mat4(1.0f), Vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(cameraToWorld);
    viewVersion_ = t.WorldVersion();
  }
  return view_;
}

const Mat4& Camera::KeptProjection(const Vec4& pixelRect) const {
  const float aspect = AspectOf(pixelRect);
  if (!projectionKept_ || keptFieldOfView_ != fieldOfView || keptNearClip_ != nearClip ||
      keptFarClip_ != farClip || keptAspect_ != aspect || keptKeepWidthBelowAspect_ != keepWidthBelowAspect) {
    const float fov = VerticalFieldOfViewFor(fieldOfView, keepWidthBelowAspect, aspect);
    const float nearPlane = std::max(nearClip, 1e-4f);
    const float farPlane = std::max(farClip, nearPlane * 1.001f);
    projection_ = glm::perspective(fov * kDegToRad, aspect, nearPlane, farPlane);
    projectionKept_ = true;
    keptFieldOfView_ = fieldOfView;
    keptNearClip_ = nearClip;
    keptFarClip_ = farClip;
    keptAspect_ = aspect;
    keptKeepWidthBelowAspect_ = keepWidthBelowAspect;
  }
  return projection_;
}

Vec3 Camera::WorldToScreen(const Vec3& world) const {
  const Vec4 rect = PixelRect();
  const Vec4 eye = KeptView() * Vec4(world, 1.0f);
  const Vec4 clip = KeptProjection(rect) * eye;
  // Eye space looks along -z, so points in front get a positive depth.
  const float depth = -eye.z;
  // In the camera's own plane w is zero and the divide is impossible, so the rectangle's centre
  // stands in.
  if (std::abs(clip.w) < 1e-12f) return Vec3(rect.x + rect.z * 0.5f, rect.y + rect.w * 0.5f, depth);
  const Vec2 ndc = Vec2(clip) / clip.w;
  return Vec3(rect.x + (ndc.x * 0.5f + 0.5f) * rect.z, rect.y + (ndc.y * 0.5f + 0.5f) * rect.w, depth);
}

Ray Camera::ScreenPointToRay(const Vec2& pixels) const {
  const Vec4 rect = PixelRect();
  const Vec2 ndc((pixels.x - rect.x) / std::max(rect.z, 1.0f) * 2.0f - 1.0f,
                 (pixels.y - rect.y) / std::max(rect.w, 1.0f) * 2.0f - 1.0f);
  const Mat4 inv = glm::inverse(ViewProjectionMatrix());
  // Depths -1 and 1 are GL's near and far planes, so the ray starts on the near plane, not at the
  // camera's position.
  Vec4 nearPoint = inv * Vec4(ndc, -1.0f, 1.0f);
  Vec4 farPoint = inv * Vec4(ndc, 1.0f, 1.0f);
  nearPoint /= nearPoint.w;
  farPoint /= farPoint.w;
  return Ray{Vec3(nearPoint), Normalized(Vec3(farPoint - nearPoint))};
}

void Camera::OnEnable() { GetWorld().System<RenderSystem>().Register(*this); }
void Camera::OnDisable() { GetWorld().System<RenderSystem>().Unregister(*this); }

}  // namespace engine
