#include "engine/render/halve_image.h"

#include <cstddef>

namespace engine {

namespace {

int Average(int x, int y) { return (x + y + 1) >> 1; }

}  // namespace

std::vector<uint8_t> HalveImage(const std::vector<uint8_t>& image, int width, int height) {
  const int w = width / 2, h = height / 2;
  std::vector<uint8_t> half(static_cast<size_t>(w) * static_cast<size_t>(h));
  for (int y = 0; y < h; ++y) {
    const uint8_t* row = image.data() + static_cast<size_t>(2 * y) * static_cast<size_t>(width);
    const uint8_t* next = row + width;
    for (int x = 0; x < w; ++x) {
      const int top = Average(row[2 * x], row[2 * x + 1]);
      const int bottom = Average(next[2 * x], next[2 * x + 1]);
      half[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] =
          static_cast<uint8_t>(Average(top, bottom));
    }
  }
  return half;
}

}  // namespace engine
