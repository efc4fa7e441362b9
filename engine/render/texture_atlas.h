#pragma once
// TextureAtlas: the one texture that sprites and particles draw from, painted in code. It is a grid
// of square cells, one per image; every image is white with its shape in the alpha channel, so the
// sprite's or particle's colour gives it its colour. Row 0 of the image is the bottom (v = 0).

#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/sprite.h"

namespace engine {

enum class AtlasCell : uint8_t {
  kWhite,
  kSoftRound,
  kFootprint,
  kBlob,
  // Particle looks, in the order of ParticleLook.
  kSoftDisc,
  kFlame,
  kSpark,
  kSmoke,
  kRing,
  kStar,
  kCount
};

class TextureAtlas {
 public:
  static constexpr int kCellSize = 128;  // pixels
  static constexpr int kColumns = 8;
  static constexpr int kRows = 2;
  static constexpr int kWidth = kCellSize * kColumns;
  static constexpr int kHeight = kCellSize * kRows;

  // RGBA8, kWidth × kHeight, rows bottom first.
  static std::vector<uint8_t> BuildImage();
  // The cell's texture rectangle (u0, v0, u1, v1), inset so that filtering never reads a neighbour.
  static Vec4 CellRect(AtlasCell cell);
  static AtlasCell ForSprite(SpriteShape shape);
  // `look` is a ParticleLook value; unknown values give the soft disc.
  static AtlasCell ForParticleLook(int look);
  // The alpha of `cell` at (u, v) in [0, 1]² within the cell, as painted (for tests and tools).
  static float Coverage(AtlasCell cell, float u, float v);
};

}  // namespace engine
