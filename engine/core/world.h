#pragma once
// World: the engine's running state. It owns the scene objects, the clock, the random number
// engine, the routine scheduler and the engine systems (physics, navigation, animation, rendering,
// audio, input, platform services), and it runs the frame:
//
//   1. input                 systems' OnInput
//   2. physics steps         while a whole step (0.02 s of game time) is due: every component's
//                            OnPhysicsStep, then systems' OnPhysicsStep (step the simulation,
//                            deliver contact and trigger handlers)
//   3. starts and frames     OnStart of components not yet started, then every OnFrame
//   4. routines and calls    routines whose waits are over, delayed calls that are due
//   5. animation             systems' OnAnimate
//   6. late frame            every OnLateFrame
//   7. render                systems' OnRender
//   8. end of frame          objects and components removed during the frame are destroyed;
//                            a pending scene switch happens
//
// Everything runs on the calling thread; nothing here locks.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/routine.h"
#include "engine/core/scene.h"

namespace engine {

class World;

// An engine system plugged into the frame. Each hook runs at its step of the frame, for every
// system in ascending Order() (systems of equal order in the order they were made), whether they
// were made up front or on first use.
class WorldSystem {
 public:
  // Suggested orders: input devices first, then input actions; simulation; drawing the 3D world;
  // drawing the canvas over it.
  static constexpr int kInputOrder = -200;
  static constexpr int kInputActionsOrder = -100;
  static constexpr int kDefaultOrder = 0;
  static constexpr int kRenderOrder = 100;
  static constexpr int kCanvasOrder = 200;

  explicit WorldSystem(World& world) : world_(world) {}
  virtual ~WorldSystem() = default;
  WorldSystem(const WorldSystem&) = delete;
  WorldSystem& operator=(const WorldSystem&) = delete;

  virtual int Order() const { return kDefaultOrder; }

  virtual void OnInput() {}
  virtual void OnPhysicsStep(float /*stepSeconds*/) {}
  virtual void OnAnimate() {}
  virtual void OnRender() {}
  virtual void OnEndFrame() {}
  // The old scene's objects are gone and the new scene is about to be built.
  virtual void OnSceneUnloaded() {}

 protected:
  World& world_;

 private:
  friend class World;
  size_t profileSlot_ = SIZE_MAX;  // this system's entry in the World's FrameProfile, once timed
};

namespace detail {
// Every system type gets a small number of its own on first use, shared by all Worlds, so that a
// World finds its system of a type by position instead of hashing the type's name.
size_t NextSystemSlot();
template <class T>
size_t SystemSlot() {
  static const size_t slot = NextSystemSlot();
  return slot;
}
}  // namespace detail

// Where the frames' time went, summed while World::SetProfiling(true) holds: the components'
// handlers (starts, physics-step, frame and late-frame handlers: the game's own code), the routines
// and delayed calls, the end of the frame (destroying, scene switches), and each system's hooks (by
// the system's type; contact and trigger handlers run inside the physics system's step).
struct FrameProfile {
  int64_t frames = 0;
  double componentSeconds = 0.0;
  double routineSeconds = 0.0;
  double endFrameSeconds = 0.0;
  std::vector<std::pair<std::string, double>> systemSeconds;  // in the systems' order
};

class World {
 public:
  explicit World(uint64_t seed = 1);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  Clock& GetClock() { return clock_; }
  const Clock& GetClock() const { return clock_; }
  // The seed this world's random streams began from.
  uint64_t Seed() const { return seed_; }
  Random& GetRandom() { return random_; }
  // A second stream from the same seed for looks only (particles, decoration): drawing from it
  // never shifts the game's own sequence of draws.
  Random& EffectsRandom() { return effectsRandom_; }
  RoutineScheduler& Routines() { return routines_; }
  // As the clock reads them: step time and the step length inside physics steps (clock.h).
  float Now() const { return clock_.Now(); }
  float FrameTime() const { return clock_.FrameTime(); }

  // --- frame ---
  // Runs one frame that advances real time by `unscaledSeconds` (the clock clamps and scales it).
  void RunFrame(float unscaledSeconds);
  void RequestQuit() { quitRequested_ = true; }
  bool QuitRequested() const { return quitRequested_; }

