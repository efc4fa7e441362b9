// The icon's cut-out: where the drawn frame shows the key colour the disc shows through, the figure
// covers the disc, an edge pixel mixes the two by the share the figure covers, and outside the
// disc only the figure is opaque.

#include "app/icon_shot.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

constexpr int kSize = 16;
constexpr int kFrame = kSize * app::kIconOversampling;

// A frame of the key colour, with a white figure over the frame pixels [x0, x1) x [y0, y1).
std::vector<uint8_t> Frame(int x0, int y0, int x1, int y1) {
  std::vector<uint8_t> frame(static_cast<size_t>(kFrame) * kFrame * 4);
  for (int y = 0; y < kFrame; ++y) {
    for (int x = 0; x < kFrame; ++x) {
      uint8_t* p = frame.data() + (static_cast<size_t>(y) * kFrame + x) * 4;
      const bool figure = x >= x0 && x < x1 && y >= y0 && y < y1;
      p[0] = figure ? 255 : app::kIconKey[0];
      p[1] = figure ? 255 : app::kIconKey[1];
      p[2] = figure ? 255 : app::kIconKey[2];
      p[3] = 255;
    }
  }
  return frame;
}

const uint8_t* Pixel(const std::vector<uint8_t>& icon, int x, int y) {
  return icon.data() + (static_cast<size_t>(y) * kSize + x) * 4;
}

}  // namespace

TEST(IconShot, KeyColourShowsTheDiscAndTheFigureCoversIt) {
  const std::vector<uint8_t> empty = app::ComposeIcon(Frame(0, 0, 0, 0), kFrame, kFrame, kSize);
  ASSERT_EQ(empty.size(), static_cast<size_t>(kSize) * kSize * 4);
  EXPECT_EQ(Pixel(empty, 0, 0)[3], 0);  // a corner lies outside the disc
  EXPECT_EQ(Pixel(empty, kSize / 2, kSize / 2)[3], 255);
  for (size_t i = 0; i < empty.size(); i += 4) {
    // No key colour survives, even where the disc's edge is part transparent.
    EXPECT_FALSE(empty[i] == 255 && empty[i + 1] == 0 && empty[i + 2] == 255 && empty[i + 3] > 0) << i / 4;
  }

  // The figure over the centre pixel whole, over the corner pixel, and over a quarter of the
  // pixel beside the centre.
  const int c = kSize / 2 * app::kIconOversampling, k = app::kIconOversampling;
  std::vector<uint8_t> frame = Frame(c, c, c + k, c + k);
  const std::vector<uint8_t> corner = Frame(0, 0, k, k);
  const std::vector<uint8_t> quarter = Frame(c + k, c, c + k + k / 2, c + k / 2);
  for (size_t i = 0; i < frame.size(); i += 4) {
    for (const auto* other : {&corner, &quarter}) {
      if ((*other)[i + 1] == 255) frame[i] = frame[i + 1] = frame[i + 2] = 255;
    }
  }
  const std::vector<uint8_t> icon = app::ComposeIcon(frame, kFrame, kFrame, kSize);
  const uint8_t* centre = Pixel(icon, kSize / 2, kSize / 2);
  EXPECT_EQ(centre[0], 255);
  EXPECT_EQ(centre[1], 255);
  EXPECT_EQ(centre[3], 255);
  const uint8_t* outside = Pixel(icon, 0, 0);
  EXPECT_EQ(outside[3], 255);
  EXPECT_EQ(outside[1], 255);
  const uint8_t* mixed = Pixel(icon, kSize / 2 + 1, kSize / 2);
  const uint8_t* disc = Pixel(empty, kSize / 2 + 1, kSize / 2);
  EXPECT_EQ(mixed[3], 255);
  EXPECT_NEAR(mixed[1], disc[1] + (255 - disc[1]) / 4.0, 1.5);  // a quarter white over the disc
}
