#pragma once
// GlyphCache: every glyph drawn so far, rendered once by SDL_ttf into the UI atlas and kept, so
// that text changing every frame (damage numbers, counters) only looks glyphs up. A glyph is keyed
// by character, pixel size and boldness; its outline, when asked for, by the outline width too.
//
// Units are raster pixels of the size asked for; y points up from the baseline.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/ui/ui_atlas.h"

namespace engine {

class FontLibrary;

// A glyph image and where it sits relative to the pen: `offset` is its left edge and top edge
// measured from the pen position on the baseline (x right, y up).
struct GlyphImage {
  AtlasRegion region;
  Vec2 offset{0.0f};
  Vec2 size{0.0f};
};

struct GlyphInfo {
  float advance = 0.0f;
  int face = 0;
  bool hasImage = false;  // false for blanks
  GlyphImage fill;
};

struct FontMetrics {
  float ascent = 0.0f;   // above the baseline
  float descent = 0.0f;  // below it, positive
  float lineHeight = 0.0f;
};

class GlyphCache {
 public:
  GlyphCache(FontLibrary& fonts, UiAtlas& atlas) : fonts_(fonts), atlas_(atlas) {}

  // The glyph of `cp` at `pixelSize` (clamped as FontLibrary does). Never fails: a character that
  // cannot be drawn comes back without an image and with no advance.
  const GlyphInfo& Glyph(char32_t cp, int pixelSize, bool bold);
  // The outline image of the same glyph, `outlinePx` wide (1 to FontLibrary::kMaxOutline),
  // aligned with its fill. No region when the glyph has no image.
  const GlyphImage& Outline(char32_t cp, int pixelSize, bool bold, int outlinePx);
  // Line metrics of the first face, which every line uses whatever characters it holds.
  FontMetrics Metrics(int pixelSize, bool bold);
  // Kerning between two characters drawn with the same face, in pixels (usually <= 0); the same
  // bold or not.
  float Kerning(int face, int pixelSize, char32_t left, char32_t right);

  size_t GlyphCount() const { return glyphs_.size(); }
  FontLibrary& Fonts() { return fonts_; }

 private:
  GlyphImage Render(int face, char32_t cp, int pixelSize, bool bold, int outlinePx);

  FontLibrary& fonts_;
  UiAtlas& atlas_;
  std::unordered_map<uint64_t, GlyphInfo> glyphs_;
  std::unordered_map<uint64_t, GlyphImage> outlines_;
  std::unordered_map<uint32_t, FontMetrics> metrics_;
  std::unordered_map<uint64_t, float> kerning_;  // by face, size and both characters
  std::vector<uint8_t> scratch_;
};

}  // namespace engine
