/*
 * Computes a sheet of small images in code: white throughout, with each shape held in the alpha
 * channel. BuildImage fills the cells pixel by pixel from Coverage, and CellRect gives the texture
 * coordinates for sampling one. ForSprite and ForParticleLook choose the cell. The numeric value
 * of an AtlasCell fixes its column and row, so BuildImage and CellRect must keep the same layout.
 */
#include "engine/render/texture_atlas.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// The edges may be given in falling order, which turns the ramp round: Smooth(0.95, 0.7, r) is 1
// up to 0.7, 0.5 at 0.825 and 0 from 0.95. They must differ, as their difference is a divisor.
float Smooth(float edge0, float edge1, float x) {
  const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

// Cheap value noise for the smoke's ragged edge; fixed, so the atlas is the same every run.
float Hash(int x, int y) {
  // Unsigned arithmetic wraps by definition, where signed products could overflow.
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>((h ^ (h >> 16)) & 0xFFFFu) / 65535.0f;
}

// Blends the hashes of the four surrounding whole-number points. The eased weights are flat at
// those points, so no creases show between squares; floor keeps the fractions in 0..1 for negative
// input too.
float ValueNoise(float x, float y) {
  const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
  const float fx = x - static_cast<float>(ix), fy = y - static_cast<float>(iy);
  const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  const float a = Hash(ix, iy), b = Hash(ix + 1, iy), c = Hash(ix, iy + 1), d = Hash(ix + 1, iy + 1);
  return (a + (b - a) * sx) * (1 - sy) + (c + (d - c) * sx) * sy;
}

// Soft-edged ellipse: 1 inside, 0 outside, a rim `soft` wide (in units of the radii).
float Ellipse(float x, float y, float cx, float cy, float rx, float ry, float soft) {
  const float dx = (x - cx) / rx, dy = (y - cy) / ry;
  // Distance 1 is the outline, so with `soft` 0.25 the fade begins at 0.75 and is half done at
  // 0.875.
  return Smooth(1.0f, 1.0f - soft, std::sqrt(dx * dx + dy * dy));
}

}  // namespace

// Takes u and v in 0..1 and returns the alpha. The radius r is 1 at the middle of each side and
// about 1.41 in the corners.
float TextureAtlas::Coverage(AtlasCell cell, float u, float v) {
  const float x = u * 2.0f - 1.0f;  // -1..1 across the cell
  const float y = v * 2.0f - 1.0f;
  const float r = std::sqrt(x * x + y * y);
  switch (cell) {
    case AtlasCell::kWhite:
      return 1.0f;
    case AtlasCell::kSoftRound:
      return Smooth(0.95f, 0.7f, r);
    case AtlasCell::kFootprint: {
      // A sole pointing up (+v): ball, narrower heel, four toes in an arc.
      float a = std::max(Ellipse(x, y, 0.0f, 0.05f, 0.34f, 0.42f, 0.25f),
                         Ellipse(x, y, 0.03f, -0.5f, 0.25f, 0.32f, 0.25f));
      const float toes[4][3] = {
          {-0.26f, 0.58f, 0.11f}, {-0.08f, 0.68f, 0.12f}, {0.11f, 0.67f, 0.11f}, {0.27f, 0.56f, 0.09f}};
      // Taking the maximum joins the parts without overlaps adding up beyond 1.
      for (const auto& t : toes) a = std::max(a, Ellipse(x, y, t[0], t[1], t[2], t[2] * 1.15f, 0.4f));
      return a;
    }
    case AtlasCell::kBlob: {
      const float t = std::clamp(1.0f - r, 0.0f, 1.0f);
      return std::pow(t, 0.8f) * Smooth(1.0f, 0.6f, r);
    }
    case AtlasCell::kSoftDisc:
      // The exponential does not reach zero by itself; the second factor ends it by r = 1, so no
      // square edge shows. The shapes below do the same.
      return std::exp(-r * r * 4.0f) * Smooth(1.0f, 0.8f, r);
    case AtlasCell::kFlame: {
      // A teardrop: round below, drawn out to a tip above.
      const float stretch = y > 0.0f ? 1.0f + y * 1.6f : 1.0f;
      // Above the middle x counts for more, which narrows the flame: at y = 0.5 the stretch is 1.8
      // and x = 0.2 acts as 0.36. The brightest point sits at y = -0.2.
      const float fx = x * stretch, fy = y * 0.75f + 0.15f;
      const float d = std::sqrt(fx * fx + fy * fy);
      return std::exp(-d * d * 5.0f) * Smooth(1.0f, 0.85f, r);
    }
    case AtlasCell::kSpark:
      // The factor 1.4, capped at 1, gives a solid core out to r of about 0.14.
      return std::min(1.0f, std::exp(-r * r * 18.0f) * 1.4f) * Smooth(1.0f, 0.8f, r);
    case AtlasCell::kSmoke: {
      // The weights add up to 1, so n stays in 0..1 and the factor below runs from 0.45 to 1.2,
      // hence its clamp.
      const float n =
          0.55f * ValueNoise(u * 6.0f, v * 6.0f) + 0.45f * ValueNoise(u * 13.0f + 7.0f, v * 13.0f);
      return std::clamp(Smooth(0.95f, 0.3f, r) * (0.45f + 0.75f * n), 0.0f, 1.0f);
    }
    case AtlasCell::kRing: {
      // Peaks at r = 0.72 and falls to about 0.37 at 0.60 and 0.84.
      const float d = (r - 0.72f) / 0.12f;
      return std::exp(-d * d) * Smooth(1.0f, 0.9f, r);
    }
    case AtlasCell::kStar: {
      const float spikes = std::max(std::exp(-std::abs(x) * 14.0f - y * y * 2.5f),
                                    std::exp(-std::abs(y) * 14.0f - x * x * 2.5f));
      return std::clamp(spikes + std::exp(-r * r * 12.0f), 0.0f, 1.0f) * Smooth(1.0f, 0.85f, r);
    }
    case AtlasCell::kCount:
      break;
  }
  return 0.0f;
}

