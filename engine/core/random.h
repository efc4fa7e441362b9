#pragma once
// The game's one random number engine (PCG32). Seeded once per run (--seed); the same seed and the
// same sequence of draws give the same numbers on every platform, since no standard-library
// distribution is involved.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Random {
 public:
  explicit Random(uint64_t seed = 0x853c49e6748fea9bULL) { Seed(seed); }
  void Seed(uint64_t seed);

  uint32_t NextU32();
  // Uniform real number in [0, 1], both ends possible.
  float Value();
  // Uniform real number in [a, b], both ends possible.
  float Range(float a, float b);
  // Whole number from a to b, both included. Requires a <= b (otherwise returns a).
  int32_t IntInclusive(int32_t a, int32_t b);
  // Whole number from a up to but excluding b; returns a when b <= a.
  int32_t IntExclusive(int32_t a, int32_t b);
  // Uniformly random index into a container of `size` elements (size > 0).
  size_t Index(size_t size) { return static_cast<size_t>(IntExclusive(0, static_cast<int32_t>(size))); }

 private:
  uint32_t Below(uint32_t bound);  // uniform in [0, bound), bound > 0
  uint64_t state_ = 0;
  uint64_t inc_ = 0;
};

}  // namespace engine
