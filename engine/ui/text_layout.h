#pragma once
// Text layout: places the glyphs of a text in a label's box — line breaks (at blanks, and between
// Chinese or Korean characters, which need none), alignment, line spacing, kerning — and reports
// where each character boundary lies (for an input field's caret). It needs fonts but no window.
//
// Glyphs are rasterised at the pixel size the text will have on screen: `pixelsPerUnit` is how
// many screen pixels one local unit of the label covers. Positions come back in local units.

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/rich_text.h"

namespace engine {

class GlyphCache;

enum class TextAlign : uint8_t { kLeft, kCenter, kRight };
enum class TextVerticalAlign : uint8_t { kTop, kMiddle, kBottom };

struct TextStyle {
  float fontSize = 32.0f;  // em size in local units; > 0
  bool bold = false;
  int outlinePx = 0;  // outline width in screen pixels, 0 for none
  TextAlign align = TextAlign::kLeft;
  TextVerticalAlign verticalAlign = TextVerticalAlign::kTop;
  bool wrap = true;          // break lines that are wider than the box
  float lineSpacing = 1.0f;  // multiple of the font's line height
};

// One glyph quad. Outline quads come first in a layout, so that no outline covers a neighbour.
struct PlacedGlyph {
  Vec2 min{0.0f};  // local units, y up
  Vec2 max{0.0f};
  Vec4 uv{0.0f};
  int page = 0;
  bool outline = false;
  bool hasRunColor = false;  // inside a colour tag: `runColor` replaces the label's colour
  Vec4 runColor{1.0f};
};

// A place between characters: before the character at `byteIndex` (or at the end of the text).
struct CaretStop {
  size_t byteIndex = 0;
  Vec2 position{0.0f};  // pen position on the baseline, local units
  int line = 0;
};

struct TextLayout {
  std::vector<PlacedGlyph> glyphs;
  std::vector<CaretStop> carets;  // in text order, one per character and one at the end
  Vec2 extentMin{0.0f};           // the box the lines take (local units)
  Vec2 extentMax{0.0f};
  int lineCount = 0;
  float lineHeight = 0.0f;  // local units
  float ascent = 0.0f;      // local units
  float descent = 0.0f;
  int rasterSize = 0;  // pixel size the glyphs were drawn at
};

// Lays out `text` (already stripped of tags; `runs` colour parts of it) in `box` = (min x, min y,
// max x, max y) in local units. `out` is overwritten; its capacity is reused.
void LayOutText(GlyphCache& glyphs, std::string_view text, const std::vector<ColorRun>& runs,
                const TextStyle& style, const Vec4& box, float pixelsPerUnit, TextLayout& out);

}  // namespace engine
