// Where the streaming quad buffer's writes go: one after another, round to the front on new storage,
// and more storage only when a frame needs it.

#include "engine/render/stream_ring.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

struct Step {
  size_t count;
  int64_t frame;
  size_t first;
  bool renew;
  size_t capacity;
};

TEST(StreamRingTest, WritesFollowOneAnotherAndGoRoundOnNewStorage) {
  const std::vector<Step> steps = {
      {10, 1, 0, true, 100},    // the first write makes the storage
      {30, 1, 10, false, 100},  // then each follows the last
      {60, 1, 40, false, 100},  // filling it exactly
      {1, 2, 0, true, 100},     // full: the next frame's write starts again on new storage
      {99, 2, 1, false, 100},
      {50, 3, 0, true, 100},
      {60, 3, 0, true, 200},  // round twice in frame 3: the storage doubles
      {140, 3, 60, false, 200},
      {900, 4, 0, true, 1600},  // one write larger than the storage: doubled until it fits
      {700, 4, 900, false, 1600},
  };
  engine::StreamRing ring(100);
  for (size_t i = 0; i < steps.size(); ++i) {
    const Step& s = steps[i];
    const engine::StreamRing::Place place = ring.Reserve(s.count, s.frame);
    EXPECT_EQ(place.first, s.first) << "step " << i;
    EXPECT_EQ(place.renew, s.renew) << "step " << i;
    EXPECT_EQ(place.capacity, s.capacity) << "step " << i;
    EXPECT_LE(place.first + s.count, place.capacity) << "step " << i;
  }
}

TEST(StreamRingTest, SteadyFramesStopGrowingAndRenewAtMostOnceAFrame) {
  // Each frame writes 7 batches of uneven sizes, 1300 vertices in all: more than the first storage.
  const size_t batches[] = {4, 400, 4, 4, 800, 84, 4};
  engine::StreamRing ring(256);
  size_t settled = 0;
  for (int64_t frame = 1; frame <= 200; ++frame) {
    int renewals = 0;
    for (size_t n : batches) renewals += ring.Reserve(n, frame).renew ? 1 : 0;
    if (frame == 10) settled = ring.Capacity();
    if (frame > 10) {
      EXPECT_LE(renewals, 1) << "frame " << frame;
      EXPECT_EQ(ring.Capacity(), settled) << "frame " << frame;
    }
  }
  EXPECT_GE(settled, 1300u);
  EXPECT_LT(settled, 4 * 1300u);
}

}  // namespace
