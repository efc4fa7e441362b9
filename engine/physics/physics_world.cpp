// PhysicsWorld
//
// Index
//   - helpers
//   - set-up and settings
//   - registration (colliders, bodies)
//   - building the Bullet side (Flush; which body each collider moves with: collider_owners.h)
//   - the step: sync, step, write back, touching pairs (what began and ended: touching_pairs.h),
//     delivery
//   - queries and pairs

#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/collider_owners.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/touching_pairs.h"
#include "engine/physics/trigger_overlap.h"

namespace engine {

// ---------------------------------------------------------------------------------------------
// helpers

namespace {

// Rays longer than this are cut short: far beyond any arena, and Bullet's maths stays finite.
constexpr float kMaxRayDistance = 1.0e6f;

// Bullet's world refreshes the bounds of every object before each step. Here only the bodies the
// step itself moves need it: whatever game code moves, SyncBeforeStep refreshes as it moves it,
// and a static collider's bounds stay as they were when it joined.
class DynamicsWorld final : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
  void updateAabbs() override {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
      btRigidBody* body = m_nonStaticRigidBodies[i];
      if (body->isActive()) updateSingleAabb(body);
    }
  }
};

Vec3 AbsScale(const Vec3& s) { return Vec3(std::abs(s.x), std::abs(s.y), std::abs(s.z)); }

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool FinitePose(const Vec3& p, const Quat& q) {
  return Finite(p) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

Vec3 VelocityOf(const btCollisionObject* object) {
  const btRigidBody* body = btRigidBody::upcast(object);
  return body ? FromBt(body->getLinearVelocity()) : Vec3(0.0f);
}

// Damping per second (velocity × exp(-d t)) as Bullet's fraction lost per second.
btScalar BulletDamping(float perSecond) { return btScalar(1.0f - std::exp(-perSecond)); }

// Calls `fn(component)` for every component of `object` that should hear physics handlers now.
template <class F>
void ForEachReceiver(GameObject& object, F&& fn) {
  if (object.IsRemoving() || !object.ActiveInHierarchy()) return;
  // Index loop: a handler may add components.
  for (size_t i = 0; i < object.Components().size(); ++i) {
    Component* c = object.Components()[i].get();
    if (c->IsCreated() && !c->IsRemoving() && c->IsActiveAndEnabled()) fn(*c);
  }
}

}  // namespace

struct PhysicsWorld::FilterCallback : public btOverlapFilterCallback {
  explicit FilterCallback(const PhysicsWorld& w) : world(w) {}
  bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override {
    const ColliderState* a = StateOf(static_cast<const btCollisionObject*>(proxy0->m_clientObject));
    const ColliderState* b = StateOf(static_cast<const btCollisionObject*>(proxy1->m_clientObject));
    return a && b && world.ShouldCollide(*a, *b);
  }
  const PhysicsWorld& world;
};

// ---------------------------------------------------------------------------------------------
// set-up and settings

PhysicsWorld::PhysicsWorld(World& world)
    : WorldSystem(world),
      filter_(std::make_unique<FilterCallback>(*this)),
      emptyShape_(std::make_unique<btEmptyShape>()),
      owners_(std::make_unique<ColliderOwners>([](const Collider& c) { return c.state_; })),
      touching_(std::make_unique<TouchingPairs>()) {
  CreateBulletWorld();
}

PhysicsWorld::~PhysicsWorld() {
  // Normally every component has left by now (the World removes objects before its systems).
  for (auto& c : colliders_) c->component->state_ = nullptr;
  for (auto& b : bodies_) b->component->state_ = nullptr;
  DestroyBulletWorld();
  colliders_.clear();
  bodies_.clear();
}

