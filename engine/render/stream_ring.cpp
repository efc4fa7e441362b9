#include "engine/render/stream_ring.h"

#include <algorithm>

namespace engine {

StreamRing::StreamRing(size_t initialCapacity) : capacity_(std::max<size_t>(initialCapacity, 1)) {}

StreamRing::Place StreamRing::Reserve(size_t count, int64_t frame) {
  if (hasStorage_ && head_ + count <= capacity_) {
    const Place place{head_, false, capacity_};
    head_ += count;
    return place;
  }
  // Round again within one frame: the storage is smaller than a frame's writes.
  if (hasStorage_ && lastRenewFrame_ == frame) capacity_ *= 2;
  while (capacity_ < count) capacity_ *= 2;
  hasStorage_ = true;
  lastRenewFrame_ = frame;
  head_ = count;
  return Place{0, true, capacity_};
}

}  // namespace engine
