#pragma once
// ImageMesh: the triangles of one image in its rect, in local units: a plain quad, a nine-slice
// (corners kept, edges and middle stretched) or a partial fill. Fills are what the HUD's bars
// (horizontal), and the cooldown overlay (radial: a sweep of 360 degrees starting at the top,
// clockwise unless told otherwise) show. A fill amount is clamped to [0, 1]; 0 gives no triangles.
// A horizontal or vertical fill of a shape with borders is the nine-slice cut at the fill's edge,
// so a bar keeps its rounded ends however long it is.

#include <cstdint>

#include "engine/core/math.h"

namespace engine {

enum class ImageType : uint8_t { kSimple, kSliced, kFilled };
enum class FillMethod : uint8_t { kHorizontal, kVertical, kRadial360 };
// Where a horizontal fill grows from (left / right) and a vertical one (bottom / top).
enum class FillOrigin : uint8_t { kStart, kEnd };

struct ImageMesh {
  struct Vertex {
    Vec2 position;  // local units
    Vec2 uv;
  };
  static constexpr int kMaxVertices = 16;
  static constexpr int kMaxIndices = 54;
  Vertex vertices[kMaxVertices];
  uint8_t indices[kMaxIndices];
  int vertexCount = 0;
  int indexCount = 0;

  // Area covered, in square local units (tests and sanity checks).
  float Area() const;
};

struct ImageShape {
  Vec4 rect{0.0f};      // min x, min y, max x, max y (local units)
  Vec4 uv{0, 0, 1, 1};  // u0, v0, u1, v1 with v0 at the image's top edge
  ImageType type = ImageType::kSimple;
  // Nine-slice borders: left, bottom, right, top, in local units and as fractions of the uv rect.
  // Used by kSliced, and by horizontal and vertical fills.
  Vec4 border{0.0f};
  Vec4 uvBorder{0.0f};
  FillMethod fillMethod = FillMethod::kHorizontal;
  FillOrigin fillOrigin = FillOrigin::kStart;
  bool clockwise = true;  // radial fills only
  float fillAmount = 1.0f;
};

void BuildImageMesh(const ImageShape& shape, ImageMesh& out);

}  // namespace engine
