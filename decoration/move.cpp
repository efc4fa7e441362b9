/*
 * Steps an object around its waypoints. OnStart checks the route and aims at the first point; each
 * OnFrame then picks the next target if the current one is within reach, and moves a fixed
 * fraction of the remaining way.
 */
#include "decoration/move.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace {

// Normalised linear interpolation along the shorter way round.
engine::Quat Nlerp(const engine::Quat& from, engine::Quat to, float t) {
  // A quaternion and its negative are the same rotation; flipping the sign avoids the long way
  // round.
  if (glm::dot(from, to) < 0.0f) to = -to;
  return glm::normalize(from * (1.0f - t) + to * t);
}

}  // namespace

bool Move::V3Equal(const engine::Vec3& a, const engine::Vec3& b) {
  const engine::Vec3 d = a - b;
  return glm::dot(d, d) < 6.0f;
}

void Move::OnStart() {
  hasRoute_ = !points.empty() && orients.size() >= points.size();
  if (!hasRoute_) {
    engine::log::Warn("Move on '" + Object().Name() + "': needs waypoints and an orientation for each");
    return;
  }
  targetPos = points[0];
  targetOr = orients[0];
  indexp = 0;
  indexo = 0;
}

void Move::OnFrame() {
  if (!hasRoute_) return;
  engine::Transform& transform = Object().transform;
  currentPosiition = transform.Position();
  if (V3Equal(currentPosiition, targetPos)) {
    const int count = static_cast<int>(points.size());
    // Both indices wrap at the number of points, so surplus orientations are never used.
    if (++indexp >= count) indexp = 0;
    if (++indexo >= count) indexo = 0;
    targetPos = points[static_cast<size_t>(indexp)];
    targetOr = orients[static_cast<size_t>(indexo)];
  }
  transform.SetPosition(glm::mix(currentPosiition, targetPos, kEasing));
  transform.SetRotation(Nlerp(transform.Rotation(), engine::QuatFromEuler(targetOr), kEasing));
}