void PhysicsWorld::CreateBulletWorld() {
  // Bullet's default pools hold 4096 contact manifolds and as many collision algorithms, written
  // through at creation (about 3.5 MB). An arena keeps a few dozen pairs touching; past the pools
  // Bullet takes memory from the heap, so smaller pools only trim what is never used.
  btDefaultCollisionConstructionInfo pools;
  pools.m_defaultMaxPersistentManifoldPoolSize = 256;
  pools.m_defaultMaxCollisionAlgorithmPoolSize = 256;
  config_ = std::make_unique<btDefaultCollisionConfiguration>(pools);
  dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
  triggerMesh_ = std::make_unique<TriggerMeshOverlap>(*dispatcher_, *config_);
  // A moving shape's box in the broadphase tree reaches half its size ahead along its motion, so
  // a character is refiled and its new pairs looked up every few steps instead of every step. The
  // pairs only decide what the narrow phase looks at: touching is decided there as before.
  auto dbvt = std::make_unique<btDbvtBroadphase>();
  dbvt->setVelocityPrediction(1.0f);
  broadphase_ = std::move(dbvt);
  solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
  dynamics_ =
      std::make_unique<DynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get());
  dynamics_->setGravity(ToBt(gravity_));
  // Overlaps are undone by moving bodies apart, never by giving them velocity: a character walked
  // into a wall with MovePosition stays at the wall instead of drifting off it, and resolves 80 % of
  // an overlap per step, so it sinks into a wall by little more than a step's walk.
  btContactSolverInfo& solver = dynamics_->getSolverInfo();
  solver.m_splitImpulse = 1;
  solver.m_splitImpulsePenetrationThreshold = 0.0f;
  solver.m_erp2 = 0.8f;
  dynamics_->getPairCache()->setOverlapFilterCallback(filter_.get());
}

void PhysicsWorld::DestroyBulletWorld() {
  for (auto& b : bodies_) {
    RemoveFromBullet(*b);
    b->dirty = true;
  }
  for (auto& c : colliders_) {
    RemoveFromBullet(*c);
    c->dirty = true;
  }
  structureDirty_ = true;
  dynamics_.reset();
  solver_.reset();
  broadphase_.reset();
  dispatcher_.reset();
  triggerMesh_.reset();
  config_.reset();
}

void PhysicsWorld::SetCollisionMatrix(const CollisionMatrix& matrix) {
  if (matrix == matrix_) return;
  matrix_ = matrix;
  // Pairs are judged when the broadphase finds them: everything rejoins under the new rules.
  for (auto& c : colliders_) c->dirty = true;
  for (auto& b : bodies_) b->dirty = true;
  structureDirty_ = true;
}

void PhysicsWorld::SetGravity(const Vec3& gravity) {
  if (!Finite(gravity)) {
    log::Warn("physics: ignored a gravity that is not a finite vector");
    return;
  }
  gravity_ = gravity;
  dynamics_->setGravity(ToBt(gravity));
  for (auto& b : bodies_) {
    if (b->component->UsesGravity()) b->body->setGravity(ToBt(gravity));
  }
}

void PhysicsWorld::OnSceneUnloaded() {
  // The old scene's colliders have left already; what remains is kept across scenes and rejoins
  // a fresh Bullet world, so nothing of the old scene's simulation lingers.
  DestroyBulletWorld();
  CreateBulletWorld();
  touching_->DropDestroyed();
}

ColliderState* PhysicsWorld::StateOf(const btCollisionObject* object) {
  return object ? static_cast<ColliderState*>(object->getUserPointer()) : nullptr;
}

bool PhysicsWorld::ShouldCollide(const ColliderState& a, const ColliderState& b) const {
  if (!a.component || !b.component) return false;
  if (a.body && a.body == b.body) return false;  // parts of one body never touch each other
  if (!a.body && !b.body) return false;          // nothing moves: static shapes never meet
  if (!a.trigger && !b.trigger) {
    const bool aDynamic = a.body && !a.body->kinematic;
    const bool bDynamic = b.body && !b.body->kinematic;
    if (!aDynamic && !bDynamic) return false;
  }
  if (!matrix_.Collides(a.layer, b.layer)) return false;
  return ignored_.find(PairKey(a.id, b.id)) == ignored_.end();
}

// ---------------------------------------------------------------------------------------------
// registration

void PhysicsWorld::Register(Collider& collider) {
  if (collider.state_) return;
  if (collider.id_ == 0) collider.id_ = nextColliderId_++;
  auto state = std::make_unique<ColliderState>();
  state->component = &collider;
  state->gameObject = &collider.Object();
  state->id = collider.id_;
  collider.state_ = state.get();
  colliders_.push_back(std::move(state));
  owners_->MarkChanged();
  structureDirty_ = true;
}

