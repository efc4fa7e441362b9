#include "engine/physics/touching_pairs.h"

#include <algorithm>

#include "engine/physics/collider.h"

namespace engine {

namespace {

bool HasCollider(uint64_t key, uint32_t id) { return (key >> 32) == id || (key & 0xFFFFFFFFu) == id; }

}  // namespace

void TouchingPairs::BeginStep() { told_.clear(); }

TouchingPairs::Event* TouchingPairs::Keep(uint64_t key, Collider* lo, Collider* hi, bool trigger,
                                          bool begins) {
  told_.push_back(Told{key, lo, hi, trigger});
  if (!begins) return nullptr;
  Event& e = events_.emplace_back();
  e.kind = trigger ? EventKind::kTriggerEnter : EventKind::kContact;
  e.key = key;
  e.a = lo;
  e.b = hi;
  return &e;
}

void TouchingPairs::EndStep() {
  std::sort(told_.begin(), told_.end(), [](const Told& x, const Told& y) { return x.key < y.key; });
  told_.erase(std::unique(told_.begin(), told_.end(), [](const Told& x, const Told& y) { return x.key == y.key; }),
              told_.end());
  // One pass over both sorted lists: pairs touching before and not now have separated.
  merged_.clear();
  auto old = touching_.begin();
  for (const Told& now : told_) {
    for (; old != touching_.end() && old->key < now.key; ++old) {
      if (old->trigger) QueueExit(*old);
    }
    if (old != touching_.end() && old->key == now.key) {
      merged_.push_back(std::move(*old++));
      merged_.back().trigger = now.trigger;
    } else {
      merged_.push_back(Pair{now.key, now.a, now.b, now.trigger});
    }
  }
  for (; old != touching_.end(); ++old) {
    if (old->trigger) QueueExit(*old);
  }
  touching_.swap(merged_);
}

void TouchingPairs::EndPairsOf(uint32_t colliderId) {
  std::erase_if(touching_, [&](const Pair& p) {
    if (!HasCollider(p.key, colliderId)) return false;
    if (p.trigger) QueueExit(p);
    return true;
  });
}

void TouchingPairs::End(uint64_t key) {
  auto it = std::lower_bound(touching_.begin(), touching_.end(), key,
                             [](const Pair& p, uint64_t k) { return p.key < k; });
  if (it == touching_.end() || it->key != key) return;
  if (it->trigger) QueueExit(*it);
  touching_.erase(it);
}

void TouchingPairs::DropDestroyed() {
  std::erase_if(touching_, [](const Pair& p) { return !p.a || !p.b; });
}

bool TouchingPairs::Touched(uint64_t key) const {
  auto it = std::lower_bound(touching_.begin(), touching_.end(), key,
                             [](const Pair& p, uint64_t k) { return p.key < k; });
  return it != touching_.end() && it->key == key;
}

void TouchingPairs::QueueExit(const Pair& pair) {
  Event& e = events_.emplace_back();
  e.kind = EventKind::kTriggerExit;
  e.key = pair.key;
  e.a = pair.a;
  e.b = pair.b;
}

void TouchingPairs::TakeBatch() {
  // Events of one pair and kind are alike, so a plain sort gives a stable order (and allocates nothing).
  std::sort(events_.begin(), events_.end(), [](const Event& x, const Event& y) {
    const bool xExit = x.kind == EventKind::kTriggerExit;
    const bool yExit = y.kind == EventKind::kTriggerExit;
    if (xExit != yExit) return xExit;
    if (x.key != y.key) return x.key < y.key;
    return x.kind < y.kind;
  });
  batch_.swap(events_);
}

}  // namespace engine
