#include "engine/ui/text_layout.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/font_library.h"
#include "engine/ui/glyph_cache.h"
#include "engine/ui/utf8.h"

namespace engine {

namespace {

// One character of the text as Shape measured it.
struct Item {
  char32_t cp;
  size_t byte;
  const GlyphInfo* glyph;
  float advance;  // raster pixels, with the kerning against the previous character
  int run;        // index into the runs, -1 outside every colour tag
};

bool IsBlank(char32_t cp) { return cp == ' ' || cp == '\t' || cp == 0x3000; }

// Characters of scripts written without blanks between words: a line may break before or after
// any of them.
bool BreaksFreely(char32_t cp) {
  return (cp >= 0x2E80 && cp <= 0x9FFF) ||  // CJK radicals, kana, ideographs
         (cp >= 0xAC00 && cp <= 0xD7AF) ||  // Hangul syllables
         (cp >= 0xF900 && cp <= 0xFAFF) ||  // CJK compatibility ideographs
         (cp >= 0xFF00 && cp <= 0xFFEF) ||  // full-width forms
         (cp >= 0x20000 && cp <= 0x3FFFF);  // supplementary ideographs
}

// How the glyphs are drawn, worked out once and shared by the three steps.
struct Raster {
  int size = 0;  // pixel size the glyphs are drawn at
  bool bold = false;
  int outline = 0;    // outline width in pixels, 0 for none
  float unit = 0.0f;  // local units per raster pixel
};

// Items [start, end) of one line; `width` (raster pixels) leaves out trailing blanks; `newline`
// when a '\n' (the item at `end`) ended the line.
struct Line {
  size_t start, end;
  float width;
  bool newline;
};

// Scratch kept per thread: laying out a steady text allocates nothing.
thread_local std::vector<Item> tItems;
thread_local std::vector<Line> tLines;

// Shape: decodes `text` into one item per character, with its glyph, its advance (kerned against
// the character before it on the same face) and its colour run. '\r' is dropped, a tab is a blank,
// and '\n' stays as an item without a glyph. `items` is overwritten.
void Shape(GlyphCache& cache, std::string_view text, const std::vector<ColorRun>& runs, const Raster& raster,
           std::vector<Item>& items) {
  items.clear();
  size_t run = 0;
  for (size_t i = 0; i < text.size();) {
    const size_t byte = i;
    char32_t cp = utf8::Next(text, i);
    if (cp == '\r') continue;
    if (cp == '\t') cp = ' ';
    while (run < runs.size() && runs[run].end <= byte) ++run;
    const int runIndex = run < runs.size() && runs[run].begin <= byte ? static_cast<int>(run) : -1;
    const GlyphInfo* glyph = cp == '\n' ? nullptr : &cache.Glyph(cp, raster.size, raster.bold);
    float advance = glyph ? glyph->advance : 0.0f;
    if (glyph && !items.empty() && items.back().glyph && items.back().glyph->face == glyph->face) {
      advance += cache.Kerning(glyph->face, raster.size, items.back().cp, cp);
    }
    items.push_back({cp, byte, glyph, advance, runIndex});
  }
}

// Break: splits `items` into lines at each '\n' and, with `wrap`, before the first non-blank
// character that would reach past `widthPx` (raster pixels), at the last place a line may break
// (after blanks or a hyphen, around Chinese or Korean characters) or, with none, right there. A
// wrapped line keeps at least one character however narrow the box; an empty text is one empty
// line. `lines` is overwritten.
void Break(const std::vector<Item>& items, float widthPx, bool wrap, std::vector<Line>& lines) {
  lines.clear();
  for (size_t start = 0;;) {
    float x = 0.0f;
    size_t breakAt = start;  // the last place found where the line may break, if > start
    size_t end = items.size(), next = items.size();
    bool newline = false;
    for (size_t i = start; i < items.size(); ++i) {
      const Item& it = items[i];
      if (it.cp == '\n') {
        end = i;
        next = i + 1;
        newline = true;
        break;
      }
      if (i > start) {
        const char32_t prev = items[i - 1].cp;
        if ((IsBlank(prev) && !IsBlank(it.cp)) || BreaksFreely(it.cp) || BreaksFreely(prev) || prev == '-') {
          breakAt = i;
        }
      }
      if (wrap && i > start && !IsBlank(it.cp) && x + it.advance > widthPx + 0.01f) {
        end = next = breakAt > start ? breakAt : i;
        break;
      }
      x += it.advance;
    }
    size_t inkEnd = end;
    while (inkEnd > start && IsBlank(items[inkEnd - 1].cp)) --inkEnd;
    float width = 0.0f;
    for (size_t k = start; k < inkEnd; ++k) width += items[k].advance;
    lines.push_back({start, end, width, newline});
    if (!newline && end == items.size()) break;
    start = next;
  }
}

// Place: puts the block of `lines` in `box` by the style's vertical alignment and each line by its
// alignment (whole raster pixels from the box's left edge), then writes every glyph quad (the
// outline quads first, when there is an outline), the caret stops and the extent into `out`.
// `out` comes with its line metrics set and its lists empty; `textSize` is the text's length in
// bytes, the caret stop at its end.
void Place(GlyphCache& cache, const std::vector<Item>& items, const std::vector<Line>& lines,
           const std::vector<ColorRun>& runs, size_t textSize, const Raster& raster, const TextStyle& style,
           const Vec4& box, TextLayout& out) {
  const float unit = raster.unit;
  const float boxWidthPx = (box.z - box.x) / unit;
  const float boxHeight = box.w - box.y;
  out.lineCount = static_cast<int>(lines.size());

  // Vertical placement of the block of lines.
  const float ascent = out.ascent, descent = out.descent;
  const float blockHeight = ascent + descent + out.lineHeight * static_cast<float>(lines.size() - 1);
  float top = box.w;
  if (style.verticalAlign == TextVerticalAlign::kMiddle) top = box.w - (boxHeight - blockHeight) * 0.5f;
  if (style.verticalAlign == TextVerticalAlign::kBottom) top = box.y + blockHeight;
  out.extentMin = Vec2(box.z, top - blockHeight);
  out.extentMax = Vec2(box.x, top);

  const auto emit = [&](bool outlinePass) {
    for (size_t l = 0; l < lines.size(); ++l) {
      const Line& line = lines[l];
      float offsetPx = 0.0f;
      if (style.align == TextAlign::kCenter) offsetPx = std::round((boxWidthPx - line.width) * 0.5f);
      if (style.align == TextAlign::kRight) offsetPx = std::round(boxWidthPx - line.width);
      const float baseline = top - ascent - out.lineHeight * static_cast<float>(l);
      const float lineX = box.x + offsetPx * unit;
      if (!outlinePass) {
        out.extentMin.x = std::min(out.extentMin.x, lineX);
        out.extentMax.x = std::max(out.extentMax.x, lineX + line.width * unit);
      }
      float pen = 0.0f;
      for (size_t k = line.start; k < line.end; ++k) {
        const Item& it = items[k];
        if (!outlinePass) {
          out.carets.push_back({it.byte, Vec2(lineX + pen * unit, baseline), static_cast<int>(l)});
        }
        if (it.glyph && it.glyph->hasImage) {
          const GlyphImage* image = &it.glyph->fill;
          if (outlinePass) image = &cache.Outline(it.cp, raster.size, raster.bold, raster.outline);
          if (image->region.Valid()) {
            PlacedGlyph g;
            const Vec2 topLeft(pen + image->offset.x, image->offset.y);
            g.min = Vec2(lineX + topLeft.x * unit, baseline + (topLeft.y - image->size.y) * unit);
            g.max = Vec2(lineX + (topLeft.x + image->size.x) * unit, baseline + topLeft.y * unit);
            g.uv = image->region.uv;
            g.page = image->region.page;
            g.outline = outlinePass;
            if (it.run >= 0) {
              g.hasRunColor = true;
              g.runColor = runs[static_cast<size_t>(it.run)].color;
            }
            out.glyphs.push_back(g);
          }
        }
        pen += it.advance;
      }
      if (!outlinePass) {
        // The boundary after a line's last character: the text's end, or the start of a line
        // the break fell on (then the next line reports it as its own first stop).
        const size_t endByte = line.end < items.size() ? items[line.end].byte : textSize;
        if (l + 1 == lines.size() || line.newline) {
          out.carets.push_back({endByte, Vec2(lineX + pen * unit, baseline), static_cast<int>(l)});
        }
      }
    }
  };
  if (raster.outline > 0) emit(true);
  emit(false);
}

}  // namespace

void LayOutText(GlyphCache& cache, std::string_view text, const std::vector<ColorRun>& runs,
                const TextStyle& style, const Vec4& box, float pixelsPerUnit, TextLayout& out) {
  out.glyphs.clear();
  out.carets.clear();
  out.lineCount = 0;

  const float fontSize = std::max(style.fontSize, 0.01f);
  Raster raster;
  raster.size =
      FontLibrary::ClampPixelSize(static_cast<int>(std::lround(fontSize * std::max(pixelsPerUnit, 0.0f))));
  raster.bold = style.bold;
  raster.outline = std::clamp(style.outlinePx, 0, FontLibrary::kMaxOutline);
  raster.unit = fontSize / static_cast<float>(raster.size);
  out.rasterSize = raster.size;
  const FontMetrics metrics = cache.Metrics(raster.size, raster.bold);
  const float lineHeightPx = std::round(metrics.lineHeight * std::max(style.lineSpacing, 0.0f));
  out.lineHeight = lineHeightPx * raster.unit;
  out.ascent = metrics.ascent * raster.unit;
  out.descent = metrics.descent * raster.unit;

  Shape(cache, text, runs, raster, tItems);
  Break(tItems, (box.z - box.x) / raster.unit, style.wrap, tLines);
  Place(cache, tItems, tLines, runs, text.size(), raster, style, box, out);
}

}  // namespace engine