void PhysicsWorld::Unregister(Collider& collider) {
  ColliderState* state = collider.state_;
  if (!state) return;
  touching_->EndPairsOf(state->id);
  RemoveFromBullet(*state);
  if (state->primary && state->body) {
    BodyState& body = *state->body;
    body.shapeCollider = nullptr;
    body.body->setCollisionShape(emptyShape_.get());
    body.body->setUserPointer(nullptr);
  }
  collider.state_ = nullptr;
  std::erase_if(colliders_, [state](const std::unique_ptr<ColliderState>& c) { return c.get() == state; });
  owners_->MarkChanged();
  structureDirty_ = true;
  Deliver();
}

void PhysicsWorld::Forget(Collider& collider) {
  if (collider.id_ == 0) return;
  const uint64_t id = collider.id_;
  std::erase_if(ignored_, [id](uint64_t key) { return (key >> 32) == id || (key & 0xFFFFFFFFu) == id; });
}

void PhysicsWorld::Register(RigidBody& body) {
  if (body.state_) return;
  auto state = std::make_unique<BodyState>();
  state->component = &body;
  state->id = nextBodyId_++;
  btRigidBody::btRigidBodyConstructionInfo info(body.Mass(), nullptr, emptyShape_.get(), btVector3(0, 0, 0));
  state->body = std::make_unique<btRigidBody>(info);
  state->body->setUserPointer(nullptr);
  state->body->forceActivationState(DISABLE_DEACTIVATION);
  const Transform& t = body.Object().transform;
  state->body->setWorldTransform(ToBt(t.Position(), t.Rotation()));
  state->body->setInterpolationWorldTransform(state->body->getWorldTransform());
  if (!body.IsKinematic()) state->body->setLinearVelocity(ToBt(body.velocity_));
  body.state_ = state.get();
  bodies_.push_back(std::move(state));
  owners_->MarkChanged();
  structureDirty_ = true;
}

void PhysicsWorld::Unregister(RigidBody& body) {
  BodyState* state = body.state_;
  if (!state) return;
  if (!body.IsKinematic()) body.velocity_ = FromBt(state->body->getLinearVelocity());
  RemoveFromBullet(*state);
  // Its colliders stay; they become static (or join another body) at the next flush.
  ColliderOwners::BodyLeft(*state, colliders_);
  body.state_ = nullptr;
  std::erase_if(bodies_, [state](const std::unique_ptr<BodyState>& b) { return b.get() == state; });
  owners_->MarkChanged();
  structureDirty_ = true;
}

void PhysicsWorld::Forget(RigidBody&) {
  // Another body on its object may be first there now. Like any change of the records, it is
  // settled at the next flush that has something to rebuild.
  owners_->MarkChanged();
}

void PhysicsWorld::MarkDirty(Collider& collider) {
  if (!collider.state_) return;
  collider.state_->dirty = true;
  // A body's shape is its first solid collider before any trigger.
  if (collider.IsTrigger() != collider.state_->trigger) owners_->MarkChanged();
  structureDirty_ = true;
}

void PhysicsWorld::MarkDirty(RigidBody& body) {
  if (!body.state_) return;
  body.state_->dirty = true;
  structureDirty_ = true;
}

// ---------------------------------------------------------------------------------------------
// building the Bullet side

void PhysicsWorld::Flush() {
  if (!structureDirty_) return;
  structureDirty_ = false;
  owners_->Resolve(world_.ReparentCount(), bodies_, colliders_);
  for (auto& b : bodies_) {
    if (b->dirty) RemoveFromBullet(*b);
  }
  for (auto& c : colliders_) {
    if (c->dirty) RemoveFromBullet(*c);
  }
  for (auto& c : colliders_) {
    if (c->dirty) RebuildShape(*c);
  }
  for (auto& b : bodies_) {
    if (b->dirty) AddBody(*b);
    b->dirty = false;
  }
  for (auto& c : colliders_) {
    if (c->dirty && !c->primary) AddOwnObject(*c);
    c->dirty = false;
  }
}

