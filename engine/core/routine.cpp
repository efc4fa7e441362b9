#include "engine/core/routine.h"

#include <algorithm>

#include "engine/core/clock.h"

namespace engine {

namespace {
// Clock sums may land just short of a due time: with 1.0 due, 0.9999995 already counts as reached.
constexpr double kTimeEpsilon = 1e-6;
}

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    if (handle_) handle_.destroy();
    handle_ = other.handle_;
    other.handle_ = nullptr;
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

bool Routine::await_suspend(Handle parent) {
  RoutineScheduler* scheduler = parent.promise().scheduler;
  // The nested routine runs inside this call up to its first wait, while the parent is still
  // marked running. The parent's promise lives in its coroutine frame, not in entries_, so it
  // stays put when StartChild grows the vector.
  const RoutineId child = scheduler->StartChild(Release(), parent);
  if (child == 0) return false;  // the nested routine ended without waiting: carry on at once
  RoutineWait& wait = parent.promise().wait;
  wait.kind = RoutineWait::Kind::kChild;
  wait.child = child;
  wait.afterFrame = scheduler->GetClock().FrameCount();
  return true;
}

void NextFrame::await_suspend(Routine::Handle h) const {
  RoutineWait& wait = h.promise().wait;
  wait.kind = RoutineWait::Kind::kFrame;
  wait.afterFrame = h.promise().scheduler->GetClock().FrameCount();
}

void Seconds::await_suspend(Routine::Handle h) const {
  const Clock& clock = h.promise().scheduler->GetClock();
  RoutineWait& wait = h.promise().wait;
  wait.kind = RoutineWait::Kind::kSeconds;
  // Keeps even Seconds(0) from resuming in the frame it was awaited in, though its time is already
  // reached.
  wait.afterFrame = clock.FrameCount();
  wait.until = clock.NowPrecise() + static_cast<double>(seconds);
}

void Until::await_suspend(Routine::Handle h) {
  RoutineWait& wait = h.promise().wait;
  wait.kind = RoutineWait::Kind::kCondition;
  wait.afterFrame = h.promise().scheduler->GetClock().FrameCount();
  wait.condition = std::move(condition);
}

RoutineScheduler::~RoutineScheduler() {
  for (Entry& e : entries_) {
    if (e.handle) e.handle.destroy();
  }
}

RoutineId RoutineScheduler::Add(Routine::Handle h, Component* owner, RoutineId parent) {
  // Must be set before the first resume: the awaitables reach the clock through it.
  h.promise().scheduler = this;
  h.promise().owner = owner;
  const RoutineId id = nextId_++;
  entries_.push_back(Entry{id, h, owner, parent});
  return id;
}

RoutineId RoutineScheduler::Start(Component& owner, Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h) return 0;
  const RoutineId id = Add(h, &owner, 0);
  return Resume(entries_.size() - 1) ? id : 0;
}

RoutineId RoutineScheduler::StartChild(Routine::Handle child, Routine::Handle parent) {
  if (!child) return 0;
  RoutineId parentId = 0;
  for (const Entry& e : entries_) {
    if (e.handle == parent) parentId = e.id;
  }
  const RoutineId id = Add(child, parent.promise().owner, parentId);
  return Resume(entries_.size() - 1) ? id : 0;
}

bool RoutineScheduler::Resume(size_t index) {
  if (entries_[index].stopped || !entries_[index].handle) return false;
  Routine::Handle h = entries_[index].handle;
  entries_[index].running = true;
  h.promise().wait = RoutineWait{};
  try {
    h.resume();
  } catch (...) {
    entries_[index].running = false;
    entries_[index].stopped = true;
    entries_[index].handle = nullptr;
    needsCompact_ = true;
    h.destroy();
    throw;
  }
  // The vector may have grown while the routine ran: index again.
  Entry& e = entries_[index];
  e.running = false;
  if (h.done() || e.stopped) {
    const RoutineWait& wait = h.promise().wait;
    // A routine stopped while it ran may just have begun waiting on a nested one, which must end
    // with it. The id is copied first because wait dies with the frame.
    const RoutineId child = (e.stopped && wait.kind == RoutineWait::Kind::kChild) ? wait.child : 0;
    e.stopped = true;
    // Emptied before destroy, so a local's destructor that calls Stop or IsRunning finds this
    // entry already ended.
    e.handle = nullptr;
    needsCompact_ = true;
    h.destroy();
    if (child) Stop(child);
    return false;
  }
  return true;
}

// Entries are appended with rising ids and compaction keeps their order: a binary search finds one.
RoutineScheduler::Entry* RoutineScheduler::Find(RoutineId id) {
  auto it = std::lower_bound(entries_.begin(), entries_.end(), id, [](const Entry& e, RoutineId v) { return e.id < v; });
  return it != entries_.end() && it->id == id ? &*it : nullptr;
}

const RoutineScheduler::Entry* RoutineScheduler::Find(RoutineId id) const {
  return const_cast<RoutineScheduler*>(this)->Find(id);
}

// Ends a waiting routine at once, then follows the chain of nested waits inward. A running one is
// only flagged, since destroying a coroutine that is not suspended is undefined.
void RoutineScheduler::Stop(RoutineId id) {
  Entry* e = id ? Find(id) : nullptr;
  if (!e || e->stopped || !e->handle) return;
  e->stopped = true;
  needsCompact_ = true;
  if (e->running) return;  // it ends at its next wait (see Resume)
  Routine::Handle h = e->handle;
  e->handle = nullptr;
  const RoutineWait& wait = h.promise().wait;
  const RoutineId child = wait.kind == RoutineWait::Kind::kChild ? wait.child : 0;
  h.destroy();
  if (child) Stop(child);
}

