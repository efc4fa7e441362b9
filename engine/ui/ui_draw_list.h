#pragma once
// UiDrawList: the canvas geometry of one frame, in screen pixels (bottom-left origin), as indexed
// triangles in drawing order. Consecutive triangles that sample the same atlas page share a batch;
// each batch is one draw call. Built with or without a window; the GL renderer only uploads it.

#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct UiVertex {
  Vec2 position;  // screen pixels
  Vec2 uv;
  uint32_t color;  // RGBA8, red in the lowest byte (GL's byte order for GL_UNSIGNED_BYTE)
};

struct UiDrawBatch {
  int page = 0;
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
};

class UiDrawList {
 public:
  void Clear();
  // Packs a colour with components in 0..1 (clamped).
  static uint32_t PackColor(const Vec4& rgba);

  // A quad with corners in the order bottom-left, bottom-right, top-right, top-left.
  void AddQuad(int page, const Vec2 (&corners)[4], const Vec2 (&uvs)[4], uint32_t color);
  // Starts a run of vertices drawn from `page`; returns the index the next AddVertex gets.
  uint32_t BeginVertices(int page);
  void AddVertex(const Vec2& position, const Vec2& uv, uint32_t color) {
    vertices_.push_back({position, uv, color});
  }
  void AddTriangle(uint32_t a, uint32_t b, uint32_t c);

  const std::vector<UiVertex>& Vertices() const { return vertices_; }
  const std::vector<uint32_t>& Indices() const { return indices_; }
  const std::vector<UiDrawBatch>& Batches() const { return batches_; }

 private:
  void UsePage(int page);

  std::vector<UiVertex> vertices_;
  std::vector<uint32_t> indices_;
  std::vector<UiDrawBatch> batches_;
};

}  // namespace engine