void PhysicsWorld::RemoveFromBullet(BodyState& b) {
  if (!b.inWorld) return;
  dynamics_->removeRigidBody(b.body.get());
  b.inWorld = false;
}

void PhysicsWorld::RemoveFromBullet(ColliderState& c) {
  if (c.primary && c.body) {
    RemoveFromBullet(*c.body);
    c.body->dirty = true;
    structureDirty_ = true;
  }
  if (c.object && c.inWorld) {
    dynamics_->removeCollisionObject(c.object.get());
    c.inWorld = false;
  }
}

void PhysicsWorld::RebuildShape(ColliderState& c) {
  Collider& comp = *c.component;
  const Transform& t = comp.Object().transform;
  Vec3 scale = t.LossyScale();
  if (!Finite(scale)) scale = Vec3(1.0f);  // a broken scale must not reach Bullet
  c.builtScale = AbsScale(scale);
  c.layer = comp.Object().Layer();
  c.trigger = comp.IsTrigger();
  c.scaleCheckedAt = 0;
  c.poseCheckedAt = 0;
  c.shape = comp.MakeShape(c.builtScale);
  c.builtCenter = comp.Center() * scale;
  if (c.primary) {
    c.object.reset();
    return;
  }
  if (!c.object) c.object = std::make_unique<btCollisionObject>();
  btCollisionObject& o = *c.object;
  o.setCollisionShape(c.shape.get());
  int flags = c.body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  if (c.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  o.setCollisionFlags(flags);
  o.setFriction(comp.Friction());
  o.setRestitution(comp.Bounciness());
  o.forceActivationState(DISABLE_DEACTIVATION);
  o.setUserPointer(&c);
}

void PhysicsWorld::ApplyBodySettings(BodyState& b) {
  const RigidBody& comp = *b.component;
  btRigidBody& body = *b.body;
  ColliderState* shapeOwner = b.shapeCollider;
  btCollisionShape* shape = shapeOwner ? shapeOwner->shape.get() : emptyShape_.get();
  body.setCollisionShape(shape);
  body.setUserPointer(shapeOwner);
  b.centerOffset = shapeOwner ? shapeOwner->builtCenter : Vec3(0.0f);

  b.kinematic = comp.IsKinematic();
  if (b.kinematic) {
    body.setMassProps(0, btVector3(0, 0, 0));
  } else {
    btVector3 inertia(0, 0, 0);
    if (shapeOwner) shape->calculateLocalInertia(comp.Mass(), inertia);
    body.setMassProps(comp.Mass(), inertia);
  }
  // setMassProps marks a massless body static; a kinematic one must stay kinematic to push others.
  int flags = body.getCollisionFlags() &
              ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                btCollisionObject::CF_NO_CONTACT_RESPONSE);
  if (b.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  if (shapeOwner && shapeOwner->trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  body.setCollisionFlags(flags);
  body.updateInertiaTensor();

  body.setLinearFactor(comp.KeepsOnFloor() ? btVector3(1, 0, 1) : btVector3(1, 1, 1));
  body.setAngularFactor(comp.FreezesRotation() ? 0.0f : 1.0f);
  if (comp.FreezesRotation() || b.kinematic) body.setAngularVelocity(btVector3(0, 0, 0));
  body.setDamping(BulletDamping(comp.LinearDamping()), BulletDamping(comp.def_.angularDamping));
  body.setFlags(comp.UsesGravity() ? 0 : BT_DISABLE_WORLD_GRAVITY);
  body.setGravity(comp.UsesGravity() ? ToBt(gravity_) : btVector3(0, 0, 0));
  if (shapeOwner) {
    body.setFriction(shapeOwner->component->Friction());
    body.setRestitution(shapeOwner->component->Bounciness());
  }
  body.forceActivationState(DISABLE_DEACTIVATION);
  if (b.kinematic) {
    body.setLinearVelocity(btVector3(0, 0, 0));
  } else if (comp.KeepsOnFloor()) {
    btVector3 v = body.getLinearVelocity();
    v.setY(0);
    body.setLinearVelocity(v);
  }
}

void PhysicsWorld::AddBody(BodyState& b) {
  ApplyBodySettings(b);
  const Transform& t = b.component->Object().transform;
  if (FinitePose(t.Position(), t.Rotation())) {
    b.syncedPosition = t.Position();
    b.syncedRotation = t.Rotation();
  }
  b.syncedVersion = 0;
  b.body->setWorldTransform(b.PoseFor(b.syncedPosition, b.syncedRotation));
  b.body->setInterpolationWorldTransform(b.body->getWorldTransform());
  dynamics_->addRigidBody(b.body.get());
  // addRigidBody hands world gravity to every dynamic body that has not opted out; be explicit.
  b.body->setGravity(b.component->UsesGravity() ? ToBt(gravity_) : btVector3(0, 0, 0));
  b.inWorld = true;
}

void PhysicsWorld::AddOwnObject(ColliderState& c) {
  const Transform& t = c.component->Object().transform;
  if (FinitePose(c.component->WorldCenter(), t.Rotation())) {
    c.syncedPosition = c.component->WorldCenter();
    c.syncedRotation = t.Rotation();
  }
  c.object->setWorldTransform(ToBt(c.syncedPosition, c.syncedRotation));
  c.object->setInterpolationWorldTransform(c.object->getWorldTransform());
  dynamics_->addCollisionObject(c.object.get());
  c.inWorld = true;
}

// ---------------------------------------------------------------------------------------------
// the step

void PhysicsWorld::OnPhysicsStep(float stepSeconds) {
  DropRemoving();
  Flush();
  SyncBeforeStep(true);
  dynamics_->stepSimulation(stepSeconds, 0);
  ++stepCount_;
  WriteBackBodies();
  syncedFrame_ = world_.GetClock().FrameCount();
  syncedStep_ = world_.GetClock().PhysicsStepCount();
  CollectTouching();
  Deliver();
}

void PhysicsWorld::DropRemoving() {
  // Removal takes effect at the end of the frame, but a removed collider must not touch anything
  // in the further physics steps of this frame. Most steps have none: a plain look first, without
  // the care the loops below take for a list that their handlers may change.
  const auto removing = [](const auto& record) { return record->component->IsRemoving(); };
  if (std::none_of(colliders_.begin(), colliders_.end(), removing) &&
      std::none_of(bodies_.begin(), bodies_.end(), removing))
    return;
  for (size_t i = colliders_.size(); i-- > 0;) {
    if (i < colliders_.size() && colliders_[i]->component->IsRemoving())
      Unregister(*colliders_[i]->component);
  }
  for (size_t i = bodies_.size(); i-- > 0;) {
    if (i < bodies_.size() && bodies_[i]->component->IsRemoving()) Unregister(*bodies_[i]->component);
  }
}

void PhysicsWorld::SyncBeforeStep(bool applyMoves) {
  Flush();
  MarkLayerOrScaleChanges();
  Flush();
  SyncBodies(applyMoves);
  // Only the colliders that MarkLayerOrScaleChanges found moved: nothing since has moved any other.
  // A rebuilt collider joined at its object's pose, and SyncBodies moves an object only to put
  // back a pose that is not finite, which had changed the transforms of its colliders already.
  SyncColliders();
}

void PhysicsWorld::MarkLayerOrScaleChanges() {
  posesToCheck_.clear();
  for (auto& c : colliders_) {
    const GameObject& o = *c->gameObject;
    const uint64_t version = o.transform.WorldVersion();
    if (version != c->poseCheckedAt) posesToCheck_.push_back(c.get());
    if (o.Layer() != c->layer ||
        (version != c->scaleCheckedAt && AbsScale(o.transform.LossyScale()) != c->builtScale)) {
      c->dirty = true;
      structureDirty_ = true;
    } else if (version != c->scaleCheckedAt) {
      c->scaleCheckedAt = version;
    }
  }
}

void PhysicsWorld::SyncBodies(bool applyMoves) {
  for (auto& bp : bodies_) {
    BodyState& b = *bp;
    if (!b.inWorld) continue;
    RigidBody& comp = *b.component;
    btRigidBody& body = *b.body;
    const Transform& t = comp.Object().transform;
    bool moved = false;
    if (t.WorldVersion() != b.syncedVersion) {
      const Vec3 p = t.Position();
      const Quat q = t.Rotation();
      if (!FinitePose(p, q)) {
        // Bullet must never see NaN: refuse the move and put the object back where the body is.
        log::Warn("physics: " + comp.Object().Name() + ": ignored a position or rotation that is not finite");
        comp.Object().transform.SetPosition(b.syncedPosition);
        comp.Object().transform.SetRotation(b.syncedRotation);
        b.syncedPosition = t.Position();
        b.syncedRotation = t.Rotation();
      } else if (p != b.syncedPosition || q != b.syncedRotation) {
        // Game code moved the object: the body jumps there, keeping its velocity.
        body.setWorldTransform(b.PoseFor(p, q));
        body.setInterpolationWorldTransform(body.getWorldTransform());
        b.syncedPosition = p;
        b.syncedRotation = q;
        moved = true;
      }
      b.syncedVersion = t.WorldVersion();
    }
    if (applyMoves && comp.hasMove_) {
      comp.hasMove_ = false;
      const btMatrix3x3& basis = body.getWorldTransform().getBasis();
      btVector3 target = ToBt(comp.moveTarget_) + basis * ToBt(b.centerOffset);
      if (comp.KeepsOnFloor()) target.setY(body.getWorldTransform().getOrigin().y());
      btTransform next(basis, target);
      body.setWorldTransform(next);
      // A kinematic body keeps its old interpolation pose, from which Bullet derives the velocity
      // that pushes what it meets; a dynamic one simply starts the step from the new place.
      if (!b.kinematic) body.setInterpolationWorldTransform(next);
      moved = true;
    }
    // Before a step, the step itself refreshes the bounds of the bodies it moves (see DynamicsWorld);
    // a query needs them now.
    if (moved && !(applyMoves && !body.isStaticObject() && body.isActive()))
      dynamics_->updateSingleAabb(&body);
  }
}

void PhysicsWorld::SyncColliders() {
  for (ColliderState* cp : posesToCheck_) {
    ColliderState& c = *cp;
    if (!c.inWorld || !c.object) continue;
    const Transform& t = c.gameObject->transform;
    const uint64_t version = t.WorldVersion();
    if (version == c.poseCheckedAt) continue;
    const Vec3 p = c.component->WorldCenter();
    const Quat q = t.Rotation();
    if (p == c.syncedPosition && q == c.syncedRotation) {
      c.poseCheckedAt = version;
      continue;
    }
    if (!FinitePose(p, q)) {
      if (!c.warnedBadPose)
        log::Warn("physics: " + c.component->Object().Name() +
                  ": a collider's pose is not finite; it stays put");
      c.warnedBadPose = true;
      continue;
    }
    c.object->setWorldTransform(ToBt(p, q));
    c.object->setInterpolationWorldTransform(c.object->getWorldTransform());
    c.syncedPosition = p;
    c.syncedRotation = q;
    c.poseCheckedAt = version;
    dynamics_->updateSingleAabb(c.object.get());
  }
}

void PhysicsWorld::WriteBackBodies() {
  for (auto& bp : bodies_) {
    BodyState& b = *bp;
    if (!b.inWorld) continue;
    Transform& t = b.component->Object().transform;
    const btTransform& wt = b.body->getWorldTransform();
    t.SetPosition(b.ObjectPosition());
    if (!b.kinematic && !b.component->FreezesRotation()) t.SetRotation(FromBt(wt.getRotation()));
    // Read back what the transform holds, so that only a real change by game code counts as a move.
    b.syncedPosition = t.Position();
    b.syncedRotation = t.Rotation();
    b.syncedVersion = t.WorldVersion();
  }
}

void PhysicsWorld::CollectTouching() {
  touching_->BeginStep();
  const int manifolds = dispatcher_->getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
    const int count = m->getNumContacts();
    if (count == 0) continue;
    ColliderState* s0 = StateOf(m->getBody0());
    ColliderState* s1 = StateOf(m->getBody1());
    if (!s0 || !s1 || !s0->component || !s1->component) continue;
    const bool zeroIsLow = s0->id < s1->id;
    ColliderState* lo = zeroIsLow ? s0 : s1;
    ColliderState* hi = zeroIsLow ? s1 : s0;
    const bool trigger = s0->trigger || s1->trigger;
    const auto closestGap = [m, count] {
      float closest = m->getContactPoint(0).getDistance();
      for (int p = 1; p < count; ++p) closest = std::min(closest, m->getContactPoint(p).getDistance());
      return closest;
    };
    TouchingPairs::Event* begun =
        touching_->Touch(PairKey(s0->id, s1->id), lo->component, hi->component, trigger, closestGap);
    if (!begun || trigger) continue;

    Contact& contact = begun->contactOfA;
    contact.pointCount = std::min(count, static_cast<int>(contact.points.size()));
    // Bullet's normal points from body 1 toward body 0; the low side wants it toward itself.
    const float sign = zeroIsLow ? 1.0f : -1.0f;
    for (int p = 0; p < contact.pointCount; ++p) {
      const btManifoldPoint& mp = m->getContactPoint(p);
      ContactPoint& out = contact.points[static_cast<size_t>(p)];
      out.point = FromBt((mp.getPositionWorldOnA() + mp.getPositionWorldOnB()) * btScalar(0.5));
      out.normal = FromBt(mp.m_normalWorldOnB) * sign;
      out.separation = mp.getDistance();
    }
    const Vec3 v0 = VelocityOf(m->getBody0());
    const Vec3 v1 = VelocityOf(m->getBody1());
    contact.relativeVelocity = zeroIsLow ? v0 - v1 : v1 - v0;
  }
  touching_->EndStep();
}

void PhysicsWorld::Deliver() {
  touching_->Deliver([](TouchingPairs::EventKind kind, Collider& a, Collider& b, const Contact& contactOfA) {
    switch (kind) {
      case TouchingPairs::EventKind::kTriggerExit:
        ForEachReceiver(a.Object(), [&b](Component& r) { r.OnTriggerExit(b); });
        ForEachReceiver(b.Object(), [&a](Component& r) { r.OnTriggerExit(a); });
        break;
      case TouchingPairs::EventKind::kTriggerEnter:
        ForEachReceiver(a.Object(), [&b](Component& r) { r.OnTriggerEnter(b); });
        ForEachReceiver(b.Object(), [&a](Component& r) { r.OnTriggerEnter(a); });
        break;
      case TouchingPairs::EventKind::kContact: {
        Contact seenByA = contactOfA;
        seenByA.collider = &a;
        seenByA.otherCollider = &b;
        seenByA.otherObject = &b.Object();
        ForEachReceiver(a.Object(), [&seenByA](Component& r) { r.OnContact(seenByA); });
        Contact seenByB = contactOfA;
        seenByB.collider = &b;
        seenByB.otherCollider = &a;
        seenByB.otherObject = &a.Object();
        seenByB.relativeVelocity = -seenByB.relativeVelocity;
        for (int p = 0; p < seenByB.pointCount; ++p) seenByB.points[static_cast<size_t>(p)].normal *= -1.0f;
        ForEachReceiver(b.Object(), [&seenByB](Component& r) { r.OnContact(seenByB); });
        break;
      }
    }
  });
}

// ---------------------------------------------------------------------------------------------
// queries and pairs

bool PhysicsWorld::QueryEpochChanged() const {
  return world_.GetClock().FrameCount() != syncedFrame_ ||
         world_.GetClock().PhysicsStepCount() != syncedStep_;
}

void PhysicsWorld::SyncTransforms() {
  SyncBeforeStep(false);
  syncedFrame_ = world_.GetClock().FrameCount();
  syncedStep_ = world_.GetClock().PhysicsStepCount();
}

// The closest hit on the asked layers, passing through the collider the ray starts in.
struct PhysicsWorld::RayCallback : public btCollisionWorld::ClosestRayResultCallback {
  RayCallback(const btVector3& from, const btVector3& to, const Vec3& origin, uint32_t mask, bool triggers)
      : ClosestRayResultCallback(from, to), origin(origin), mask(mask), triggers(triggers) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const ColliderState* s =
        PhysicsWorld::StateOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    if (!s || !s->component) return false;
    if ((mask & LayerBit(s->layer)) == 0) return false;
    if (!triggers && s->trigger) return false;
    return !s->component->ContainsPoint(origin);
  }
  Vec3 origin;
  uint32_t mask;
  bool triggers;
};

