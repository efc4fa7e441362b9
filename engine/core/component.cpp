/*
 * Connects a component to the world it lives in: clock reads, state changes, routines and delayed
 * calls go from object_ to its World, and the last two on to the World's routine scheduler with
 * this component as owner. Only the enabled flag and the list of named operations are kept here.
 * object_ is null until GameObject::Attach sets it, so the forwarding calls cannot be used from a
 * constructor.
 */
#include "engine/core/component.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace engine {

World& Component::GetWorld() const { return object_->GetWorld(); }
float Component::Now() const { return GetWorld().Now(); }
float Component::FrameTime() const { return GetWorld().FrameTime(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Before attachment the flag is merely stored, and after destruction no handler may follow. The
  // flag is written first because IsActiveAndEnabled reads it.
  if (object_ && !destroyed_) GetWorld().RefreshState(*this);
}

bool Component::IsActiveAndEnabled() const { return enabled_ && object_ && object_->ActiveInHierarchy(); }

RoutineId Component::StartRoutine(Routine routine) {
  if (destroyed_) return 0;
  return GetWorld().Routines().Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineId id) { GetWorld().Routines().Stop(id); }
void Component::StopAllRoutines() { GetWorld().Routines().StopAll(*this); }
bool Component::IsRoutineRunning(RoutineId id) const { return GetWorld().Routines().IsRunning(id); }

DelayedCallId Component::ScheduleCall(float delaySeconds, std::function<void()> call, const void* key) {
  if (destroyed_) return 0;
  return GetWorld().Routines().Schedule(*this, delaySeconds, std::move(call), key);
}

void Component::CancelCallsWithKey(const void* key) { GetWorld().Routines().CancelAll(*this, key); }
void Component::CancelCall(DelayedCallId id) { GetWorld().Routines().Cancel(id); }
void Component::CancelAllCalls() { GetWorld().Routines().CancelAll(*this); }
size_t Component::PendingCallCount() const { return GetWorld().Routines().PendingCallCount(*this); }

void Component::RegisterOperation(std::string name, std::function<void()> operation) {
  // A name has at most one entry: registering it again replaces the function in place, so
  // CallOperation can stop at the first match.
  for (auto& [n, op] : operations_) {
    if (n == name) {
      op = std::move(operation);
      return;
    }
  }
  operations_.emplace_back(std::move(name), std::move(operation));
}

bool Component::CallOperation(std::string_view name) {
  for (auto& [n, op] : operations_) {
    if (n == name) {
      op();
      return true;
    }
  }
  return false;
}

}  // namespace engine