  // --- objects ---
  // A new empty object under `parent` (nullptr: the top of the scene).
  GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
  // Builds the template at a world position and rotation.
  GameObject& Instantiate(const ObjectTemplate& tmpl, const Vec3& position, const Quat& rotation,
                          GameObject* parent = nullptr);
  // Builds the template under `parent`, keeping the local transform the template gave it.
  GameObject& Instantiate(const ObjectTemplate& tmpl, GameObject* parent = nullptr);
  // Removes the object (with its children) at the end of this frame, or after `delaySeconds` of
  // game time. A timed removal belongs to the World, not to the caller.
  void Remove(GameObject& object, float delaySeconds = 0.0f);
  // Removes one component at the end of this frame.
  void Remove(Component& component);
  // The object's whole tree (from its top-level ancestor) survives scene changes.
  void KeepAcrossScenes(GameObject& object);

  const std::vector<std::unique_ptr<GameObject>>& Roots() const { return roots_; }
  // The first active object with this name, searching every tree depth first.
  GameObject* FindObject(std::string_view name) const;
  // The first live component of type T (on an active object unless includeInactive).
  template <class T>
  T* FindComponent(bool includeInactive = false) const {
    for (Component* c : components_) {
      if (!c || c->destroyed_) continue;
      if (auto* t = dynamic_cast<T*>(c); t && (includeInactive || c->Object().ActiveInHierarchy())) return t;
    }
    return nullptr;
  }
  size_t ObjectCount() const { return objectCount_; }
  // Counts the moves of live objects to another parent (SetParent): while it stays the same, every
  // object still has the ancestors it had (objects are only made as leaves and removed with their branch).
  uint64_t ReparentCount() const { return reparentCount_; }
  size_t ComponentCount() const { return components_.size() - componentGaps_; }

  // Creation handlers of objects made between BeginBuild and the matching EndBuild wait until
  // EndBuild, so that they see the whole tree. Instantiate and scene loads use this.
  void BeginBuild();
  void EndBuild();

  // --- scenes ---
  void RegisterScene(std::string name, SceneBuilder builder);
  bool HasScene(std::string_view name) const;
  // Replaces the current scene at the end of this frame. Unknown names are logged and give nullptr.
  std::shared_ptr<SceneLoad> LoadSceneAsync(const std::string& name);
  // Replaces the current scene now (start-up, tests). Returns false for an unknown name.
  bool LoadScene(const std::string& name);
  const std::string& ActiveSceneName() const { return activeScene_; }

  // --- profiling ---
  // Off by default; on, each frame's phases are timed (a few clock reads per system and phase).
  void SetProfiling(bool on) { profiling_ = on; }
  const FrameProfile& Profile() const { return profile_; }

  // --- systems ---
  // The system of type T, made on first use with T(World&).
  template <class T>
  T& System() {
    if (T* existing = FindSystem<T>()) return *existing;
    return AddSystem(std::make_unique<T>(*this));
  }
  template <class T>
  T* FindSystem() const {
    const size_t slot = detail::SystemSlot<T>();
    return slot < systemSlots_.size() ? static_cast<T*>(systemSlots_[slot]) : nullptr;
  }
  // Adds a system made elsewhere (e.g. with a configuration). One system per type.
  template <class T>
  T& AddSystem(std::unique_ptr<T> system) {
    T& ref = *system;
    const size_t slot = detail::SystemSlot<T>();
    if (slot >= systemSlots_.size()) systemSlots_.resize(slot + 1, nullptr);
    systemSlots_[slot] = system.get();
    InsertSystem(std::move(system));
    return ref;
  }

 private:
  friend class GameObject;
  friend class Component;

  void OnAttached(Component& component);
  void Awaken(Component& component);
  // Reports OnEnable/OnDisable for every component of the tree whose state changed.
  void RefreshStates(GameObject& root);
  void RefreshState(Component& component);
  // Puts the component on, or takes it off, each frame handler's list, as its flags now say.
  void Relist(Component& component);
  // Takes a destroyed component out of components_.
  void Forget(Component& component);
  void RunPendingStarts();
  void EndFrame();
  void DestroyPending();
  void DestroyTrees(const std::vector<GameObject*>& trees);
  // Keeps a destroyed tree's objects for later CreateObject calls (or frees them on the way out).
  void Park(std::unique_ptr<GameObject> object);
  void SwitchScene(const std::string& name);
  GameObject* FindFrom(const std::vector<std::unique_ptr<GameObject>>& list, std::string_view name) const;
  std::unique_ptr<GameObject> Detach(GameObject& object);
  void AdoptAt(std::unique_ptr<GameObject> object, GameObject* parent);

