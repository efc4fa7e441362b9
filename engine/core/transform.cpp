/*
 * Derives world values lazily: a change marks the branch stale, and the next read climbs only to
 * the nearest fresh ancestor, then multiplies back down. Setters of world values first convert
 * into the parent's space, because only local values are authoritative.
 */
#include "engine/core/transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/game_object.h"

namespace engine {

Mat4 Transform::LocalMatrix() const {
  if (!localKept_) {
    // translate × rotate × scale, written out: the rotation's columns scaled, the position last.
    Mat4 m(glm::mat3_cast(localRotation_));
    m[0] *= localScale_.x;
    m[1] *= localScale_.y;
    m[2] *= localScale_.z;
    m[3] = Vec4(localPosition_, 1.0f);
    local_ = m;
    localKept_ = true;
  }
  return local_;
}

void Transform::MarkBranchStale() {
  stale_ = true;
  for (const auto& child : owner_.Children()) child->transform.Changed();
}

void Transform::Derive() const {
  if (const GameObject* parent = owner_.Parent()) {
    const Transform& up = parent->transform;
    // Refreshing the parent first keeps the rule that a fresh transform has only fresh ancestors,
    // which is what lets Changed() stop at a stale one.
    up.Refresh();
    world_ = up.world_ * LocalMatrix();
    worldRotation_ = up.worldRotation_ * localRotation_;
    worldScale_ = up.worldScale_ * localScale_;
  } else {
    world_ = LocalMatrix();
    worldRotation_ = localRotation_;
    worldScale_ = localScale_;
  }
  stale_ = false;
}

Mat4 Transform::WorldMatrix() const {
  Refresh();
  return world_;
}

Vec3 Transform::Position() const {
  // The parent's matrix times the local position: the world matrix's translation.
  return owner_.Parent() ? Vec3(WorldMatrix()[3]) : localPosition_;
}

void Transform::SetPosition(const Vec3& p) {
  const GameObject* parent = owner_.Parent();
  localPosition_ = parent ? parent->transform.InverseTransformPoint(p) : p;
  LocalChanged();
}

Quat Transform::Rotation() const {
  if (!owner_.Parent()) return localRotation_;
  Refresh();
  return worldRotation_;
}

void Transform::SetRotation(const Quat& q) {
  const GameObject* parent = owner_.Parent();
  // World is parent times local, so the parent's inverse goes on the left: under a parent yawed 90
  // degrees, a world yaw of 120 is stored as 30.
  localRotation_ = glm::normalize(parent ? glm::inverse(parent->transform.Rotation()) * q : q);
  LocalChanged();
}

Vec3 Transform::LossyScale() const {
  if (!owner_.Parent()) return localScale_;
  Refresh();
  return worldScale_;
}

Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
  if (inverseVersion_ != worldVersion_) {
    // WorldMatrix() refreshes without touching worldVersion_, so the number stored next matches
    // this inverse.
    inverseWorld_ = glm::inverse(WorldMatrix());
    inverseVersion_ = worldVersion_;
  }
  return Vec3(inverseWorld_ * Vec4(world, 1.0f));
}

}  // namespace engine