std::vector<uint8_t> TextureAtlas::BuildImage() {
  std::vector<uint8_t> image(static_cast<size_t>(kWidth) * kHeight * 4, 0);
  for (int c = 0; c < static_cast<int>(AtlasCell::kCount); ++c) {
    const int cx = (c % kColumns) * kCellSize;
    const int cy = (c / kColumns) * kCellSize;
    for (int py = 0; py < kCellSize; ++py) {
      for (int px = 0; px < kCellSize; ++px) {
        // Samples at pixel centres, which keeps the shapes symmetrical in the cell.
        const float u = (static_cast<float>(px) + 0.5f) / kCellSize;
        const float v = (static_cast<float>(py) + 0.5f) / kCellSize;
        const float a = Coverage(static_cast<AtlasCell>(c), u, v);
        uint8_t* p = &image[(static_cast<size_t>(cy + py) * kWidth + static_cast<size_t>(cx + px)) * 4];
        // Transparent pixels are white too, so filtering between neighbours changes the alpha
        // without darkening the rim.
        p[0] = p[1] = p[2] = 255;
        p[3] = static_cast<uint8_t>(std::lround(std::clamp(a, 0.0f, 1.0f) * 255.0f));
      }
    }
  }
  return image;
}

// Returns (u0, v0, u1, v1), drawn in by one pixel on each side so that filtering does not pick up
// the neighbouring cell.
Vec4 TextureAtlas::CellRect(AtlasCell cell) {
  const int c = static_cast<int>(cell);
  const float inset = cell == AtlasCell::kWhite ? 0.25f : 1.0f / kCellSize;  // white: the middle only
  const float u0 = static_cast<float>(c % kColumns) / kColumns;
  const float v0 = static_cast<float>(c / kColumns) / kRows;
  const float du = 1.0f / kColumns, dv = 1.0f / kRows;
  return Vec4(u0 + inset * du, v0 + inset * dv, u0 + (1.0f - inset) * du, v0 + (1.0f - inset) * dv);
}

AtlasCell TextureAtlas::ForSprite(SpriteShape shape) {
  switch (shape) {
    case SpriteShape::kPlain:
      return AtlasCell::kWhite;
    case SpriteShape::kSoftRound:
      return AtlasCell::kSoftRound;
    case SpriteShape::kFootprint:
      return AtlasCell::kFootprint;
    case SpriteShape::kBlob:
      return AtlasCell::kBlob;
  }
  return AtlasCell::kWhite;
}

AtlasCell TextureAtlas::ForParticleLook(int look) {
  // The looks map by plain addition, so the cells from kSoftDisc to kStar must stay together and
  // in the order of the look numbers. Values outside that span become kSoftDisc.
  if (look < 0 || look > static_cast<int>(AtlasCell::kStar) - static_cast<int>(AtlasCell::kSoftDisc)) {
    return AtlasCell::kSoftDisc;
  }
  return static_cast<AtlasCell>(static_cast<int>(AtlasCell::kSoftDisc) + look);
}

}  // namespace engine
