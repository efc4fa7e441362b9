#pragma once
// Transform: where a scene object sits, locally (relative to its parent) and in the world.
// The local values are stored; world values (matrix, rotation, lossy scale) are derived through the
// parent chain when read and kept until this transform or one above it changes (or the object
// changes parent). A change marks the object's whole branch stale, so a kept value is read without
// walking the chain, and a moving object leaves the rest of the scene's values alone.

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
    LocalChanged();
  }
  const Quat& LocalRotation() const { return localRotation_; }
  void SetLocalRotation(const Quat& q) {
    localRotation_ = glm::normalize(q);
    LocalChanged();
  }
  // Takes `q` as it is, where SetLocalRotation normalises: for a rotation worked out once by
  // QuatFromEuler and kept, so that it lands exactly as SetLocalEulerAngles would have put it.
  void SetLocalRotationAsIs(const Quat& q) {
    localRotation_ = q;
    LocalChanged();
  }
  Vec3 LocalEulerAngles() const { return EulerFromQuat(localRotation_); }
  void SetLocalEulerAngles(const Vec3& degrees) {
    localRotation_ = QuatFromEuler(degrees);
    LocalChanged();
  }
  const Vec3& LocalScale() const { return localScale_; }
  void SetLocalScale(const Vec3& s) {
    localScale_ = s;
    LocalChanged();
  }

  // World.
  Vec3 Position() const;
  void SetPosition(const Vec3& p);
  Quat Rotation() const;
  void SetRotation(const Quat& q);
  Vec3 EulerAngles() const { return EulerFromQuat(Rotation()); }
  void SetEulerAngles(const Vec3& degrees) { SetRotation(QuatFromEuler(degrees)); }
  // The heading about the vertical axis, in [0, 360).
  float Yaw() const { return YawFromQuat(Rotation()); }
  // Product of the local scales up the chain (exact without rotated, non-uniform parents).
  Vec3 LossyScale() const;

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

  // Grows with every change to this transform or above it (never 0): an unchanged number means
  // unchanged world values, without deriving or comparing them.
  uint64_t WorldVersion() const { return worldVersion_; }

  // The kept world values of this transform and of everything below it are stale from now on (its
  // local values or its parent changed). A stale transform's branch is stale all the way down.
  void Changed() {
    ++worldVersion_;
    if (!stale_) MarkBranchStale();
  }

 private:
  void LocalChanged() {
    localKept_ = false;
    Changed();
  }
  void MarkBranchStale();
  // Brings the kept world values of this transform and every one above it up to date.
  void Refresh() const {
    if (stale_) Derive();
  }
  void Derive() const;

  GameObject& owner_;
  mutable Mat4 world_{1.0f};
  mutable Quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  mutable Vec3 worldScale_{1.0f};
  uint64_t worldVersion_ = 1;
  mutable bool stale_ = true;
  // The inverse of world_ as it was at worldVersion_ == inverseVersion_ (0: not made yet): setting
  // a child's world position inverts its parent's matrix, usually a parent that has not moved.
  mutable uint64_t inverseVersion_ = 0;
  mutable Mat4 inverseWorld_{1.0f};
  // The local matrix, kept until a local value changes: a child carried by a moving parent is
  // derived again each time the parent moves, its own values unchanged.
  mutable bool localKept_ = false;
  mutable Mat4 local_{1.0f};
  Vec3 localPosition_{0.0f};
  Quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  Vec3 localScale_{1.0f};
};

}  // namespace engine
