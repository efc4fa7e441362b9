#pragma once
// Internal to engine/physics: the simulation-side records of colliders and bodies, with the Bullet
// objects they own. Game code never includes this; it is shared by the physics sources only.

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>

#include "engine/core/math.h"

namespace engine {

class Collider;
class GameObject;
class RigidBody;
struct BodyState;

inline btVector3 ToBt(const Vec3& v) { return btVector3(v.x, v.y, v.z); }
inline Vec3 FromBt(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBt(const Quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quat FromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform ToBt(const Vec3& p, const Quat& q) { return btTransform(ToBt(q), ToBt(p)); }

// One registered collider. Its btCollisionObject user pointer points back here.
struct ColliderState {
  Collider* component = nullptr;
  // The component's object, read straight from here by the checks every collider has each step.
  const GameObject* gameObject = nullptr;
  uint32_t id = 0;

  std::unique_ptr<btCollisionShape> shape;    // the collider's shape at its built scale, centred
  std::unique_ptr<btCollisionObject> object;  // own collision object when it is not a body's shape

  BodyState* body = nullptr;  // the body it moves with (own object or an ancestor), or none
  bool primary = false;       // it is the shape of `body`'s btRigidBody
  bool inWorld = false;       // `object` is in the Bullet world (primaries: see the body)
  bool dirty = true;          // shape, flags or membership must be rebuilt before the next use
  bool ownerFound = false;    // `body` was looked up since it joined (see ColliderOwners)

  // What the Bullet side was built from; a change means a rebuild.
  int layer = 0;
  bool trigger = false;
  Vec3 builtScale{1.0f};

  // The world pose last given to `object`.
  Vec3 syncedPosition{0.0f};
  Quat syncedRotation{1.0f, 0.0f, 0.0f, 0.0f};
  bool warnedBadPose = false;
  // The object's Transform::WorldVersion() at which the built scale, and the pose of `object`, were
  // last found current; 0: look again. A rebuild clears both.
  uint64_t scaleCheckedAt = 0;
  uint64_t poseCheckedAt = 0;
  Vec3 builtCenter{0.0f};  // the centre offset with the object's scale, as built
};

// One registered rigid body.
struct BodyState {
  RigidBody* component = nullptr;
  uint32_t id = 0;
  std::unique_ptr<btRigidBody> body;
  ColliderState* shapeCollider = nullptr;  // the collider whose shape the body uses, or none
  bool inWorld = false;
  bool dirty = true;
  bool kinematic = false;               // as built
  ColliderState* firstSolid = nullptr;  // scratch of ColliderOwners for choosing the shape collider
  ColliderState* firstTrigger = nullptr;

  // The pose last exchanged with the object's transform: a different transform means game code moved it.
  Vec3 syncedPosition{0.0f};
  Quat syncedRotation{1.0f, 0.0f, 0.0f, 0.0f};
  // The transform's WorldVersion() when the pose above was last found equal to it (0: compare again);
  // while it holds, the transform cannot have moved and the comparison is skipped.
  uint64_t syncedVersion = 0;

  // Bullet's body sits at its shape's centre (so it also turns about it), this far from the
  // object's origin in the body's own frame; it saves a compound shape per offset collider.
  Vec3 centerOffset{0.0f};

  btTransform PoseFor(const Vec3& objectPosition, const Quat& rotation) const {
    return btTransform(ToBt(rotation), ToBt(objectPosition + rotation * centerOffset));
  }
  Vec3 ObjectPosition() const {
    const btTransform& t = body->getWorldTransform();
    if (centerOffset == Vec3(0.0f)) return FromBt(t.getOrigin());
    return FromBt(t.getOrigin() - t.getBasis() * ToBt(centerOffset));
  }
};

}  // namespace engine
