// HalveImage: mipmap levels made on the CPU with the software rasteriser's own filter.

#include "engine/render/halve_image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// One 2 × 2 block, rows in memory order: the row pairs are averaged first, each rounding up.
TEST(HalveImage, EachTexelAveragesItsRowPairsFirstRoundingHalvesUp) {
  const struct {
    std::vector<uint8_t> block;
    uint8_t half;
  } cases[] = {
      {{0, 0, 0, 0}, 0},      {{255, 255, 255, 255}, 255},
      {{0, 1, 0, 0}, 1},       // avg(0, 1) = 1, then avg(1, 0) = 1: a truncated sum would give 0
      {{0, 1, 0, 3}, 2},       // rows 1 and 2, then 2; the columns first would give 1
      {{0, 0, 1, 3}, 1},       // the same block turned: now the rows give 0 and 2, then 1
      {{10, 20, 30, 41}, 26},  // 15 and 36, then 25.5 rounded up
  };
  for (const auto& c : cases) {
    EXPECT_EQ(engine::HalveImage(c.block, 2, 2), std::vector<uint8_t>{c.half})
        << int(c.block[0]) << " " << int(c.block[1]) << " / " << int(c.block[2]) << " " << int(c.block[3]);
  }
}

// A 4 × 4 image of four distinct blocks: each lands in its own place of the 2 × 2 result.
TEST(HalveImage, BlocksKeepTheirPlaceInRowsAndColumns) {
  const std::vector<uint8_t> image = {
      0,  0,  100, 100,  //
      0,  0,  100, 100,  //
      40, 40, 200, 200,  //
      40, 40, 200, 200,
  };
  EXPECT_EQ(engine::HalveImage(image, 4, 4), (std::vector<uint8_t>{0, 100, 40, 200}));
  EXPECT_EQ(engine::HalveImage(image, 4, 2), (std::vector<uint8_t>{0, 100}));
}

}  // namespace
