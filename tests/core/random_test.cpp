// The random number engine: reproducible, and every kind of draw stays in its range.

#include <gtest/gtest.h>

#include <set>

#include "engine/core/random.h"

using engine::Random;

// Judges the generator by its draws alone: equal seeds must agree at every step, neighbouring
// seeds must differ in at least 96 of 100 draws, and ranged draws must stay inside their limits
// and come close to both.
TEST(Random, SameSeedSameSequenceDifferentSeedDifferentSequence) {
  Random a(42), b(42), c(43);
  int differ = 0;
  for (int i = 0; i < 100; ++i) {
    const uint32_t x = a.NextU32();
    EXPECT_EQ(x, b.NextU32());
    if (x != c.NextU32()) ++differ;
  }
  EXPECT_GT(differ, 95);
}

TEST(Random, DrawsCoverTheirRangesWithTheStatedEnds) {
  Random r(7);
  std::set<int> inclusive, exclusive;
  float lo = 1e9f, hi = -1e9f;
  for (int i = 0; i < 20000; ++i) {
    inclusive.insert(r.IntInclusive(1, 3));
    exclusive.insert(r.IntExclusive(-10, -7));
    const float f = r.Range(2.0f, 4.0f);
    lo = std::min(lo, f);
    hi = std::max(hi, f);
  }
  EXPECT_EQ(inclusive, (std::set<int>{1, 2, 3}));
  EXPECT_EQ(exclusive, (std::set<int>{-10, -9, -8}));
  EXPECT_GE(lo, 2.0f);
  EXPECT_LE(hi, 4.0f);
  // Of 20000 even draws over a width of 2, about 100 fall within 0.01 of each end.
  EXPECT_LT(lo, 2.01f);
  EXPECT_GT(hi, 3.99f);
  EXPECT_EQ(r.IntExclusive(5, 5), 5);  // an empty range gives its start
  EXPECT_EQ(r.IntInclusive(5, 5), 5);
}
