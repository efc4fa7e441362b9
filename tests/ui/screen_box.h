#pragma once
// Where canvas elements land on the screen, for tests that check a layout against a window: the
// screen box of an element's rectangle and of the text a label draws in it (from the real text
// layout), and whether one box lies inside another.

#include <ostream>

#include "engine/core/math.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_rect.h"

namespace test {

// A box in screen pixels.
struct ScreenBox {
  engine::Vec2 min{0.0f};
  engine::Vec2 max{0.0f};

  // Inside `outer`, allowing `slack` pixels of rounding.
  bool Inside(const ScreenBox& outer, float slack = 0.5f) const {
    return min.x >= outer.min.x - slack && min.y >= outer.min.y - slack && max.x <= outer.max.x + slack &&
           max.y <= outer.max.y + slack;
  }
  bool Overlaps(const ScreenBox& other) const {
    return min.x < other.max.x && other.min.x < max.x && min.y < other.max.y && other.min.y < max.y;
  }
};

inline std::ostream& operator<<(std::ostream& os, const ScreenBox& b) {
  return os << "(" << b.min.x << ", " << b.min.y << ") to (" << b.max.x << ", " << b.max.y << ")";
}

inline ScreenBox WindowBox(engine::Vec2 size) { return {engine::Vec2(0.0f), size}; }

// The element's rectangle on screen (elements are not rotated).
inline ScreenBox BoxOf(const engine::UiRect& rect) {
  engine::Vec2 corners[4];
  rect.ScreenCorners(corners);
  return {corners[0], corners[2]};
}

// The box the label's text takes on screen, as laid out in its rectangle now.
inline ScreenBox TextBoxOf(engine::Label& label) {
  const engine::UiRect& rect = *label.Rect();
  const ScreenBox box = BoxOf(rect);
  const engine::UiRectBox local = rect.Rect();
  const engine::Vec2 scale = (box.max - box.min) / local.size;
  const engine::TextLayout& layout = label.Layout();
  return {box.min + (layout.extentMin - local.min) * scale, box.min + (layout.extentMax - local.min) * scale};
}

}  // namespace test
