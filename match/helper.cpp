/*
 * Stateless arithmetic and text helpers; the crossing and the turn work on plain numbers and leave
 * it to the caller to apply the result.
 */
#include "match/helper.h"

#include <limits>

#include "engine/core/clock.h"
#include "engine/core/game_object.h"
#include "engine/core/number_text.h"

engine::Vec3 Helper::FindIntersection(const engine::Vec3& startPos1, const engine::Vec3& movementVector1,
                                      const engine::Vec3& startPos2, const engine::Vec3& movementVector2) {
  const engine::Vec3 end1 = startPos1 + 10.0f * movementVector1;
  const engine::Vec3 end2 = startPos2 + 10.0f * movementVector2;
  // Each line is written as a * x + b * z = c and the pair is solved by determinants; the factor
  // 10 cancels out. From (0, 0) along +x and from (3, -2) along +z, det is 100 and the result is x
  // = 3, z = 0.
  const float a1 = end1.z - startPos1.z;
  const float b1 = startPos1.x - end1.x;
  const float c1 = a1 * startPos1.x + b1 * startPos1.z;
  const float a2 = end2.z - startPos2.z;
  const float b2 = startPos2.x - end2.x;
  const float c2 = a2 * startPos2.x + b2 * startPos2.z;
  const float det = a1 * b2 - b1 * a2;
  if (det == 0.0f) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    return {nan, 0.0f, nan};
  }
  return {(c1 * b2 - b1 * c2) / det, 0.0f, (a1 * c2 - c1 * a2) / det};
}

engine::Vec3 Helper::GetOffset(int32_t index) {
  switch (index) {
    case 0: return {0.0f, 0.0f, 1.0f};
    case 1: return {0.0f, 0.0f, -1.0f};
    case 2: return {1.0f, 0.0f, 0.0f};
    case 3: return {-1.0f, 0.0f, 0.0f};
    default: return {0.0f, 0.0f, 0.0f};
  }
}

float Helper::GetRotation(float rotation, float targetRotation, float rotateSpeed) {
  if (rotation == targetRotation) return rotation;
  float goal = 0.0f;
  if (rotation < targetRotation) {
    // A gap of 180 or more goes across the seam: from 10 to 350 the goal is -1, and from 350 to 10
    // it is 361.
    goal = targetRotation - rotation < 180.0f ? targetRotation : -1.0f;
  } else {
    goal = rotation - targetRotation < 180.0f ? targetRotation : 361.0f;
  }
  return engine::MoveTowards(rotation, goal, rotateSpeed * engine::Clock::kPhysicsStep);
}

engine::GameObject* Helper::FindObjectInGO(engine::GameObject& go, std::string_view name) {
  return go.FindInHierarchy(name);
}

std::string Helper::FormatInteger(int32_t value) {
  // Negative values of any size also take this branch and stay plain.
  if (value < 10000) return engine::IntToText(value);
  return engine::FloatToFixedText(static_cast<float>(value) / 1000.0f, 1) + "k";
}