  Clock clock_;
  uint64_t seed_ = 1;
  Random random_;
  Random effectsRandom_;
  RoutineScheduler routines_;
  std::vector<std::unique_ptr<GameObject>> roots_;
  // Every attached component, in order of attachment; nullptr where one was destroyed, until the
  // gaps make up half of the list and it is closed up.
  std::vector<Component*> components_;
  size_t componentGaps_ = 0;
  uint64_t nextAttachOrder_ = 0;
  // One list per frame handler (physics step, frame, late frame) of the components it calls: those
  // started, active and enabled, and not found to leave that handler to the base class, in order
  // of attachment. A scene holds many more switched-off components (pooled effects, footprints)
  // than live ones, and a pass visits only the live. Each list's version grows with every change,
  // so that a pass whose handler changed the list finds its place again.
  std::vector<Component*> handlerLists_[3];
  uint64_t handlerListVersions_[3] = {0, 0, 0};
  // The frame handlers each class is known to leave to the base class (Component::kNo... bits), so
  // that its later components never join those lists.
  std::unordered_map<const std::type_info*, uint8_t> handlerlessClasses_;
  std::vector<Component*> pendingStart_;
  std::vector<Component*> startBatch_, stillPending_;  // RunPendingStarts' working lists
  std::vector<Ref<GameObject>> pendingRemovals_;
  std::vector<Ref<Component>> pendingComponentRemovals_;
  struct TimedRemoval {
    Ref<GameObject> object;
    double due;
  };
  std::vector<TimedRemoval> timedRemovals_;
  std::vector<Ref<GameObject>> dueRemovals_;    // this frame's timed removals, while they are made
  std::vector<Ref<Component>> refreshList_;     // RefreshStates' components, nested calls stacked
  std::vector<GameObject*> buildObjects_;
  // Destroyed objects kept for reuse: CreateObject takes the last one parked, keeping the storage
  // of its name and lists. A parked object is out of every list; nothing can reach it, and every
  // Ref to it (taken before its destruction) is none. Emptied at each scene switch.
  std::vector<std::unique_ptr<GameObject>> parked_;
  // Working lists of the end of the frame, kept for their storage (taken and handed back, so that a
  // nested call works on lists of its own).
  struct Scratch {
    std::vector<Ref<Component>> componentRefs;
    std::vector<Ref<GameObject>> objectRefs;
    std::vector<Component*> components;
    std::vector<const Component*> owners;
    std::vector<GameObject*> pendingTrees, trees, objects;
    std::vector<std::unique_ptr<GameObject>> freed;
  };
  Scratch scratch_;
  std::vector<Ref<GameObject>> builtRefs_;  // EndBuild's list, likewise
  int buildDepth_ = 0;
  size_t objectCount_ = 0;
  uint64_t reparentCount_ = 0;

  std::unordered_map<std::string, SceneBuilder> scenes_;
  std::string activeScene_;
  std::shared_ptr<SceneLoad> pendingLoad_;

  void InsertSystem(std::unique_ptr<WorldSystem> system);

  std::vector<std::unique_ptr<WorldSystem>> systems_;  // sorted by Order(), stable
  std::vector<WorldSystem*> frameSystems_;             // the list a running hook walks (SnapshotSystems)
  // Made again only when a system has been added since: a hook walks the list as it was.
  uint64_t systemsVersion_ = 1, snapshotVersion_ = 0;
  void SnapshotSystems();
  std::vector<WorldSystem*> systemSlots_;  // by detail::SystemSlot<T>(); nullptr: none of that type
  bool quitRequested_ = false;
  bool shuttingDown_ = false;
  bool switchingScene_ = false;  // the old scene's objects are freed, not parked
  bool profiling_ = false;
  FrameProfile profile_;
  std::unordered_map<std::type_index, size_t> profileSlots_;  // a system type's entry in the profile

  // The frame as RunFrame runs it, with or without timing each phase.
  template <bool kTimed>
  void RunFrameImpl();
  // Runs one frame handler of every component on handler list `kList`, in attachment order.
  template <int kList, class Call>
  void RunHandlers(Call call);
  double& SystemSeconds(WorldSystem& system);
};

}  // namespace engine
