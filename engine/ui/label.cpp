#include "engine/ui/label.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/font_library.h"
#include "engine/ui/ui_draw_list.h"

namespace engine {

void Label::SetText(std::string_view text) {
  if (text == text_) return;
  text_.assign(text);
  parsed_ = false;
  Dirty();
}

const std::string& Label::VisibleText() {
  if (!parsed_) {
    if (richText_) {
      ParseRichText(text_, visible_, runs_);
    } else {
      visible_ = text_;
      runs_.clear();
    }
    parsed_ = true;
  }
  return visible_;
}

void Label::SetFontSize(float size) {
  // Written as a negated comparison so that NaN is refused along with zero and negative sizes.
  if (!(size > 0.0f) || size == style_.fontSize) return;
  style_.fontSize = size;
  Dirty();
}

void Label::SetBold(bool bold) {
  if (bold == style_.bold) return;
  style_.bold = bold;
  Dirty();
}

void Label::SetAlignment(TextAlign align) {
  if (align == style_.align) return;
  style_.align = align;
  Dirty();
}

void Label::SetVerticalAlignment(TextVerticalAlign align) {
  if (align == style_.verticalAlign) return;
  style_.verticalAlign = align;
  Dirty();
}

void Label::SetWraps(bool wrap) {
  if (wrap == style_.wrap) return;
  style_.wrap = wrap;
  Dirty();
}

void Label::SetRichText(bool on) {
  if (on == richText_) return;
  richText_ = on;
  parsed_ = false;
  Dirty();
}

void Label::SetOutline(int widthPx, const Vec4& color) {
  widthPx = std::clamp(widthPx, 0, FontLibrary::kMaxOutline);
  // Stored before the early return, since a colour change alone needs no new layout; the width
  // does, because outline glyphs are placed with the text.
  outlineColor_ = color;
  if (widthPx == style_.outlinePx) return;
  style_.outlinePx = widthPx;
  Dirty();
}

const TextLayout& Label::LayoutFor(const UiRectBox& box, float pixelsPerUnit) {
  const int raster =
      FontLibrary::ClampPixelSize(static_cast<int>(std::lround(style_.fontSize * pixelsPerUnit)));
  // Scale counts only through the rounded raster size: a 16 unit font at 1.5 pixels per unit is
  // 24, and at 1.51 still 24, so the old layout stays in use.
  if (dirty_ || raster != laidRaster_ || box.min != laidBox_.min || box.size != laidBox_.size) {
    // Called for its side effect: it brings `visible_` and `runs_` up to date for the layout
    // below.
    VisibleText();
    LayOutText(GetWorld().System<CanvasSystem>().Glyphs(), visible_, runs_, style_, Vec4(box.min, box.Max()),
               pixelsPerUnit, layout_);
    laidBox_ = box;
    laidRaster_ = raster;
    dirty_ = false;
  }
  return layout_;
}

const TextLayout& Label::Layout() {
  const UiRect* rect = Rect();
  const UiRectBox box = rect ? rect->Rect() : UiRectBox{};
  const float ppu = glm::length(Vec3(Object().transform.WorldMatrix()[1]));
  return LayoutFor(box, ppu);
}

Vec2 Label::PreferredSize(float maxWidth) {
  const float ppu = glm::length(Vec3(Object().transform.WorldMatrix()[1]));
  // Measures into its own layout, leaving `layout_` and its cache keys untouched. The buffer is
  // shared by the labels of a thread, so only the size is returned.
  thread_local TextLayout measure;
  VisibleText();
  TextStyle style = style_;
  style.align = TextAlign::kLeft;
  style.verticalAlign = TextVerticalAlign::kTop;
  // The box runs from y 0 down to -1e9, so height does not constrain the text; only `maxWidth` is
  // a real bound.
  LayOutText(GetWorld().System<CanvasSystem>().Glyphs(), visible_, runs_, style,
             Vec4(0.0f, -1e9f, maxWidth, 0.0f), ppu, measure);
  return measure.extentMax - measure.extentMin;
}

void Label::AddGeometry(const UiDrawContext& context) {
  // Screen pixels per local unit along y: the glyphs are drawn at the size they will have.
  const float ppu = glm::length(Vec3(context.world[1]));
  if (!(ppu > 0.0f)) return;
  const TextLayout& layout = LayoutFor(context.rect, ppu);
  if (layout.glyphs.empty()) return;

  const Vec4 base = DrawColor(context.alpha);
  if (base.w <= 0.0f) return;
  const uint32_t outline = UiDrawList::PackColor(outlineColor_ * Vec4(1.0f, 1.0f, 1.0f, base.w));
  const uint32_t plain = UiDrawList::PackColor(base);
  // Glyphs land on whole pixels when the label is not rotated: crisp text at any canvas scale.
  const bool axisAligned = std::abs(context.world[0][1]) < 1e-6f && std::abs(context.world[1][0]) < 1e-6f;
  Vec2 snap(0.0f);
  if (axisAligned) {
    const Vec2 origin(context.world * Vec4(layout.glyphs.front().min, 0.0f, 1.0f));
    snap = Vec2(std::round(origin.x), std::round(origin.y)) - origin;
  }
  for (const PlacedGlyph& g : layout.glyphs) {
    Vec2 corners[4] = {g.min, Vec2(g.max.x, g.min.y), g.max, Vec2(g.min.x, g.max.y)};
    for (Vec2& c : corners) c = Vec2(context.world * Vec4(c, 0.0f, 1.0f)) + snap;
    const Vec2 uvs[4] = {Vec2(g.uv.x, g.uv.w), Vec2(g.uv.z, g.uv.w), Vec2(g.uv.z, g.uv.y),
                         Vec2(g.uv.x, g.uv.y)};
    uint32_t color = plain;
    if (g.outline) {
      color = outline;
    } else if (g.hasRunColor) {
      color = UiDrawList::PackColor(Vec4(Vec3(g.runColor) * Vec3(tint_), g.runColor.w * base.w));
    }
    context.list.AddQuad(g.page, corners, uvs, color);
  }
}

}  // namespace engine
