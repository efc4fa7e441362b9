/*
 * Draws pseudo-random numbers from a 64-bit state that NextU32 advances; the other draws build on
 * its 32-bit results. Repeating a sequence needs the same seed and the same calls in the same
 * order, since a call may use no draw, one or several.
 */
#include "engine/core/random.h"

namespace engine {

void Random::Seed(uint64_t seed) {
  state_ = 0;
  inc_ = (seed << 1u) | 1u;
  NextU32();
  state_ += seed ^ 0xda3e39cb94b95bdbULL;
  NextU32();
}

uint32_t Random::NextU32() {
  const uint64_t old = state_;
  state_ = old * 6364136223846793005ULL + inc_;
  const uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
  const uint32_t rot = static_cast<uint32_t>(old >> 59u);
  // When rot is 0 the mask makes the left shift 0 too; a shift by 32 would be undefined.
  return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

float Random::Value() {
  // Dividing by 2^32 - 1 lets both 0 and 1 come out.
  return static_cast<float>(static_cast<double>(NextU32()) / 4294967295.0);
}

float Random::Range(float a, float b) {
  const double u = static_cast<double>(NextU32()) / 4294967295.0;
  return static_cast<float>(static_cast<double>(a) + (static_cast<double>(b) - a) * u);
}

uint32_t Random::Below(uint32_t bound) {
  // Lemire's multiply-shift with rejection: unbiased.
  uint64_t m = static_cast<uint64_t>(NextU32()) * bound;
  uint32_t low = static_cast<uint32_t>(m);
  if (low < bound) {
    // This is 2^32 mod bound, the number of low values to reject: for a bound of 6 it is 4, so a
    // low half below 4 is drawn again.
    const uint32_t threshold = (0u - bound) % bound;
    while (low < threshold) {
      m = static_cast<uint64_t>(NextU32()) * bound;
      low = static_cast<uint32_t>(m);
    }
  }
  return static_cast<uint32_t>(m >> 32u);
}

int32_t Random::IntInclusive(int32_t a, int32_t b) {
  if (b <= a) return a;
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a) + 1u;
  // The full int32_t range has 2^32 values, one more than Below can take, and a raw draw already
  // covers it evenly.
  if (span > 0xffffffffULL) return static_cast<int32_t>(NextU32());
  return static_cast<int32_t>(static_cast<int64_t>(a) + Below(static_cast<uint32_t>(span)));
}

int32_t Random::IntExclusive(int32_t a, int32_t b) {
  if (b <= a) return a;
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
  return static_cast<int32_t>(static_cast<int64_t>(a) + Below(static_cast<uint32_t>(span)));
}

}  // namespace engine
