#include "engine/physics/rigid_body.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/physics_world.h"

namespace engine {

namespace {

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

RigidBody::RigidBody(const RigidBodyDefinition& definition) : def_(definition) {
  // The negated comparison also catches NaN, which fails every ordering test; isfinite then stops
  // infinity. A mass of -2 or NaN becomes 1.
  if (!(def_.mass > 0.0f) || !std::isfinite(def_.mass)) def_.mass = 1.0f;
  if (!(def_.linearDamping >= 0.0f) || !std::isfinite(def_.linearDamping)) def_.linearDamping = 0.0f;
  if (!(def_.angularDamping >= 0.0f) || !std::isfinite(def_.angularDamping)) def_.angularDamping = 0.0f;
}

RigidBody::~RigidBody() = default;

RigidBody* RigidBody::FirstOn(const GameObject& object) {
  static_assert(std::is_final_v<RigidBody>, "FirstOn tests the exact type only");
  for (const auto& c : object.Components()) {
    const Component& component = *c;
    if (typeid(component) == typeid(RigidBody)) return static_cast<RigidBody*>(c.get());
  }
  return nullptr;
}

Vec3 RigidBody::Velocity() const {
  // Gravity and contacts change a dynamic body's velocity inside Bullet, so velocity_ may be stale
  // while it is simulated.
  if (state_ && !def_.kinematic) return FromBt(state_->body->getLinearVelocity());
  return velocity_;
}

void RigidBody::SetVelocity(const Vec3& velocity) {
  if (!Finite(velocity)) {
    log::Warn("physics: " + Object().Name() + ": ignored a velocity that is not a finite number");
    return;
  }
  velocity_ = velocity;
  // With keepOnFloor set, (3, 5, 0) is stored and sent as (3, 0, 0).
  if (def_.keepOnFloor) velocity_.y = 0.0f;
  if (state_ && !def_.kinematic) state_->body->setLinearVelocity(ToBt(velocity_));
}

void RigidBody::MovePosition(const Vec3& position) {
  if (!Finite(position)) {
    log::Warn("physics: " + Object().Name() + ": ignored a move to a position that is not a finite number");
    return;
  }
  moveTarget_ = position;
  // A separate flag is needed because every finite position, the origin included, is a valid
  // target.
  hasMove_ = true;
}

Vec3 RigidBody::Position() const {
  if (state_) return state_->ObjectPosition();
  return Object().transform.Position();
}

void RigidBody::SetKinematic(bool kinematic) {
  if (def_.kinematic == kinematic) return;
  // The velocity carries over both ways: kept (unused) while kinematic, in effect again after.
  if (kinematic && state_) velocity_ = FromBt(state_->body->getLinearVelocity());
  def_.kinematic = kinematic;
  if (state_) {
    if (!kinematic) state_->body->setLinearVelocity(ToBt(velocity_));
    if (auto* physics = GetWorld().FindSystem<PhysicsWorld>()) physics->MarkDirty(*this);
  }
}

void RigidBody::SetUseGravity(bool useGravity) {
  if (def_.useGravity == useGravity) return;
  def_.useGravity = useGravity;
  if (state_) GetWorld().FindSystem<PhysicsWorld>()->MarkDirty(*this);
}

void RigidBody::SetKeepOnFloor(bool keep) {
  if (def_.keepOnFloor == keep) return;
  def_.keepOnFloor = keep;
  // Velocity() reads the live value, so sideways motion survives. Clearing the flag later does not
  // bring the lost vertical speed back.
  if (keep) SetVelocity(Vec3(Velocity().x, 0.0f, Velocity().z));
  if (state_) GetWorld().FindSystem<PhysicsWorld>()->MarkDirty(*this);
}

void RigidBody::SetLinearDamping(float perSecond) {
  // The finite test comes first because std::max(NaN, 0.0f) would return NaN. Both -0.5 and
  // infinity give 0.
  const float d = std::isfinite(perSecond) ? std::max(perSecond, 0.0f) : 0.0f;
  if (def_.linearDamping == d) return;
  def_.linearDamping = d;
  if (state_) GetWorld().FindSystem<PhysicsWorld>()->MarkDirty(*this);
}

void RigidBody::OnEnable() { GetWorld().System<PhysicsWorld>().Register(*this); }

void RigidBody::OnDisable() {
  // FindSystem may return null, in which case there is nothing to leave.
  if (auto* physics = GetWorld().FindSystem<PhysicsWorld>()) physics->Unregister(*this);
}

void RigidBody::OnRemove() {
  if (auto* physics = GetWorld().FindSystem<PhysicsWorld>()) physics->Forget(*this);
}

}  // namespace engine
