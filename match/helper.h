#pragma once
// Helper: small stateless functions shared by the match and the menu: a line crossing in the floor
// plane and four axis steps (the bots' dodging), a turning step toward a heading, a named-object
// search and the short "k" form of large numbers.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/math.h"

namespace engine {
class GameObject;
}

class Helper {
 public:
  Helper() = delete;

  // Where the two lines through the start points along the movement vectors cross in the x–z plane
  // (every y is ignored; y of the result is 0). x and z are NaN when the lines are parallel or a
  // movement vector is zero. The point may lie behind either start point.
  static engine::Vec3 FindIntersection(const engine::Vec3& startPos1, const engine::Vec3& movementVector1,
                                       const engine::Vec3& startPos2, const engine::Vec3& movementVector2);

  // A unit step along a floor axis: 0 → +z, 1 → −z, 2 → +x, 3 → −x; any other index → zero.
  static engine::Vec3 GetOffset(int32_t index);

  // `rotation` (a yaw in degrees, expected in [0, 360)) turned toward `targetRotation` by at most
  // `rotateSpeed` degrees per second for one physics step (Clock::kPhysicsStep), whichever loop
  // calls it. The shorter way round crosses the seam by aiming at −1 or 361, so the result may lie
  // in [−1, 361); the caller applies it as a yaw and reads the heading back, which folds it again.
  static float GetRotation(float rotation, float targetRotation, float rotateSpeed);

  // `go` or its first descendant, active or not, depth first, whose name is exactly `name`.
  static engine::GameObject* FindObjectInGO(engine::GameObject& go, std::string_view name);

  // Plain decimal below 10000; above, thousands to one decimal with a "k": 25340 → "25.3k".
  static std::string FormatInteger(int32_t value);
};
