#include "engine/core/math.h"

#include <cmath>
#include <glm/gtc/constants.hpp>
#include <glm/gtx/quaternion.hpp>

namespace engine {

namespace {

Quat AxisProduct(const Vec3& r) {
  const Quat qx = glm::angleAxis(r.x, Vec3(1, 0, 0));
  const Quat qy = glm::angleAxis(r.y, Vec3(0, 1, 0));
  const Quat qz = glm::angleAxis(r.z, Vec3(0, 0, 1));
  return qy * qx * qz;
}

// sin and cos of `a` in one library call (what the compiler makes of std::sin and std::cos side by
// side); an axis that does not turn (a zero angle, of either sign) is common enough to skip the
// call, whose answer would be the same.
inline void HalfAngle(float a, float& sine, float& cosine) {
  if (a == 0.0f) {
    sine = a;
    cosine = 1.0f;
  } else {
    ::sincosf(a, &sine, &cosine);
  }
}

}  // namespace

Quat QuatFromEuler(const Vec3& degrees) {
  // qy * qx * qz written out without the terms in each factor's two zero components. Those terms
  // add only zeros, which change nothing but the sign of a component that comes out zero, so the
  // value is the full product's bit for bit wherever no component is zero.
  const Vec3 r = degrees * kDegToRad;
  float sx, cx, sy, cy, sz, cz;
  HalfAngle(r.x * 0.5f, sx, cx);
  HalfAngle(r.y * 0.5f, sy, cy);
  HalfAngle(r.z * 0.5f, sz, cz);
  const float yxW = cy * cx, yxX = cy * sx, yxY = sy * cx, yxZ = -(sy * sx);
  Quat q(yxW * cz - yxZ * sz, yxX * cz + yxY * sz, yxY * cz - yxX * sz, yxW * sz + yxZ * cz);
  const auto nonZero = [](float v) { return std::abs(v) > 0.0f; };
  if (nonZero(q.w) && nonZero(q.x) && nonZero(q.y) && nonZero(q.z)) return q;
  // Zeros are common: an axis that does not turn has a zero sine. Then every component is a single
  // product of two sines or cosines, and the full product's zero components are all +0. A zero
  // from anything else (an exact cancellation, an underflow of tiny factors) or an angle that is
  // not finite takes the full product.
  const auto big = [](float v) { return std::abs(v) >= 1e-20f; };
  const auto sine = [&](float v) { return v == 0.0f || big(v); };
  if ((sx == 0.0f || sy == 0.0f || sz == 0.0f) && sine(sx) && sine(sy) && sine(sz) && big(cx) && big(cy) &&
      big(cz)) {
    for (int i = 0; i < 4; ++i) {
      if (q[i] == 0.0f) q[i] = 0.0f;
    }
    return q;
  }
  return AxisProduct(r);
}

Vec3 EulerFromQuat(const Quat& q) {
  // R = Ry * Rx * Rz, in doubles: near the poles a float matrix leaves too few bits in the entries
  // that tell yaw from roll. glm matrices are indexed [column][row].
  const glm::dmat3 m = glm::mat3_cast(glm::normalize(glm::dquat(q)));
  // Row 1 of R is (cos x sin z, cos x cos z, -sin x): pitch from atan2 keeps its precision at ±90,
  // where asin of an entry near 1 would not.
  const double cx = std::hypot(m[0][1], m[1][1]);
  const double x = std::atan2(-m[2][1], cx);
  // With cos x this small, yaw and roll turn about the same axis and only their sum or difference
  // is defined: put all of it into the yaw.
  const double z = cx > 1e-6 ? std::atan2(m[0][1], m[1][1]) : 0.0;
  // Yaw from the roll actually read rather than from row 0 and 2's last entries, which shrink with
  // cos x: undoing Rz from columns 0 and 1 leaves (cos y, -sin y) in rows 0 and 2 at any pitch.
  const double cz = std::cos(z), sz = std::sin(z);
  const double y = std::atan2(sz * m[1][2] - cz * m[0][2], cz * m[0][0] - sz * m[1][0]);
  constexpr double kToDegrees = 180.0 / 3.14159265358979323846;
  return Vec3(WrapDegrees(static_cast<float>(x * kToDegrees)),
              WrapDegrees(static_cast<float>(y * kToDegrees)),
              WrapDegrees(static_cast<float>(z * kToDegrees)));
}

float YawFromQuat(const Quat& q) {
  if (q.x != 0.0f || q.z != 0.0f) return EulerFromQuat(q).y;
  // EulerFromQuat's own steps with x = z = 0: the entries it reads besides these two are exact
  // zeros and ones, so its pitch is 0, its roll is 0 with cosine 1 and sine ±0, and its yaw is the
  // atan2 below, unless one of the two entries is zero too, where a zero's sign could tell.
  const glm::dmat3 m = glm::mat3_cast(glm::normalize(glm::dquat(q)));
  if (m[0][2] == 0.0 || m[0][0] == 0.0) return EulerFromQuat(q).y;
  constexpr double kToDegrees = 180.0 / 3.14159265358979323846;
  return WrapDegrees(static_cast<float>(std::atan2(-m[0][2], m[0][0]) * kToDegrees));
}

Quat QuatFromYaw(float yawDegrees) { return glm::angleAxis(yawDegrees * kDegToRad, Vec3(0, 1, 0)); }

float WrapDegrees(float degrees) {
  // An angle of magnitude below 360 is its own remainder, exactly: fmod, called for every heading
  // read and every turn, is left for the rest.
  float d = std::fabs(degrees) < 360.0f ? degrees : std::fmod(degrees, 360.0f);
  if (d < 0.0f) d += 360.0f;
  if (d >= 360.0f) d -= 360.0f;  // fmod of a tiny negative number can round up to 360
  return d;
}

float YawOf(const Vec3& direction) {
  return WrapDegrees(std::atan2(direction.x, direction.z) * kRadToDeg + 360.0f);
}

Vec3 DirectionOfYaw(float yawDegrees) {
  const float r = yawDegrees * kDegToRad;
  return Vec3(std::sin(r), 0.0f, std::cos(r));
}

Vec3 Normalized(const Vec3& v) {
  const float len = glm::length(v);
  return len > 0.00001f ? v / len : Vec3(0.0f);
}

float AngleBetween(const Vec3& a, const Vec3& b) {
  const float denom = std::sqrt(glm::dot(a, a) * glm::dot(b, b));
  if (denom < 1e-15f) return 0.0f;
  const float c = glm::clamp(glm::dot(a, b) / denom, -1.0f, 1.0f);
  return std::acos(c) * kRadToDeg;
}

Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDelta) {
  const Vec3 d = target - current;
  const float dist = glm::length(d);
  if (dist <= maxDelta || dist == 0.0f) return target;
  return current + d / dist * maxDelta;
}

float MoveTowards(float current, float target, float maxDelta) {
  if (std::abs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

Quat FromToRotation(const Vec3& from, const Vec3& to) {
  const Vec3 a = Normalized(from);
  const Vec3 b = Normalized(to);
  if (a == Vec3(0.0f) || b == Vec3(0.0f)) return Quat(1, 0, 0, 0);
  const float c = glm::dot(a, b);
  if (c < -0.999999f) {
    // Opposite directions: turn half a circle about any axis perpendicular to `a`.
    Vec3 axis = glm::cross(Vec3(1, 0, 0), a);
    if (glm::length(axis) < 1e-6f) axis = glm::cross(Vec3(0, 1, 0), a);
    return glm::angleAxis(glm::pi<float>(), glm::normalize(axis));
  }
  return glm::rotation(a, b);
}

}  // namespace engine
