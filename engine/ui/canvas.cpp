/*
 * Derives a canvas's scale from the screen size and sets the root transform to match. ScaleFor
 * holds the formula; the other methods feed it the current screen size, so no scale is stored.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/core/world.h"
#include "engine/ui/canvas_system.h"

namespace engine {

void Canvas::SetReferenceResolution(Vec2 pixels) {
  // Written as negated comparisons so that NaN is refused too.
  if (!(pixels.x > 0.0f) || !(pixels.y > 0.0f)) {
    log::Warn("canvas: a reference resolution needs two positive sizes; keeping the old one");
    return;
  }
  reference_ = pixels;
}

void Canvas::SetMatchWidthOrHeight(float match) { match_ = std::clamp(match, 0.0f, 1.0f); }

float Canvas::ScaleFor(Vec2 screen, Vec2 reference, float match) {
  if (!(screen.x > 0.0f) || !(screen.y > 0.0f) || !(reference.x > 0.0f) || !(reference.y > 0.0f)) return 1.0f;
  const float byWidth = std::log2(screen.x / reference.x);
  const float byHeight = std::log2(screen.y / reference.y);
  return std::exp2(byWidth + (byHeight - byWidth) * std::clamp(match, 0.0f, 1.0f));
}

Vec2 Canvas::ScreenSize() const { return GetWorld().System<Screen>().Size(); }

float Canvas::ScaleFactor() const { return ScaleFor(ScreenSize(), reference_, match_); }

Vec2 Canvas::SizeIn(const UiRectBox&) const { return ScreenSize() / ScaleFactor(); }

void Canvas::LayOutRoot() {
  const Vec2 screen = ScreenSize();
  const float scale = ScaleFor(screen, reference_, match_);
  Transform& t = Object().transform;
  // The root's origin is the middle of the screen, in pixels.
  t.SetLocalPosition(Vec3(screen * 0.5f, 0.0f));
  t.SetLocalRotation(Quat(1.0f, 0.0f, 0.0f, 0.0f));
  t.SetLocalScale(Vec3(scale, scale, 1.0f));
}

void Canvas::OnCreate() {
  if (Object().Parent())
    log::Warn("canvas: '" + Object().Name() + "' is not a top-level object; it is laid out as one");
  GetWorld().System<CanvasSystem>().Register(*this);
  LayOutRoot();
}

void Canvas::OnRemove() {
  if (CanvasSystem* system = GetWorld().FindSystem<CanvasSystem>()) system->Unregister(*this);
}

}  // namespace engine
