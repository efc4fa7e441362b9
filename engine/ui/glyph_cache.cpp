#include "engine/ui/glyph_cache.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/ui/font_library.h"

namespace engine {

namespace {

// Packs the character into bits 0 to 20 (enough for U+10FFFF), the size into 21 to 29, bold into
// 30 and the outline from 31 up. A size of 512 or more would run into the bold bit; callers pass
// the clamped size.
uint64_t GlyphKey(char32_t cp, int size, bool bold, int outline) {
  return static_cast<uint64_t>(cp) | (static_cast<uint64_t>(size) << 21) |
         (static_cast<uint64_t>(bold) << 30) | (static_cast<uint64_t>(outline) << 31);
}

}  // namespace

GlyphImage GlyphCache::Render(int face, char32_t cp, int pixelSize, bool bold, int outlinePx) {
  GlyphImage image;
  TTF_Font* font = fonts_.Font(face, pixelSize, bold, outlinePx);
  if (!font) return image;
  SDL_Surface* surface =
      TTF_RenderGlyph32_Blended(font, static_cast<Uint32>(cp), SDL_Color{255, 255, 255, 255});
  if (!surface) return image;
  // SDL_ttf draws into a cell one line high with the baseline at the font's ascent (plus the
  // outline) and the pen at max(0, -minx). Only the inked part goes into the atlas.
  int x0 = surface->w, x1 = -1, y0 = surface->h, y1 = -1;
  const auto alphaAt = [&](int x, int y) {
    const auto* row =
        static_cast<const uint8_t*>(surface->pixels) + static_cast<ptrdiff_t>(y) * surface->pitch;
    return static_cast<uint8_t>(reinterpret_cast<const uint32_t*>(row)[x] >> 24);  // ARGB8888
  };
  SDL_LockSurface(surface);
  // The box starts inside out, so a surface with no ink leaves x1 at -1 and nothing is added to
  // the atlas.
  for (int y = 0; y < surface->h; ++y) {
    for (int x = 0; x < surface->w; ++x) {
      if (alphaAt(x, y) == 0) continue;
      x0 = std::min(x0, x);
      x1 = std::max(x1, x);
      y0 = std::min(y0, y);
      y1 = std::max(y1, y);
    }
  }
  if (x1 >= x0) {
    const int w = x1 - x0 + 1, h = y1 - y0 + 1;
    // Every byte starts at 255 and only the fourth of each pixel is overwritten: white pixels with
    // the coverage as alpha, ready to be tinted.
    scratch_.assign(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 255);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x)
        scratch_[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4 + 3] =
            alphaAt(x0 + x, y0 + y);
    }
    image.region = atlas_.Add(w, h, scratch_.data(), w * 4, false);
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    TTF_GlyphMetrics32(font, static_cast<Uint32>(cp), &minx, &maxx, &miny, &maxy, &advance);
    // A minx of -2 puts the pen at column 2, so ink starting in column 0 gets an x offset of -2.
    const int penX = std::max(0, -minx);
    const int baseline = TTF_FontAscent(font) - outlinePx;
    // With no outline, an ascent of 20 and a first inked row of 5 put the top edge 15 above the
    // baseline. Outline replaces this offset with its own.
    image.offset = Vec2(static_cast<float>(x0 - penX), static_cast<float>(baseline - y0));
    image.size = Vec2(static_cast<float>(w), static_cast<float>(h));
  }
  SDL_UnlockSurface(surface);
  SDL_FreeSurface(surface);
  return image;
}

