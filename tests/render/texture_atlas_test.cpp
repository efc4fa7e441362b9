// The painted atlas: each shape where it should be, and cells that never bleed into each other.

#include "engine/render/texture_atlas.h"

#include <gtest/gtest.h>

using engine::AtlasCell;
using engine::TextureAtlas;

TEST(TextureAtlas, ShapesCoverTheirMiddleAndFadeAtTheRim) {
  for (AtlasCell c : {AtlasCell::kSoftRound, AtlasCell::kBlob, AtlasCell::kSoftDisc, AtlasCell::kSpark,
                      AtlasCell::kFlame, AtlasCell::kStar, AtlasCell::kSmoke}) {
    SCOPED_TRACE(static_cast<int>(c));
    EXPECT_GT(TextureAtlas::Coverage(c, 0.5f, 0.5f), 0.4f);
    for (float u : {0.0f, 1.0f}) {
      EXPECT_LT(TextureAtlas::Coverage(c, u, u), 0.02f);
      EXPECT_LT(TextureAtlas::Coverage(c, u, 0.5f), 0.02f);
    }
  }
  // A shadow is darkest in the middle and fades steadily outward.
  float last = 2.0f;
  for (float r = 0.0f; r <= 0.5f; r += 0.05f) {
    const float a = TextureAtlas::Coverage(AtlasCell::kBlob, 0.5f + r, 0.5f);
    EXPECT_LE(a, last);
    last = a;
  }
  // The ring is hollow.
  EXPECT_LT(TextureAtlas::Coverage(AtlasCell::kRing, 0.5f, 0.5f), 0.05f);
  EXPECT_GT(TextureAtlas::Coverage(AtlasCell::kRing, 0.5f + 0.36f, 0.5f), 0.9f);
}

TEST(TextureAtlas, FootprintPointsUpWithToesApart) {
  EXPECT_GT(TextureAtlas::Coverage(AtlasCell::kFootprint, 0.5f, 0.5f), 0.9f);     // ball of the foot
  EXPECT_GT(TextureAtlas::Coverage(AtlasCell::kFootprint, 0.515f, 0.25f), 0.9f);  // heel
  EXPECT_GT(TextureAtlas::Coverage(AtlasCell::kFootprint, 0.46f, 0.84f), 0.9f);   // a toe, toward +v
  EXPECT_LT(TextureAtlas::Coverage(AtlasCell::kFootprint, 0.5f, 0.02f), 0.05f);   // nothing below the heel
  EXPECT_LT(TextureAtlas::Coverage(AtlasCell::kFootprint, 0.1f, 0.5f), 0.05f);    // nor beside the sole
}

TEST(TextureAtlas, CellsSitInsideTheImageWithoutOverlapping) {
  const auto image = TextureAtlas::BuildImage();
  ASSERT_EQ(image.size(), static_cast<size_t>(TextureAtlas::kWidth) * TextureAtlas::kHeight * 4);
  for (int a = 0; a < static_cast<int>(AtlasCell::kCount); ++a) {
    const engine::Vec4 ra = TextureAtlas::CellRect(static_cast<AtlasCell>(a));
    EXPECT_GE(ra.x, 0.0f);
    EXPECT_GE(ra.y, 0.0f);
    EXPECT_LE(ra.z, 1.0f);
    EXPECT_LE(ra.w, 1.0f);
    EXPECT_LT(ra.x, ra.z);
    for (int b = a + 1; b < static_cast<int>(AtlasCell::kCount); ++b) {
      const engine::Vec4 rb = TextureAtlas::CellRect(static_cast<AtlasCell>(b));
      const bool apart = ra.z <= rb.x || rb.z <= ra.x || ra.w <= rb.y || rb.w <= ra.y;
      EXPECT_TRUE(apart) << a << " and " << b;
    }
  }
  // The white cell's middle is solid in the image itself.
  const engine::Vec4 white = TextureAtlas::CellRect(AtlasCell::kWhite);
  const int px = static_cast<int>((white.x + white.z) * 0.5f * TextureAtlas::kWidth);
  const int py = static_cast<int>((white.y + white.w) * 0.5f * TextureAtlas::kHeight);
  EXPECT_EQ(image[(static_cast<size_t>(py) * TextureAtlas::kWidth + static_cast<size_t>(px)) * 4 + 3], 255);
  EXPECT_EQ(TextureAtlas::ForParticleLook(99), AtlasCell::kSoftDisc);
  EXPECT_EQ(TextureAtlas::ForParticleLook(1), AtlasCell::kFlame);
}