void RoutineScheduler::StopAll(const Component& owner) {
  // Collect first: stopping may touch other entries (nested routines).
  std::vector<RoutineId> ids;
  for (const Entry& e : entries_) {
    if (e.owner == &owner && !e.stopped) ids.push_back(e.id);
  }
  for (RoutineId id : ids) Stop(id);
}

bool RoutineScheduler::IsRunning(RoutineId id) const {
  const Entry* e = id ? Find(id) : nullptr;
  return e && !e->stopped && e->handle;
}

size_t RoutineScheduler::RunningCount() const {
  return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(),
                                           [](const Entry& e) { return !e.stopped && e.handle; }));
}

bool RoutineScheduler::IsDue(const Entry& e) const {
  const RoutineWait& wait = e.handle.promise().wait;
  if (clock_.FrameCount() <= wait.afterFrame) return false;
  switch (wait.kind) {
    case RoutineWait::Kind::kNone:
    case RoutineWait::Kind::kFrame: return true;
    case RoutineWait::Kind::kSeconds: return clock_.NowPrecise() + kTimeEpsilon >= wait.until;
    case RoutineWait::Kind::kCondition: return wait.condition();
    // A nested entry sits after its parent, so the parent was checked earlier in the same pass: a
    // child that ends in the pass of frame 8 lets it go on in frame 9. A child stopped on its own
    // frees the parent as well.
    case RoutineWait::Kind::kChild: return !IsRunning(wait.child);
  }
  return true;
}

void RoutineScheduler::Compact() {
  // Goes by the handle, not by stopped: a stopped routine that is still running keeps its handle
  // until Resume destroys it. Update and Resume work with indices, so this must wait until the
  // pass is over.
  std::erase_if(entries_, [](const Entry& e) { return !e.handle; });
  needsCompact_ = false;
}

// The frame number is kept beside the due time so that a delay of 0 still waits for a later frame.
// The key is only compared, never followed.
DelayedCallId RoutineScheduler::Schedule(Component& owner, float delay, std::function<void()> call,
                                         const void* key) {
  const DelayedCallId id = nextCallId_++;
  calls_.push_back(Call{id, &owner, clock_.NowPrecise() + static_cast<double>(delay), clock_.FrameCount(),
                        std::move(call), key});
  return id;
}

void RoutineScheduler::Cancel(DelayedCallId id) {
  std::erase_if(calls_, [id](const Call& c) { return c.id == id; });
}

void RoutineScheduler::CancelAll(const Component& owner, const void* key) {
  std::erase_if(calls_, [&](const Call& c) { return c.owner == &owner && (!key || c.key == key); });
}

size_t RoutineScheduler::PendingCallCount(const Component& owner) const {
  return static_cast<size_t>(
      std::count_if(calls_.begin(), calls_.end(), [&](const Call& c) { return c.owner == &owner; }));
}

void RoutineScheduler::ForgetOwners(const std::vector<const Component*>& owners) {
  if (owners.empty()) return;
  const auto owned = [&](const Component* c) { return std::binary_search(owners.begin(), owners.end(), c); };
  std::vector<RoutineId> ids;
  for (const Entry& e : entries_) {
    if (!e.stopped && e.handle && owned(e.owner)) ids.push_back(e.id);
  }
  for (RoutineId id : ids) Stop(id);
  std::erase_if(calls_, [&](const Call& c) { return owned(c.owner); });
}

void RoutineScheduler::Update() {
  // Routines started during this pass wait at least until the next frame, so the pass can stop at
  // the size it began with.
  const size_t count = entries_.size();
  for (size_t i = 0; i < count; ++i) {
    const Entry& e = entries_[i];
    if (!e.handle || e.stopped || e.running || !IsDue(e)) continue;
    Resume(i);
  }
  if (needsCompact_) Compact();

  // Due calls run in order of due time, then of scheduling. A call cancelled by an earlier one in
  // the same batch does not run.
  if (calls_.empty()) return;
  const double now = clock_.NowPrecise() + kTimeEpsilon;
  const int64_t frame = clock_.FrameCount();
  dueCalls_.clear();
  for (const Call& c : calls_) {
    // Copies just the id and the due time; the function stays in calls_, where Cancel can still
    // remove it before its turn.
    if (c.afterFrame < frame && c.due <= now) dueCalls_.push_back(Call{c.id, nullptr, c.due, 0, nullptr, nullptr});
  }
  std::sort(dueCalls_.begin(), dueCalls_.end(),
            [](const Call& a, const Call& b) { return a.due != b.due ? a.due < b.due : a.id < b.id; });
  for (const Call& due : dueCalls_) {
    auto it = std::find_if(calls_.begin(), calls_.end(), [&](const Call& c) { return c.id == due.id; });
    if (it == calls_.end()) continue;
    // Taken out and erased before it runs, because the call may schedule or cancel others and so
    // change calls_. What it schedules is not in dueCalls_ and waits for a later frame.
    std::function<void()> call = std::move(it->call);
    calls_.erase(it);
    call();
  }
}

}  // namespace engine
