#include "engine/ui/sprite_library.h"

// stb_image compiled here, private to this file: other parts of the program may carry their own.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#include <stb_image.h>
#pragma GCC diagnostic pop

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/log.h"
#include "engine/ui/ui_atlas.h"

namespace engine {

UiSprite SpriteLibrary::FromPixels(int width, int height, const uint8_t* rgba, Vec4 border) {
  UiSprite sprite;
  sprite.region = atlas_.Add(width, height, rgba, width * 4, true);
  sprite.border = border;
  return sprite;
}

// A square image `size` pixels across of a rounded square with corner `radius` (a disc when the
// radius is half the size), less a hole `hole` pixels in from its edge (none when 0). Coverage
// comes from the distance to the shape's edge, sampled at the pixel centre: smooth at any size.
UiSprite SpriteLibrary::Shape(uint64_t key, int size, float radius, float hole, bool sliced) {
  if (auto it = shapes_.find(key); it != shapes_.end()) return it->second;
  std::vector<uint8_t> pixels(static_cast<size_t>(size) * static_cast<size_t>(size) * 4, 255);
  const float half = static_cast<float>(size) * 0.5f;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      // Distance from the rounded square's edge (negative inside).
      const float px = std::abs(static_cast<float>(x) + 0.5f - half),
                  py = std::abs(static_cast<float>(y) + 0.5f - half);
      const float qx = std::max(px - (half - radius), 0.0f), qy = std::max(py - (half - radius), 0.0f);
      const float outside = std::sqrt(qx * qx + qy * qy) +
                            std::min(std::max(px - (half - radius), py - (half - radius)), 0.0f) - radius;
      float coverage = std::clamp(0.5f - outside, 0.0f, 1.0f);
      // The hole: pixels deeper than `hole` inside the edge fade out the same way.
      if (hole > 0.0f) coverage *= std::clamp(outside + hole + 0.5f, 0.0f, 1.0f);
      pixels[(static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)) * 4 + 3] =
          static_cast<uint8_t>(std::lround(coverage * 255.0f));
    }
  }
  const float b = sliced ? radius : 0.0f;
  UiSprite sprite = FromPixels(size, size, pixels.data(), Vec4(b));
  shapes_.emplace(key, sprite);
  return sprite;
}

UiSprite SpriteLibrary::RoundedRect(int radiusPx) {
  radiusPx = std::clamp(radiusPx, 1, 256);
  // Two corners and a two-pixel middle that stretches.
  const int size = radiusPx * 2 + 2;
  return Shape(static_cast<uint64_t>(radiusPx), size, static_cast<float>(radiusPx), 0.0f, true);
}

UiSprite SpriteLibrary::Circle(int diameterPx) {
  diameterPx = std::clamp(diameterPx, 2, 1024);
  return Shape(1ull << 40 | static_cast<uint64_t>(diameterPx), diameterPx,
               static_cast<float>(diameterPx) * 0.5f, 0.0f, false);
}

UiSprite SpriteLibrary::Ring(int diameterPx, int thicknessPx) {
  diameterPx = std::clamp(diameterPx, 2, 1024);
  thicknessPx = std::clamp(thicknessPx, 1, diameterPx / 2);
  return Shape(2ull << 40 | static_cast<uint64_t>(diameterPx) << 16 | static_cast<uint64_t>(thicknessPx),
               diameterPx, static_cast<float>(diameterPx) * 0.5f, static_cast<float>(thicknessPx), false);
}

std::optional<UiSprite> SpriteLibrary::Load(const std::string& path, Vec4 border) {
  if (auto it = files_.find(path); it != files_.end()) return it->second;
  int w = 0, h = 0, channels = 0;
  stbi_uc* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
  if (!data) {
    log::Warn("sprites: cannot read " + path + ": " +
              (stbi_failure_reason() ? stbi_failure_reason() : "unknown error"));
    return std::nullopt;
  }
  UiSprite sprite = FromPixels(w, h, data, border);
  stbi_image_free(data);
  if (!sprite.Valid()) return std::nullopt;
  files_.emplace(path, sprite);
  return sprite;
}

}  // namespace engine
