#pragma once
// A screenshot read back for checking by colour: pixels by screen coordinates (bottom-left origin,
// as cameras and the canvas report them), a median that no stray pixel decides, and counts of
// pixels that pass a test. The test file that uses it builds stb_image itself (defines
// STB_IMAGE_IMPLEMENTATION and includes <stb_image.h>).

#ifndef STBI_INCLUDE_STB_IMAGE_H
#include <stb_image.h>
#endif

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace test {

struct Rgb {
  int r = 0, g = 0, b = 0;
};

// A colour channel of a value in [0, 1], as the picture stores it.
inline int Channel(float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

struct Picture {
  std::vector<unsigned char> pixels;  // RGB, top row first
  int width = 0, height = 0;

  // Reads a PNG; false with `error` set when it cannot.
  bool Load(const char* path, std::string& error) {
    unsigned char* data = stbi_load(path, &width, &height, nullptr, 3);
    if (!data) {
      error = std::string("cannot read ") + path + ": " + stbi_failure_reason();
      return false;
    }
    pixels.assign(data, data + static_cast<size_t>(width) * height * 3);
    stbi_image_free(data);
    return true;
  }

  Rgb At(int x, int y) const {
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);
    const unsigned char* p =
        pixels.data() + (static_cast<size_t>(height - 1 - y) * width + static_cast<size_t>(x)) * 3;
    return Rgb{p[0], p[1], p[2]};
  }
  // The median of each channel over a square around a point.
  Rgb Median(engine::Vec2 centre, int radius) const {
    std::vector<int> r, g, b;
    for (int dy = -radius; dy <= radius; ++dy) {
      for (int dx = -radius; dx <= radius; ++dx) {
        const Rgb c = At(static_cast<int>(centre.x) + dx, static_cast<int>(centre.y) + dy);
        r.push_back(c.r);
        g.push_back(c.g);
        b.push_back(c.b);
      }
    }
    const auto mid = [](std::vector<int>& v) {
      std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
      return v[v.size() / 2];
    };
    return Rgb{mid(r), mid(g), mid(b)};
  }
  // Pixels in the screen box [x0, x1) × [y0, y1) that pass `test`.
  template <class F>
  int Count(engine::Vec4 box, F test) const {
    int n = 0;
    for (int y = static_cast<int>(box.y); y < static_cast<int>(box.w); ++y) {
      for (int x = static_cast<int>(box.x); x < static_cast<int>(box.z); ++x) n += test(At(x, y));
    }
    return n;
  }
  // Pixels within `radius` of `centre` (a square) that pass `test`.
  template <class F>
  int Count(engine::Vec2 centre, int radius, F test) const {
    const int cx = static_cast<int>(centre.x), cy = static_cast<int>(centre.y);
    return Count(engine::Vec4(cx - radius, cy - radius, cx + radius + 1, cy + radius + 1), test);
  }
};

}  // namespace test
