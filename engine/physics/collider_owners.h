#pragma once
// ColliderOwners: which body each collider moves with, and which collider gives each body its
// shape. Internal to engine/physics: PhysicsWorld runs it first in every flush that has something
// to rebuild, over its own records (physics_internal.h).
//
// The rules:
//   - an object's body is its first RigidBody, and only while that one is registered: a second
//     RigidBody on the same object owns nothing;
//   - a collider moves with the nearest body on its own object or above it, or with none (then it
//     is static);
//   - a body's shape is the first collider, in order of registration, on the body's own object that
//     can be a body's shape (triangle meshes cannot), a solid one before a trigger; a body without
//     one has no shape of its own (PhysicsWorld gives it an empty one).
//
// Resolve writes the answers into the records (ColliderState::body and ::primary,
// BodyState::shapeCollider) and marks dirty whatever the flush must rebuild for them:
//   - a collider whose body changed, with its old and its new body;
//   - a body whose shape collider changed, with the old and the new shape collider;
//   - a body whose shape collider is dirty anyway, or whose kinematic setting is not the one it
//     was built with.
// Nothing else is marked, so an unchanged world rebuilds nothing.
//
// Cost: a collider's walk up its ancestors compares pointers only, and is made again only for the
// colliders it may have changed for: those with `ownerFound` false (new ones; BodyLeft clears it
// for a leaving body's colliders), those on or below an object that has become a body's, and
// those of a body that is no longer first on its object. After any object changed parent
// (World::ReparentCount), every collider walks again. An ancestor that carries no body is mostly
// passed over by a one-word filter of the objects that do, before their sorted list is searched.
//
// The answers change only with the records (a collider or a body joins or leaves, a collider
// becomes or stops being a trigger, a RigidBody is destroyed) or with a change of parent. The
// owner of the records calls MarkChanged for the former; until it does, and while no object has
// changed parent, Resolve only marks the bodies whose shape collider is dirty or whose kinematic
// setting changed, and the walk is not made at all.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

class Collider;
class GameObject;
struct BodyState;
struct ColliderState;

class ColliderOwners {
 public:
  // The record `collider` has in the same registry as the ones Resolve is given, or null when it
  // has none (switched off). Asked only for the colliders below an object that gained a body.
  using RecordOf = std::function<ColliderState*(const Collider& collider)>;

  explicit ColliderOwners(RecordOf recordOf);

  // Settles every collider's body and every body's shape as stated above. `reparentCount` is the
  // World's ReparentCount() now.
  void Resolve(uint64_t reparentCount, const std::vector<std::unique_ptr<BodyState>>& bodies,
               const std::vector<std::unique_ptr<ColliderState>>& colliders);

  // The records changed as stated above: the next Resolve settles everything again.
  void MarkChanged() { changed_ = true; }

  // `body` is leaving: its colliders become static until the next Resolve finds them a body again,
  // and are marked dirty. Call before the body's record is dropped.
  static void BodyLeft(const BodyState& body, const std::vector<std::unique_ptr<ColliderState>>& colliders);

 private:
  using Entry = std::pair<GameObject*, BodyState*>;

  // Clears `ownerFound` of the colliders whose body may differ from what the last Resolve found.
  void MarkChangedOwners(const std::vector<std::unique_ptr<ColliderState>>& colliders);
  // Marks `body` dirty when its shape collider is dirty or it was built with the other kinematic setting.
  static void MarkRebuild(BodyState& body);
  // The body `object` carries, or null: a lookup in `owners_`.
  BodyState* BodyOn(const GameObject* object) const;
  // The bit of `ownerFilter_` that stands for `object`.
  static uint64_t FilterBit(const GameObject* object);

  RecordOf recordOf_;
  std::vector<Entry> owners_;      // each registered body that is first on its object, by object
  std::vector<Entry> lastOwners_;  // as the last Resolve found them
  uint64_t ownerFilter_ = 0;       // the FilterBit of every object in `owners_`
  uint64_t reparentCount_ = 0;     // the World's ReparentCount() at the last Resolve
  bool changed_ = true;            // MarkChanged since the last Resolve
};

}  // namespace engine
