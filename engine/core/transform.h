#pragma once
// Transform: where a scene object sits, locally (relative to its parent) and in the world.
// The local values are stored; world values are derived through the parent chain when read. The
// world matrix is kept until any transform anywhere changes (or an object changes parent), so the
// many reads of one frame's drawing and physics walk each chain once.

#include <atomic>
#include <cstdint>

#include "engine/core/math.h"

namespace engine {

class GameObject;

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  // Local, relative to the parent (or the world at the top of the scene).
  const Vec3& LocalPosition() const { return localPosition_; }
  void SetLocalPosition(const Vec3& p) {
    localPosition_ = p;
    Changed();
  }
  const Quat& LocalRotation() const { return localRotation_; }
  void SetLocalRotation(const Quat& q) {
    localRotation_ = glm::normalize(q);
    Changed();
  }
  Vec3 LocalEulerAngles() const { return EulerFromQuat(localRotation_); }
  void SetLocalEulerAngles(const Vec3& degrees) {
    localRotation_ = QuatFromEuler(degrees);
    Changed();
  }
  const Vec3& LocalScale() const { return localScale_; }
  void SetLocalScale(const Vec3& s) {
    localScale_ = s;
    Changed();
  }

  // World.
  Vec3 Position() const;
  void SetPosition(const Vec3& p);
  Quat Rotation() const;
  void SetRotation(const Quat& q);
  Vec3 EulerAngles() const { return EulerFromQuat(Rotation()); }
  void SetEulerAngles(const Vec3& degrees) { SetRotation(QuatFromEuler(degrees)); }
  // The heading about the vertical axis, in [0, 360).
  float Yaw() const { return EulerAngles().y; }
  // Product of the local scales up the chain (exact without rotated, non-uniform parents).
  Vec3 LossyScale() const;
  void SetPositionAndRotation(const Vec3& p, const Quat& q) {
    SetPosition(p);
    SetRotation(q);
  }

  // World directions of the local +z, +x and +y axes (unit length).
  Vec3 Forward() const { return Rotation() * Vec3(0, 0, 1); }
  Vec3 Right() const { return Rotation() * Vec3(1, 0, 0); }
  Vec3 Up() const { return Rotation() * Vec3(0, 1, 0); }

  Mat4 LocalMatrix() const;
  Mat4 WorldMatrix() const;
  Vec3 TransformPoint(const Vec3& local) const { return Vec3(WorldMatrix() * Vec4(local, 1.0f)); }
  Vec3 InverseTransformPoint(const Vec3& world) const;
  Vec3 TransformDirection(const Vec3& local) const { return Rotation() * local; }

  GameObject& Owner() const { return owner_; }

  // Every kept world matrix is stale from now on (a transform or a parent has changed).
  static void Changed() { changes_.fetch_add(1, std::memory_order_relaxed); }

 private:
  static inline std::atomic<uint64_t> changes_{1};

  GameObject& owner_;
  mutable Mat4 world_{1.0f};
  mutable uint64_t worldAt_ = 0;  // the value of changes_ world_ was computed at; 0: never
  Vec3 localPosition_{0.0f};
  Quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  Vec3 localScale_{1.0f};
};

}  // namespace engine
