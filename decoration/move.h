#pragma once
// Move: glides a decorative object along a closed loop of waypoints, easing its position and its
// orientation toward the next point. The easing factor applies per rendered frame, not per second:
// the object approaches each point ever more slowly and heads for the next one once it is within
// reach (V3Equal).
//
// `points` (world coordinates) and `orients` (Euler angles in degrees, one per point) are authored;
// a Move without points, or with fewer orientations than points, has nothing to follow and stands
// still (the fault is logged once, at its first frame).

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

class Move : public engine::Component {
 public:
  std::vector<engine::Vec3> points;
  std::vector<engine::Vec3> orients;

  engine::Vec3 currentPosiition{0.0f};  // the object's position at the start of the current frame
  engine::Vec3 targetPos{0.0f};
  engine::Vec3 targetOr{0.0f};
  int indexp = 0;
  int indexo = 0;

  static constexpr float kEasing = 0.005f;  // of the remaining way, per frame

  // True when the squared distance between `a` and `b` is below 6.
  static bool V3Equal(const engine::Vec3& a, const engine::Vec3& b);

  void OnStart() override;
  void OnFrame() override;

 private:
  bool hasRoute_ = false;
};
