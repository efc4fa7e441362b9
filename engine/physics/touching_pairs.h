#pragma once
// TouchingPairs: which pairs of colliders touch from one physics step to the next, and the contact
// and trigger handlers that a change calls for. Internal to engine/physics: PhysicsWorld tells it
// what the narrow phase found after each step, when a collider leaves and when a pair is ignored,
// and hands the events it queues to the colliders' objects.
//
// A pair is known by its key, PairKey of its two collider ids; its side `a` is the lower id.
//
// After each step the narrow phase tells Touch, between BeginStep and EndStep, each pair that has
// contact points, once:
//   - a pair that touched after the last step goes on touching, however far apart its points are
//     (Bullet keeps points only within its contact-breaking distance, so a resting contact does
//     not flicker);
//   - a pair that did not begins only if its shapes are within kBeginDistance, and queues a
//     contact (two solid colliders) or a trigger enter (either one is a trigger);
//   - EndStep ends every pair that touched after the last step and was not told: a trigger pair
//     queues its exit, a solid pair ends silently (a contact has no end handler).
// Between steps a pair ends at once, with the same exit, when one of its colliders leaves the
// simulation (EndPairsOf) or the pair is ignored (End).
//
// Deliver hands the queued events on in this order: every trigger exit first, so that a probe
// leaving one shape and entering another in the same step ends up inside; then contacts and
// enters; within each, by pair key. An event one of whose colliders has been destroyed by then is
// dropped. Events queued while delivering (a handler switches a collider off) follow in a further
// round, sorted alike, before Deliver returns; a Deliver called from a handler returns at once.

#include <cstdint>
#include <vector>

#include "engine/core/contact.h"
#include "engine/core/ref.h"

namespace engine {

class Collider;

// Orders pairs by their lower collider id, then their higher one.
inline uint64_t PairKey(uint32_t a, uint32_t b) {
  const uint32_t lo = a < b ? a : b;
  const uint32_t hi = a < b ? b : a;
  return (static_cast<uint64_t>(lo) << 32) | hi;
}

class TouchingPairs {
 public:
  // A new pair begins to touch when its shapes are this close (units).
  static constexpr float kBeginDistance = 0.005f;

  enum class EventKind : uint8_t { kTriggerExit, kContact, kTriggerEnter };
  struct Event {
    EventKind kind = EventKind::kContact;
    uint64_t key = 0;
    Ref<Collider> a;  // the lower id
    Ref<Collider> b;
    Contact contactOfA;  // for kContact, filled in by the narrow phase: as seen from `a`
  };

  // --- the step ---
  void BeginStep();
  // Tells that the pair `key` of `lo` (the lower id) and `hi` has contact points after this step.
  // `closestGap()`, the least distance between its points, is asked only if the pair is new.
  // Returns the event queued when the pair begins now, for the caller to fill in a contact's
  // points (valid until the next call), else null.
  template <class Gap>
  Event* Touch(uint64_t key, Collider* lo, Collider* hi, bool trigger, Gap&& closestGap) {
    const bool touched = Touched(key);
    if (!touched && closestGap() > kBeginDistance) return nullptr;
    return Keep(key, lo, hi, trigger, !touched);
  }
  void EndStep();

  // --- between steps ---
  // Ends every pair of the collider with id `colliderId`.
  void EndPairsOf(uint32_t colliderId);
  // Ends the pair `key` if it touches.
  void End(uint64_t key);
  // Forgets the pairs one of whose colliders has been destroyed, with no event (a scene unload).
  void DropDestroyed();

  // --- state ---
  // Whether the pair touched after the last step (or touches now, outside a step).
  bool Touched(uint64_t key) const;
  size_t Count() const { return touching_.size(); }

  // --- delivery ---
  // Calls `deliver(EventKind, Collider& a, Collider& b, const Contact& contactOfA)` for each queued
  // event, in the order stated above.
  template <class F>
  void Deliver(F&& deliver);

 private:
  struct Pair {
    uint64_t key = 0;
    Ref<Collider> a;  // the lower id
    Ref<Collider> b;
    bool trigger = false;
  };
  // A pair as Touch tells it, before EndStep merges it into `touching_`: a pair that goes on
  // touching keeps its references from there, and only a new one makes its own.
  struct Told {
    uint64_t key = 0;
    Collider* a = nullptr;
    Collider* b = nullptr;
    bool trigger = false;
  };

  Event* Keep(uint64_t key, Collider* lo, Collider* hi, bool trigger, bool begins);
  void QueueExit(const Pair& pair);
  // Sorts the queued events into delivery order and moves them to `batch_`.
  void TakeBatch();

  std::vector<Pair> touching_;  // sorted by key
  std::vector<Told> told_;      // what this step's Touch calls told
  std::vector<Pair> merged_;    // EndStep's working list, kept for its memory
  std::vector<Event> events_;
  std::vector<Event> batch_;  // being delivered
  bool delivering_ = false;
};

template <class F>
void TouchingPairs::Deliver(F&& deliver) {
  if (delivering_ || events_.empty()) return;
  delivering_ = true;
  while (!events_.empty()) {
    TakeBatch();
    for (const Event& e : batch_) {
      Collider* a = e.a.Get();
      Collider* b = e.b.Get();
      if (a && b) deliver(e.kind, *a, *b, e.contactOfA);
    }
    batch_.clear();
  }
  delivering_ = false;
}

}  // namespace engine
