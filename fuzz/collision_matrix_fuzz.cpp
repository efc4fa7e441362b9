// Fuzzes the collision matrix reader. A read either throws engine::AuthoringError naming the source,
// or gives a symmetric matrix whose masks agree with its pairs; set pair by pair into a fresh
// matrix, the same pairs give the same matrix.

#include <cstdint>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "engine/physics/collision_matrix.h"
#include "fuzz/fuzz_check.h"
#include "match/match_vocabulary.h"

using fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  constexpr std::string_view kSource = "Physics/fuzz.json";
  // The game's own names, and two more at the ends of the range.
  static const std::vector<engine::CollisionMatrix::NamedLayer> kNames = [] {
    std::vector<engine::CollisionMatrix::NamedLayer> names;
    for (const LayerName& n : kLayerNames) names.push_back({n.name, n.layer});
    names.push_back({"A", 1});
    names.push_back({"B", 31});
    return names;
  }();
  engine::CollisionMatrix matrix;
  try {
    matrix = engine::CollisionMatrix::FromJsonText(text, kSource, kNames);
  } catch (const engine::AuthoringError& e) {
    fuzz::CheckNamesFile(e.what(), kSource);
    return 0;
  }
  constexpr int kLayers = engine::CollisionMatrix::kLayerCount;
  engine::CollisionMatrix copy;
  copy.SetAll(false);
  for (int a = 0; a < kLayers; ++a) {
    for (int b = 0; b < kLayers; ++b) {
      const bool collides = matrix.Collides(a, b);
      Check(collides == matrix.Collides(b, a), "the matrix is not symmetric");
      Check(collides == ((matrix.Mask(a) & engine::LayerBit(b)) != 0), "a mask disagrees with its pairs");
      if (collides) copy.SetCollides(a, b, true);
    }
    Check(!matrix.Collides(a, kLayers) && !matrix.Collides(-1, a), "a layer outside 0..31 collides");
  }
  Check(copy == matrix, "the same pairs set one by one give another matrix");
  return 0;
}
