#pragma once
// Vector maths conventions shared by the engine and the game.
//
// World frame: y up, the floor is the x-z plane; a yaw of θ degrees faces (sin θ, 0, cos θ).
// Euler angles are degrees applied about z, then x, then y; read back, each lies in [0, 360).

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline constexpr float kRadToDeg = 57.29578f;
inline constexpr float kDegToRad = 0.017453292f;

// Rotation from Euler angles in degrees (z first, then x, then y).
Quat QuatFromEuler(const Vec3& degrees);
inline Quat QuatFromEuler(float x, float y, float z) { return QuatFromEuler(Vec3(x, y, z)); }
// Euler angles in degrees, each in [0, 360).
Vec3 EulerFromQuat(const Quat& q);
// EulerFromQuat(q).y to the bit, for less where q turns about the vertical axis alone (x = z = 0),
// as headings set with QuatFromYaw or QuatFromEuler(0, yaw, 0) do.
float YawFromQuat(const Quat& q);
// Rotation about the vertical axis only.
Quat QuatFromYaw(float yawDegrees);

// Angle folded into [0, 360).
float WrapDegrees(float degrees);
// Yaw of a direction in the floor plane: atan2(d.x, d.z) in degrees, in [0, 360).
float YawOf(const Vec3& direction);
// (sin yaw, 0, cos yaw).
Vec3 DirectionOfYaw(float yawDegrees);

// Unit vector, or the zero vector for a vector shorter than 0.00001.
Vec3 Normalized(const Vec3& v);
// Angle in degrees (0 to 180) between two vectors; 0 when either is the zero vector.
float AngleBetween(const Vec3& a, const Vec3& b);
// Moves `current` toward `target` by at most `maxDelta`, stopping on the target.
Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDelta);
float MoveTowards(float current, float target, float maxDelta);
// The shortest rotation that turns direction `from` onto direction `to`.
Quat FromToRotation(const Vec3& from, const Vec3& to);

}  // namespace engine
