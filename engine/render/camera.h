#pragma once
// Camera: a perspective view of the world, drawn into its rectangle of the screen.
//
// The camera looks along its object's +z with +y up and +x to the right of the picture, as the
// world frame has it; the renderer turns that into GL's conventions. Screen positions are pixels
// with the origin at the bottom-left corner of the window and y up.
//
// Cameras draw in ascending `depth`; a later camera with ClearFlags::kDepthOnly draws over the
// earlier ones (the game-over model: its own camera, its own layer, its own corner of the screen).

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

enum class ClearFlags : uint8_t { kSolidColor, kDepthOnly, kNothing };
enum class DepthTextureMode : uint8_t { kNone, kDepth };

struct Ray {
  Vec3 origin{0.0f};
  Vec3 direction{0.0f, 0.0f, 1.0f};  // unit length
};

// A rectangle in fractions of the screen, from the bottom-left corner.
struct ViewportRect {
  float x = 0.0f, y = 0.0f, width = 1.0f, height = 1.0f;
};

class Camera : public Component {
 public:
  float fieldOfView = 60.0f;  // vertical, degrees, kept within [1, 179]
  float nearClip = 0.3f;      // world units, > 0
  float farClip = 1000.0f;    // world units, > nearClip
  // Width over height below which the picture keeps the horizontal extent it has at that shape:
  // a narrower rectangle widens its vertical field of view instead of losing the sides, so a tall
  // window sees the floor a wide one does, and more above and below. At this shape and wider,
  // `fieldOfView` is the vertical field of view as it stands. 0 (or less): off, the vertical field
  // of view holds at every shape.
  float keepWidthBelowAspect = 0.0f;
  ClearFlags clearFlags = ClearFlags::kSolidColor;
  Vec4 clearColor{0.1f, 0.1f, 0.12f, 1.0f};
  uint32_t cullingMask = 0xFFFFFFFFu;  // bit n set: objects on layer n are drawn
  ViewportRect viewport;
  float depth = 0.0f;  // drawing order among cameras, lowest first
  // The scene's main camera (what game code projects with); see RenderSystem::MainCamera.
  bool isMain = false;
  DepthTextureMode depthTextureMode = DepthTextureMode::kNone;

  bool DrawsLayer(int layer) const { return layer >= 0 && layer < 32 && (cullingMask >> layer) & 1u; }

  // The camera's rectangle in pixels (x, y from the bottom-left, width, height) for the current
  // screen size.
  Vec4 PixelRect() const;
  float Aspect() const;
  // The vertical field of view the picture has at the current shape: `fieldOfView` (kept within
  // [1, 179]), widened below `keepWidthBelowAspect`.
  float VerticalFieldOfView() const;

  // World to the camera's eye space with GL's conventions (looking along −z, x right). Both are
  // kept between reads and made again when what they come from has changed: the transform (or one
  // above it) for the view; the field of view, the aspect below which the width is kept, the clip
  // planes and the pixel rectangle (viewport and screen size) for the projection.
  Mat4 ViewMatrix() const { return KeptView(); }
  Mat4 ProjectionMatrix() const { return KeptProjection(PixelRect()); }
  Mat4 ViewProjectionMatrix() const { return ProjectionMatrix() * ViewMatrix(); }

  // A world point to (x, y) in screen pixels and the depth in world units along the camera's view
  // direction (negative: behind the camera; x and y are then mirrored, as a projection gives).
  Vec3 WorldToScreen(const Vec3& world) const;
  // The ray from the camera through a screen pixel, starting on the near plane.
  Ray ScreenPointToRay(const Vec2& pixels) const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RenderSystem;
  const Mat4& KeptView() const;
  const Mat4& KeptProjection(const Vec4& pixelRect) const;

  int registryIndex_ = -1;
  // What the kept matrices were made from (a transform's world version is never 0).
  mutable uint64_t viewVersion_ = 0;
  mutable Mat4 view_{1.0f};
  mutable bool projectionKept_ = false;
  mutable float keptFieldOfView_ = 0.0f, keptNearClip_ = 0.0f, keptFarClip_ = 0.0f, keptAspect_ = 0.0f;
  mutable float keptKeepWidthBelowAspect_ = 0.0f;
  mutable Mat4 projection_{1.0f};
};

}  // namespace engine