const GlyphInfo& GlyphCache::Glyph(char32_t cp, int pixelSize, bool bold) {
  // Clamped before the key is made, so sizes that clamp to the same value share one entry.
  pixelSize = FontLibrary::ClampPixelSize(pixelSize);
  const uint64_t key = GlyphKey(cp, pixelSize, bold, 0);
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
  GlyphInfo info;
  if (fonts_.Ready()) {
    info.face = fonts_.FaceFor(cp);
    if (TTF_Font* font = fonts_.Font(info.face, pixelSize, bold, 0)) {
      int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
      if (TTF_GlyphMetrics32(font, static_cast<Uint32>(cp), &minx, &maxx, &miny, &maxy, &advance) == 0) {
        info.advance = static_cast<float>(advance);
      }
      // Blanks such as the space keep their advance but take no atlas room.
      if (cp > 0x20 && maxx > minx) {
        info.fill = Render(info.face, cp, pixelSize, bold, 0);
        info.hasImage = info.fill.region.Valid();
      }
    }
  }
  return glyphs_.emplace(key, info).first->second;
}

const GlyphImage& GlyphCache::Outline(char32_t cp, int pixelSize, bool bold, int outlinePx) {
  pixelSize = FontLibrary::ClampPixelSize(pixelSize);
  outlinePx = std::clamp(outlinePx, 1, FontLibrary::kMaxOutline);
  const uint64_t key = GlyphKey(cp, pixelSize, bold, outlinePx);
  if (auto it = outlines_.find(key); it != outlines_.end()) return it->second;
  const GlyphInfo& glyph = Glyph(cp, pixelSize, bold);
  GlyphImage image;
  if (glyph.hasImage) {
    image = Render(glyph.face, cp, pixelSize, bold, outlinePx);
    // The outline is the glyph grown by its width on every side: centre it on the fill, in whole
    // pixels, rather than trusting where SDL_ttf put the pen in the larger cell.
    image.offset.x = glyph.fill.offset.x - std::round((image.size.x - glyph.fill.size.x) * 0.5f);
    // A 10 x 14 fill at (1, 14) with a 14 x 18 outline gives (-1, 16): y adds because the offset
    // is the top edge and y points up.
    image.offset.y = glyph.fill.offset.y + std::round((image.size.y - glyph.fill.size.y) * 0.5f);
  }
  return outlines_.emplace(key, image).first->second;
}

FontMetrics GlyphCache::Metrics(int pixelSize, bool bold) {
  pixelSize = FontLibrary::ClampPixelSize(pixelSize);
  const uint32_t key = static_cast<uint32_t>(pixelSize) << 1 | (bold ? 1u : 0u);
  if (auto it = metrics_.find(key); it != metrics_.end()) return it->second;
  FontMetrics m;
  if (TTF_Font* font = fonts_.Ready() ? fonts_.Font(0, pixelSize, bold, 0) : nullptr) {
    m.ascent = static_cast<float>(TTF_FontAscent(font));
    m.descent = static_cast<float>(-TTF_FontDescent(font));
    m.lineHeight = static_cast<float>(TTF_FontLineSkip(font));
  } else {
    // Without a font, a size of 20 still gives 16, 4 and 24, so lines keep a height.
    m.ascent = static_cast<float>(pixelSize) * 0.8f;
    m.descent = static_cast<float>(pixelSize) * 0.2f;
    m.lineHeight = static_cast<float>(pixelSize) * 1.2f;
  }
  metrics_.emplace(key, m);
  return m;
}

float GlyphCache::Kerning(int face, int pixelSize, char32_t left, char32_t right) {
  // Kept, as glyphs are: text laid out again each frame would otherwise set a face's one font to
  // another size for every label, and SDL_ttf allocates on each change.
  pixelSize = FontLibrary::ClampPixelSize(pixelSize);
  const uint64_t key = (static_cast<uint64_t>(face) << 51) | (static_cast<uint64_t>(pixelSize) << 42) |
                       (static_cast<uint64_t>(left) << 21) | static_cast<uint64_t>(right);
  if (auto it = kerning_.find(key); it != kerning_.end()) return it->second;
  TTF_Font* font = fonts_.SizedFont(face, pixelSize);
  const float kerning = font ? static_cast<float>(TTF_GetFontKerningSizeGlyphs32(
                                   font, static_cast<Uint32>(left), static_cast<Uint32>(right)))
                             : 0.0f;
  kerning_.emplace(key, kerning);
  return kerning;
}

}  // namespace engine
