#pragma once
// RigidBody: makes its object move with the simulation. Its shape is the first collider on the
// same object (none: it still moves, but touches nothing). The body and the object's transform
// stay in sync both ways: game code may set the object's position or rotation at any time (the
// body jumps there before the next step), and after each step the body writes its pose back.
//
// Moving a body:
// - SetVelocity replaces the velocity; gravity, damping and contacts then change it each step.
// - MovePosition(p) puts the body at p at the next step, keeping its velocity, so a walking
//   character moved this way is still thrown by a knock-back velocity, and walls still stop it.
//   Called several times before a step, the last call wins.
// - A kinematic body moves only by MovePosition and transform changes; it pushes dynamic bodies,
//   nothing pushes it, and a velocity set on it is kept but moves nothing.
//
// All values are in world units and seconds.

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class GameObject;
class PhysicsWorld;
struct BodyState;

struct RigidBodyDefinition {
  float mass = 1.0f;  // > 0
  bool kinematic = false;
  bool useGravity = true;
  bool freezeRotation = false;   // contacts never turn it; only its transform does
  bool keepOnFloor = false;      // the simulation never changes its height (see SetKeepOnFloor)
  float linearDamping = 0.0f;    // per second: velocity falls as exp(-linearDamping × t); >= 0
  float angularDamping = 0.05f;  // per second, likewise for turning
};

class RigidBody final : public Component {
 public:
  explicit RigidBody(const RigidBodyDefinition& definition = {});
  ~RigidBody() override;

  // Linear velocity, units per second.
  Vec3 Velocity() const;
  void SetVelocity(const Vec3& velocity);
  // Puts the body at `position` (world) at the next physics step.
  void MovePosition(const Vec3& position);
  bool HasPendingMove() const { return hasMove_; }
  const Vec3& PendingMove() const { return moveTarget_; }
  // Where the simulation has the body now (a pending move not yet applied).
  Vec3 Position() const;

  bool IsKinematic() const { return def_.kinematic; }
  void SetKinematic(bool kinematic);
  bool UsesGravity() const { return def_.useGravity; }
  void SetUseGravity(bool useGravity);
  bool FreezesRotation() const { return def_.freezeRotation; }
  // While set, gravity, contacts, velocities and MovePosition never change the body's height; only
  // setting the object's position does. Characters use it to stay on the arena floor.
  bool KeepsOnFloor() const { return def_.keepOnFloor; }
  void SetKeepOnFloor(bool keep);
  float LinearDamping() const { return def_.linearDamping; }
  void SetLinearDamping(float perSecond);
  float Mass() const { return def_.mass; }

  // The first RigidBody on `object`, or none: the one that moves it, as GetComponent<RigidBody>()
  // finds it, at the cost of a type comparison a component (the class is final, so no cast through
  // the hierarchy is needed). For the lookups made every physics step.
  static RigidBody* FirstOn(const GameObject& object);

  void OnEnable() override;
  void OnDisable() override;
  void OnRemove() override;

 private:
  friend class PhysicsWorld;

  RigidBodyDefinition def_;
  BodyState* state_ = nullptr;
  Vec3 velocity_{0.0f};  // the velocity while out of the simulation, and a kinematic body's
  Vec3 moveTarget_{0.0f};
  bool hasMove_ = false;
};

}  // namespace engine
