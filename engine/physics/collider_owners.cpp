#include "engine/physics/collider_owners.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/rigid_body.h"

namespace engine {

namespace {

using Entry = std::pair<GameObject*, BodyState*>;

// By object, then by body: the order of ColliderOwners' lists, so that two of them merge in one pass.
bool ByObject(const Entry& x, const Entry& y) {
  if (x.first != y.first) return std::less<const GameObject*>()(x.first, y.first);
  return std::less<const BodyState*>()(x.second, y.second);
}

}  // namespace

ColliderOwners::ColliderOwners(RecordOf recordOf) : recordOf_(std::move(recordOf)) {}

void ColliderOwners::Resolve(uint64_t reparentCount, const std::vector<std::unique_ptr<BodyState>>& bodies,
                             const std::vector<std::unique_ptr<ColliderState>>& colliders) {
  if (!changed_ && reparentCount == reparentCount_) {
    for (const auto& b : bodies) MarkRebuild(*b);
    return;
  }
  changed_ = false;
  // An object's body is looked up once per body here, so that the walk up from each collider
  // compares pointers only.
  owners_.clear();
  ownerFilter_ = 0;
  for (const auto& b : bodies) {
    b->firstSolid = nullptr;
    b->firstTrigger = nullptr;
    GameObject& o = b->component->Object();
    if (RigidBody::FirstOn(o) == b->component) {
      owners_.emplace_back(&o, b.get());
      ownerFilter_ |= FilterBit(&o);
    }
  }
  std::sort(owners_.begin(), owners_.end(), ByObject);

  const bool all = reparentCount_ != reparentCount;
  reparentCount_ = reparentCount;
  if (!all) MarkChangedOwners(colliders);
  lastOwners_ = owners_;

  for (const auto& c : colliders) {
    BodyState* owner = c->body;
    if (all || !c->ownerFound) {
      owner = nullptr;
      for (const GameObject* o = &c->component->Object(); o && !owner; o = o->Parent()) owner = BodyOn(o);
      c->ownerFound = true;
    }
    if (owner != c->body) {
      if (c->body) c->body->dirty = true;
      if (owner) owner->dirty = true;
      c->body = owner;
      c->dirty = true;
    }
    if (!owner || &owner->component->Object() != &c->component->Object() || !c->component->CanBeBodyShape()) {
      continue;
    }
    ColliderState*& first = c->component->IsTrigger() ? owner->firstTrigger : owner->firstSolid;
    if (!first) first = c.get();
  }

  for (const auto& b : bodies) {
    ColliderState* shape = b->firstSolid ? b->firstSolid : b->firstTrigger;
    if (shape != b->shapeCollider) {
      if (b->shapeCollider) {
        b->shapeCollider->primary = false;
        b->shapeCollider->dirty = true;
      }
      if (shape) {
        shape->primary = true;
        shape->dirty = true;
      }
      b->shapeCollider = shape;
      b->dirty = true;
    }
    MarkRebuild(*b);
  }
}

void ColliderOwners::MarkRebuild(BodyState& body) {
  if (body.shapeCollider && body.shapeCollider->dirty) body.dirty = true;
  if (body.component->IsKinematic() != body.kinematic) body.dirty = true;
}

void ColliderOwners::BodyLeft(const BodyState& body,
                              const std::vector<std::unique_ptr<ColliderState>>& colliders) {
  for (const auto& c : colliders) {
    if (c->body != &body) continue;
    c->body = nullptr;
    c->primary = false;
    c->dirty = true;
    c->ownerFound = false;
  }
}

void ColliderOwners::MarkChangedOwners(const std::vector<std::unique_ptr<ColliderState>>& colliders) {
  // A collider's body depends only on its ancestors and on which bodies are first on their
  // objects, so with no change of parent only a change in that list can move it: walk the list
  // against the last one.
  auto gained = owners_.begin();
  auto lost = lastOwners_.begin();
  while (gained != owners_.end() || lost != lastOwners_.end()) {
    if (lost == lastOwners_.end() || (gained != owners_.end() && ByObject(*gained, *lost))) {
      // Objects that carry a body are alive: the walk below them is safe.
      gained->first->ForEachInHierarchy([this](GameObject& o) {
        for (const auto& component : o.Components()) {
          const auto* collider = dynamic_cast<const Collider*>(component.get());
          if (!collider) continue;
          if (ColliderState* record = recordOf_(*collider)) record->ownerFound = false;
        }
      });
      ++gained;
    } else if (gained == owners_.end() || ByObject(*lost, *gained)) {
      // The object may be gone; only the body's address is compared.
      for (const auto& c : colliders) {
        if (c->body == lost->second) c->ownerFound = false;
      }
      ++lost;
    } else {
      ++gained;
      ++lost;
    }
  }
}

uint64_t ColliderOwners::FilterBit(const GameObject* object) {
  // Objects are allocated apart, so the bits above the allocator's alignment spread them out.
  const auto address = reinterpret_cast<uintptr_t>(object);
  return uint64_t{1} << ((address >> 4 ^ address >> 10) & 63);
}

BodyState* ColliderOwners::BodyOn(const GameObject* object) const {
  if ((ownerFilter_ & FilterBit(object)) == 0) return nullptr;
  auto it = std::lower_bound(owners_.begin(), owners_.end(), object, [](const Entry& e, const GameObject* k) {
    return std::less<const GameObject*>()(e.first, k);
  });
  return it != owners_.end() && it->first == object ? it->second : nullptr;
}

}  // namespace engine
