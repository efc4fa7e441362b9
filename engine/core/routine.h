#pragma once
// Resumable routines (C++20 coroutines) and delayed calls.
//
// A routine is a member function returning Routine that uses co_await:
//
//   Routine MatchManager::FadeIn() {
//     while (group->Opacity() < 1) { ...; co_await NextFrame(); }
//     co_await Seconds(1.0f);           // game time: a time scale of 0 holds it
//     co_await Until([this] { return load->IsDone(); });
//     co_await OtherRoutine();          // runs a nested routine to its end
//   }
//
// Component::StartRoutine runs it at once up to its first wait; the World resumes it in step 4 of
// later frames. It belongs to the component that started it: stopped by StopRoutine/StopAllRoutines
// or when that component is removed. A wait always lasts at least until the next frame.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <vector>

#include "engine/core/recycled_storage.h"

namespace engine {

class Component;
class RoutineScheduler;

// Identifies a started routine; 0 is none.
using RoutineId = uint32_t;
// Identifies a pending delayed call; 0 is none.
using DelayedCallId = uint32_t;

struct RoutineWait {
  enum class Kind { kNone, kFrame, kSeconds, kCondition, kChild };
  Kind kind = Kind::kNone;
  int64_t afterFrame = 0;  // resume only in a frame later than this one
  double until = 0.0;      // kSeconds: game time to reach
  std::function<bool()> condition;
  RoutineId child = 0;
};

class [[nodiscard]] Routine {
 public:
  struct promise_type {
    RoutineWait wait;
    RoutineScheduler* scheduler = nullptr;
    Component* owner = nullptr;

    // A routine's frame is made at each start (a fireball's clean-up, a bot's aim): recycled by size.
    static void* operator new(size_t size) { return recycled::Allocate(size); }
    static void operator delete(void* frame, size_t size) { recycled::Free(frame, size); }

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { throw; }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  // Hands the coroutine over (to the scheduler).
  Handle Release() {
    Handle h = handle_;
    handle_ = nullptr;
    return h;
  }

  // co_await on a Routine runs it as a nested routine of the same owner and waits for its end.
  bool await_ready() const noexcept { return !handle_; }
  bool await_suspend(Handle parent);
  void await_resume() const noexcept {}

 private:
  explicit Routine(Handle h) : handle_(h) {}
  Handle handle_ = nullptr;
};

// --- awaitables ---

// Waits until the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

// Waits `seconds` of game time (and at least until the next frame).
struct Seconds {
  float seconds;
  explicit Seconds(float s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

// Goes on at once if `condition` holds; otherwise checks it once per frame and resumes when it holds.
struct Until {
  std::function<bool()> condition;
  explicit Until(std::function<bool()> c) : condition(std::move(c)) {}
  bool await_ready() const { return condition(); }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};

// Owns every running routine and pending delayed call of a World.
class RoutineScheduler {
 public:
  RoutineScheduler(const class Clock& clock) : clock_(clock) {}
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  // Runs the routine up to its first wait. Returns its id, or 0 if it already ran to its end.
  RoutineId Start(Component& owner, Routine routine);
  // Stops a routine (and the nested routine it waits for). Safe from inside the routine itself:
  // it then ends at its next wait. Unknown or finished ids are ignored.
  void Stop(RoutineId id);
  void StopAll(const Component& owner);
  bool IsRunning(RoutineId id) const;
  size_t RunningCount() const;

  DelayedCallId Schedule(Component& owner, float delay, std::function<void()> call, const void* key);
  void Cancel(DelayedCallId id);
  // Cancels the owner's pending calls; with a key, only those scheduled under that key.
  void CancelAll(const Component& owner, const void* key = nullptr);
  size_t PendingCallCount(const Component& owner) const;

  // Step 4 of a frame: resumes the routines whose waits are over, then runs the due delayed calls.
  void Update();
  // The owners are being removed: their routines and calls end without running again. `owners`
  // must be sorted.
  void ForgetOwners(const std::vector<const Component*>& owners);

  // Used by the awaitables.
  const Clock& GetClock() const { return clock_; }

 private:
  struct Entry {
    RoutineId id;
    Routine::Handle handle;
    Component* owner;
    RoutineId parent;  // the routine waiting on this one, 0 if none
    bool stopped = false;
    bool running = false;
  };
  struct Call {
    DelayedCallId id;
    Component* owner;
    double due;
    int64_t afterFrame;
    std::function<void()> call;
    const void* key;
  };

  friend class Routine;
  RoutineId StartChild(Routine::Handle child, Routine::Handle parent);
  RoutineId Add(Routine::Handle h, Component* owner, RoutineId parent);
  // Resumes one routine; returns false once it has ended (or been stopped).
  bool Resume(size_t index);
  bool IsDue(const Entry& e) const;
  Entry* Find(RoutineId id);
  const Entry* Find(RoutineId id) const;
  void Compact();

  const class Clock& clock_;
  std::vector<Entry> entries_;
  std::vector<Call> calls_;
  std::vector<Call> dueCalls_;  // scratch, kept to avoid allocating every frame
  RoutineId nextId_ = 1;
  DelayedCallId nextCallId_ = 1;
  bool needsCompact_ = false;
};

}  // namespace engine