std::optional<RayHit> PhysicsWorld::RayCast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                            uint32_t layerMask, TriggerHits triggers) {
  if (!Finite(origin) || !Finite(direction) || !std::isfinite(maxDistance) || maxDistance <= 0.0f)
    return std::nullopt;
  const float length = glm::length(direction);
  if (length < 1e-6f) return std::nullopt;
  Flush();
  if (QueryEpochChanged()) SyncTransforms();

  const Vec3 dir = direction / length;
  maxDistance = std::min(maxDistance, kMaxRayDistance);
  const btVector3 from = ToBt(origin);
  const btVector3 to = ToBt(origin + dir * maxDistance);
  RayCallback callback(from, to, origin, layerMask, triggers == TriggerHits::kInclude);
  dynamics_->rayTest(from, to, callback);
  if (!callback.hasHit()) return std::nullopt;
  ColliderState* state = StateOf(callback.m_collisionObject);
  if (!state || !state->component) return std::nullopt;
  RayHit hit;
  hit.collider = state->component;
  hit.object = &state->component->Object();
  hit.point = FromBt(callback.m_hitPointWorld);
  hit.normal = Normalized(FromBt(callback.m_hitNormalWorld));
  hit.distance = maxDistance * callback.m_closestHitFraction;
  return hit;
}

