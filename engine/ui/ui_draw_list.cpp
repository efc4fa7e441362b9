/*
 * Gathers vertices and indices in flat arrays and splits the indices into batches by page.
 * BeginVertices selects the batch and gives the base index; it must come before AddTriangle, which
 * counts into the last batch.
 */
#include "engine/ui/ui_draw_list.h"

#include <algorithm>
#include <cmath>

namespace engine {

void UiDrawList::Clear() {
  vertices_.clear();
  indices_.clear();
  batches_.clear();
}

uint32_t UiDrawList::PackColor(const Vec4& rgba) {
  const auto channel = [](float v) {
    return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
  };
  // Rounds to nearest: 0.5 becomes 128.
  return channel(rgba.x) | channel(rgba.y) << 8 | channel(rgba.z) << 16 | channel(rgba.w) << 24;
}

void UiDrawList::UsePage(int page) {
  // Looks only at the last batch, to keep drawing order: pages 0, 1, 0 make three batches.
  if (batches_.empty() || batches_.back().page != page) {
    batches_.push_back({page, static_cast<uint32_t>(indices_.size()), 0});
  }
}

void UiDrawList::AddQuad(int page, const Vec2 (&corners)[4], const Vec2 (&uvs)[4], uint32_t color) {
  const uint32_t first = BeginVertices(page);
  for (int i = 0; i < 4; ++i) vertices_.push_back({corners[i], uvs[i], color});
  AddTriangle(first, first + 1, first + 2);
  AddTriangle(first, first + 2, first + 3);
}

uint32_t UiDrawList::BeginVertices(int page) {
  UsePage(page);
  return static_cast<uint32_t>(vertices_.size());
}

void UiDrawList::AddTriangle(uint32_t a, uint32_t b, uint32_t c) {
  indices_.push_back(a);
  indices_.push_back(b);
  indices_.push_back(c);
  batches_.back().indexCount += 3;
}

}  // namespace engine
