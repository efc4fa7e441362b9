#pragma once
// PhysicsWorld: the World's rigid-body simulation, on Bullet. One per World, made on first use
// (world.System<PhysicsWorld>()); colliders and bodies join it by themselves.
//
// Each physics step (0.02 s of game time, step 2 of the frame, after every component's
// physics-step handler and after the navigation agents have steered):
//   1. colliders and bodies of removed objects leave (trigger exits are told at once); what
//      changed is rebuilt, each collider's body and each body's shape settled first
//      (ColliderOwners, collider_owners.h); bodies and colliders pick up transform changes made by
//      game code and pending MovePosition;
//   2. Bullet steps once by exactly 0.02 s (never by frame time: the same inputs give the same run);
//   3. bodies write their pose back to their objects;
//   4. the pairs touching now are compared with those of the last step (TouchingPairs,
//      touching_pairs.h), and handlers run: first every trigger exit, then every contact and
//      trigger enter, each list in the order of the colliders' ids (the order in which they first
//      joined); for each pair both sides are told, the lower id first, each to every active
//      component on its collider's object.
//
// A pair of colliders touches only if the collision matrix lets their layers interact, they do not
// belong to the same body, at least one of them moves with a body (a dynamic one, for two solid
// colliders), and IgnoreCollision has not been asked for them. A contact begins once per pair
// and not again until the two have separated; a trigger enters once per pair until it exits. A
// pair stops touching when the shapes separate, when either collider leaves the simulation
// (switched off, disabled, removed: the exit is told at once), or when the pair is ignored.
//
// A Contact holds up to four points of the first touch, each with its normal pointing from the
// other collider toward the one told; its relativeVelocity is the told side's velocity minus the
// other's, as the step left them.
//
// On scene unload the Bullet world is made anew; colliders of objects kept across scenes rejoin.

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/world.h"
#include "engine/physics/collision_matrix.h"

class btBroadphaseInterface;
class btCollisionDispatcher;
class btCollisionObject;
class btDefaultCollisionConfiguration;
class btDiscreteDynamicsWorld;
class btEmptyShape;
class btSequentialImpulseConstraintSolver;

namespace engine {

class Collider;
class ColliderOwners;
class RigidBody;
struct BodyState;
class TouchingPairs;
class TriggerMeshOverlap;
struct ColliderState;

// The first thing a ray met. The pointers are valid until the end of the frame.
struct RayHit {
  GameObject* object = nullptr;
  Collider* collider = nullptr;
  Vec3 point{0.0f};   // world
  Vec3 normal{0.0f};  // world unit normal of the surface hit, facing the ray
  float distance = 0.0f;
};

enum class TriggerHits : uint8_t { kInclude, kIgnore };

class PhysicsWorld final : public WorldSystem {
 public:
  static constexpr Vec3 kDefaultGravity{0.0f, -9.81f, 0.0f};

  explicit PhysicsWorld(World& world);
  ~PhysicsWorld() override;

  // --- settings ---
  const CollisionMatrix& Matrix() const { return matrix_; }
  // Takes effect for every pair at once: pairs that no longer interact stop touching.
  void SetCollisionMatrix(const CollisionMatrix& matrix);
  Vec3 Gravity() const { return gravity_; }
  void SetGravity(const Vec3& gravity);

  // --- queries ---
  // The first collider on a layer in `layerMask` met by a ray from `origin` along `direction`
  // (any length but zero) within `maxDistance` units (> 0; at most 1e6). A ray that starts inside a collider
  // passes through that one. Bad numbers (zero direction, NaN, non-positive distance) give none.
  // Queries see the transforms as they were at the first query of the current physics step or
  // frame, or as SyncTransforms() left them.
  std::optional<RayHit> RayCast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                uint32_t layerMask = kAllLayers,
                                TriggerHits triggers = TriggerHits::kInclude);
  // Makes queries see every transform change made so far.
  void SyncTransforms();

  // --- pairs ---
  // The two colliders stop (or, with ignore = false, resume) touching each other. The choice
  // lasts while both colliders exist, through disabling and enabling.
  void IgnoreCollision(Collider& a, Collider& b, bool ignore = true);
  bool IsIgnoringCollision(const Collider& a, const Collider& b) const;
  // Whether the two touch now, as of the last step.
  bool AreTouching(const Collider& a, const Collider& b) const;

  // --- counts, for tests and diagnostics ---
  size_t ColliderCount() const { return colliders_.size(); }
  size_t BodyCount() const { return bodies_.size(); }
  size_t TouchingPairCount() const;
  int64_t StepCount() const { return stepCount_; }

  // --- WorldSystem ---
  void OnPhysicsStep(float stepSeconds) override;
  void OnSceneUnloaded() override;

 private:
  friend class Collider;
  friend class RigidBody;
  struct FilterCallback;
  struct RayCallback;

  // --- used by Collider and RigidBody ---
  void Register(Collider& collider);
  void Unregister(Collider& collider);
  void Forget(Collider& collider);  // destroyed: drop its ignored pairs
  void Register(RigidBody& body);
  void Unregister(RigidBody& body);
  void Forget(RigidBody& body);  // destroyed
  void MarkDirty(Collider& collider);
  void MarkDirty(RigidBody& body);

  // The collider a Bullet object carries, or null.
  static ColliderState* StateOf(const btCollisionObject* object);
  bool ShouldCollide(const ColliderState& a, const ColliderState& b) const;

  void CreateBulletWorld();
  void DestroyBulletWorld();
  void Flush();
  void RemoveFromBullet(ColliderState& c);
  void RemoveFromBullet(BodyState& b);
  void RebuildShape(ColliderState& c);
  void AddBody(BodyState& b);
  void AddOwnObject(ColliderState& c);
  void ApplyBodySettings(BodyState& b);
  // Flushes, then brings Bullet's poses up to date with the transforms (step 1).
  void SyncBeforeStep(bool applyMoves);
  // Colliders whose layer or world scale changed are marked dirty; those whose transform changed
  // at all are listed in posesToCheck_.
  void MarkLayerOrScaleChanges();
  void SyncBodies(bool applyMoves);  // transform changes and, before a step, pending MovePosition
  void SyncColliders();              // the listed own collision objects follow their transforms
  void WriteBackBodies();
  void DropRemoving();
  void CollectTouching();
  void Deliver();
  void DropPairCache(ColliderState& a, ColliderState& b);
  void RestorePairCache(ColliderState& a, ColliderState& b);
  bool QueryEpochChanged() const;

  CollisionMatrix matrix_;
  Vec3 gravity_ = kDefaultGravity;

  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<TriggerMeshOverlap> triggerMesh_;  // outlives dispatcher_, which points at it
  std::unique_ptr<btBroadphaseInterface> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> dynamics_;
  std::unique_ptr<FilterCallback> filter_;
  std::unique_ptr<btEmptyShape> emptyShape_;  // the shape of a body without a collider

  std::vector<std::unique_ptr<ColliderState>> colliders_;  // in order of registration
  std::vector<ColliderState*> posesToCheck_;               // SyncBeforeStep's, in the same order
  std::vector<std::unique_ptr<BodyState>> bodies_;
  std::unique_ptr<ColliderOwners> owners_;
  uint32_t nextColliderId_ = 1;
  uint32_t nextBodyId_ = 1;
  bool structureDirty_ = false;

  std::unordered_set<uint64_t> ignored_;
  std::unique_ptr<TouchingPairs> touching_;

  int64_t stepCount_ = 0;
  int64_t syncedFrame_ = -1;
  int64_t syncedStep_ = -1;
};

}  // namespace engine