void PhysicsWorld::IgnoreCollision(Collider& a, Collider& b, bool ignore) {
  if (&a == &b) return;
  if (a.id_ == 0) a.id_ = nextColliderId_++;
  if (b.id_ == 0) b.id_ = nextColliderId_++;
  const uint64_t key = PairKey(a.id_, b.id_);
  if (ignore) {
    if (!ignored_.insert(key).second) return;
    if (a.state_ && b.state_) DropPairCache(*a.state_, *b.state_);
    touching_->End(key);
    Deliver();
  } else {
    if (ignored_.erase(key) == 0) return;
    if (a.state_ && b.state_) RestorePairCache(*a.state_, *b.state_);
  }
}

bool PhysicsWorld::IsIgnoringCollision(const Collider& a, const Collider& b) const {
  if (a.id_ == 0 || b.id_ == 0) return false;
  return ignored_.count(PairKey(a.id_, b.id_)) > 0;
}

bool PhysicsWorld::AreTouching(const Collider& a, const Collider& b) const {
  if (a.id_ == 0 || b.id_ == 0) return false;
  return touching_->Touched(PairKey(a.id_, b.id_));
}

size_t PhysicsWorld::TouchingPairCount() const { return touching_->Count(); }

namespace {

btCollisionObject* CarrierOf(ColliderState& c) {
  if (c.primary && c.body) return c.body->inWorld ? c.body->body.get() : nullptr;
  return c.inWorld ? c.object.get() : nullptr;
}

}  // namespace

void PhysicsWorld::DropPairCache(ColliderState& a, ColliderState& b) {
  btCollisionObject* oa = CarrierOf(a);
  btCollisionObject* ob = CarrierOf(b);
  if (!oa || !ob || !oa->getBroadphaseHandle() || !ob->getBroadphaseHandle()) return;
  dynamics_->getPairCache()->removeOverlappingPair(oa->getBroadphaseHandle(), ob->getBroadphaseHandle(),
                                                   dispatcher_.get());
}

void PhysicsWorld::RestorePairCache(ColliderState& a, ColliderState& b) {
  btCollisionObject* oa = CarrierOf(a);
  btCollisionObject* ob = CarrierOf(b);
  if (!oa || !ob || !oa->getBroadphaseHandle() || !ob->getBroadphaseHandle()) return;
  // The broadphase only looks for new pairs when boxes start to overlap; these may overlap already.
  // A pair whose boxes are apart is dropped again by the broadphase's own clean-up.
  dynamics_->getPairCache()->addOverlappingPair(oa->getBroadphaseHandle(), ob->getBroadphaseHandle());
}

}  // namespace engine
