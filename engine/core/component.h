#pragma once
// Component: the unit of behaviour attached to a scene object. The World calls its handlers at fixed
// moments of the frame:
//
//   OnCreate       inside the instantiation (or scene load) that makes it, once the whole object
//                  tree is built; deferred until the object is first active
//   OnEnable       after OnCreate, and whenever it becomes active and enabled again
//   OnStart        once, before its first physics step or frame handler
//   OnPhysicsStep  every physics step (0.02 s of game time)
//   OnContact, OnTriggerEnter, OnTriggerExit   after the physics step that saw them
//   OnFrame        every frame while active and enabled
//   OnLateFrame    every frame after animation, while active and enabled
//   OnDisable      when it stops being active and enabled, and before removal
//   OnRemove       when it is destroyed (end of frame), before every Ref to it reads as none
//
// Routines and delayed calls it starts belong to it and end with it.

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/recycled_storage.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"

namespace engine {

class GameObject;
class World;
struct Contact;

class Component : public Referable {
 public:
  Component() = default;
  ~Component() override = default;

  // Components are made and removed all match long (every fireball and effect brings its own):
  // their memory is recycled by size (recycled_storage.h).
  static void* operator new(size_t size) { return recycled::Allocate(size); }
  static void operator delete(void* block, size_t size) { recycled::Free(block, size); }

  GameObject& Object() const { return *object_; }
  World& GetWorld() const;
  // Game time in seconds, and the game time the running handler covers: 0.02 s in OnPhysicsStep
  // (and the contact and trigger handlers after it), this frame's scaled frame time elsewhere.
  float Now() const;
  float FrameTime() const;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool IsActiveAndEnabled() const;
  bool IsStarted() const { return started_; }
  bool IsCreated() const { return created_; }
  // Removal was asked for; it takes effect at the end of the frame.
  bool IsRemoving() const { return removing_; }

  // --- handlers ---
  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void OnStart() {}
  // An override never calls these three base handlers: the first call notes that the class has none
  // (the frame loops skip it from then on).
  virtual void OnPhysicsStep() { handlerless_ |= kNoPhysicsStep; }
  virtual void OnContact(const Contact&) {}
  virtual void OnTriggerEnter(Component& /*otherCollider*/) {}
  virtual void OnTriggerExit(Component& /*otherCollider*/) {}
  virtual void OnFrame() { handlerless_ |= kNoFrame; }
  virtual void OnLateFrame() { handlerless_ |= kNoLateFrame; }
  virtual void OnDisable() {}
  virtual void OnRemove() {}

  // --- routines ---
  RoutineId StartRoutine(Routine routine);
  void StopRoutine(RoutineId id);
  void StopAllRoutines();
  bool IsRoutineRunning(RoutineId id) const;

  // --- delayed calls of a member operation, cancelled with this component ---
  template <class T>
  DelayedCallId CallLater(void (T::*operation)(), float delaySeconds) {
    T* self = static_cast<T*>(this);
    return ScheduleCall(delaySeconds, [self, operation] { (self->*operation)(); }, OperationKey(operation));
  }
  template <class T>
  void CancelCalls(void (T::*operation)()) {
    CancelCallsWithKey(OperationKey(operation));
  }
  void CancelCall(DelayedCallId id);
  void CancelAllCalls();
  size_t PendingCallCount() const;

  // --- animated properties ---
  // The float an animation curve named `property` drives on this component ("opacity",
  // "fillAmount", ...), or nullptr if it has none by that name. The animation system writes the
  // value before late-frame handlers run; the component reads it from there.
  virtual float* AnimatedFloat(std::string_view /*property*/) { return nullptr; }

  // --- named operations: animation events and data-driven bindings call these by name ---
  void RegisterOperation(std::string name, std::function<void()> operation);
  // Calls the operation if this component registered one under `name`; returns whether it did.
  bool CallOperation(std::string_view name);

 private:
  friend class World;
  friend class GameObject;

  DelayedCallId ScheduleCall(float delaySeconds, std::function<void()> call, const void* key);
  void CancelCallsWithKey(const void* key);
  // A stable key per member operation, used to cancel the calls of one operation.
  template <class T>
  static const void* OperationKey(void (T::*operation)()) {
    // A deque keeps the addresses of earlier entries when it grows.
    static std::deque<void (T::*)()> keys;
    for (auto& k : keys) {
      if (k == operation) return &k;
    }
    keys.push_back(operation);
    return &keys.back();
  }

  GameObject* object_ = nullptr;
  std::vector<std::pair<std::string, std::function<void()>>> operations_;
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool removing_ = false;
  bool wasActiveAndEnabled_ = false;  // last state reported through OnEnable/OnDisable
  bool destroyed_ = false;            // handlers have run for the last time; memory goes soon
  static constexpr uint8_t kNoPhysicsStep = 1, kNoFrame = 2, kNoLateFrame = 4;
  uint8_t handlerless_ = 0;  // the frame handlers this class leaves to the base (kNo... bits)
  uint8_t listed_ = 0;       // the World's frame handler lists it is on (the same bits)
  uint32_t slot_ = 0;        // its place in the World's list of every component
  uint64_t attachOrder_ = 0;  // when it was attached: the order of every handler list
};

}  // namespace engine
