#include "engine/core/transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/game_object.h"

namespace engine {

Mat4 Transform::LocalMatrix() const {
  Mat4 m = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_);
  return glm::scale(m, localScale_);
}

Mat4 Transform::WorldMatrix() const {
  const uint64_t now = changes_.load(std::memory_order_relaxed);
  if (worldAt_ != now) {
    const GameObject* parent = owner_.Parent();
    world_ = parent ? parent->transform.WorldMatrix() * LocalMatrix() : LocalMatrix();
    worldAt_ = now;
  }
  return world_;
}

Vec3 Transform::Position() const {
  // The parent's matrix times the local position: the world matrix's translation.
  return owner_.Parent() ? Vec3(WorldMatrix()[3]) : localPosition_;
}

void Transform::SetPosition(const Vec3& p) {
  const GameObject* parent = owner_.Parent();
  localPosition_ = parent ? parent->transform.InverseTransformPoint(p) : p;
  Changed();
}

Quat Transform::Rotation() const {
  const GameObject* parent = owner_.Parent();
  return parent ? parent->transform.Rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(const Quat& q) {
  const GameObject* parent = owner_.Parent();
  localRotation_ = glm::normalize(parent ? glm::inverse(parent->transform.Rotation()) * q : q);
  Changed();
}

Vec3 Transform::LossyScale() const {
  const GameObject* parent = owner_.Parent();
  return parent ? parent->transform.LossyScale() * localScale_ : localScale_;
}

Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
  return Vec3(glm::inverse(WorldMatrix()) * Vec4(world, 1.0f));
}

}  // namespace engine
