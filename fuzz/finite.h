#pragma once
// Whether a point a reader produced is a real point: no coordinate infinite or NaN.

#include <cmath>

#include "engine/core/math.h"

namespace fuzz {

inline bool IsFinite(const engine::Vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace fuzz
