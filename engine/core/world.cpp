#include "engine/core/world.h"

#include <cxxabi.h>

#include <algorithm>
#include <atomic>
#include <cassert>
#include <chrono>
#include <cstdlib>
#include <typeinfo>

#include "engine/core/gap_list.h"
#include "engine/core/log.h"

namespace {

// "engine::PhysicsWorld" for a system's type, as the profile names it.
std::string DemangledName(const std::type_info& type) {
  int status = 0;
  char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string out = status == 0 && name ? name : type.name();
  // The demangler allocates with malloc, hence free; after a failure the pointer is null, which
  // free accepts.
  std::free(name);
  return out;
}

}  // namespace

namespace engine {

namespace {

// The end of the frame works on lists kept in World::scratch_ for their storage: taken from their
// slot (a nested call then finds an empty one and works on lists of its own) and handed back empty.
template <class T>
std::vector<T> Take(std::vector<T>& slot) {
  std::vector<T> list;
  list.swap(slot);
  return list;
}
template <class T>
void HandBack(std::vector<T>& list, std::vector<T>& slot) {
  list.clear();
  slot.swap(list);
}

}  // namespace

// Numbers are unique across the process, not per world, and the atomic keeps two threads from
// drawing the same one.
size_t detail::NextSystemSlot() {
  static std::atomic<size_t> next{0};
  return next++;
}

// Effects get a generator of their own with a seed derived from the same number, so drawing for an
// effect does not shift the sequence of random_.
World::World(uint64_t seed) : seed_(seed), random_(seed), effectsRandom_(seed ^ 0x9e3779b97f4a7c15ULL), routines_(clock_) {}

World::~World() {
  shuttingDown_ = true;
  // Every object gets its OnDisable/OnRemove, while the systems they talk to still exist.
  std::vector<GameObject*> trees;
  // Copied out first, because DestroyTrees() edits roots_ itself.
  for (auto& root : roots_) trees.push_back(root.get());
  DestroyTrees(trees);
  // Handlers run just above may have queued further removals. After that the systems go from the
  // back of the ordered list, so the highest order is destroyed first.
  DestroyPending();
  while (!systems_.empty()) systems_.pop_back();
}

// ---------------------------------------------------------------------------------------------
// Frame

void World::RunFrame(float unscaledSeconds) {
  clock_.BeginFrame(unscaledSeconds);
  if (profiling_) {
    ++profile_.frames;
    RunFrameImpl<true>();
  } else {
    RunFrameImpl<false>();
  }
}

// Looks the system up by its dynamic type once, then keeps the index in the system so later calls
// go straight to the entry. Systems of the same type share one entry. The result refers into a
// vector, so use it before another entry is added.
double& World::SystemSeconds(WorldSystem& system) {
  if (system.profileSlot_ == SIZE_MAX) {
    const std::type_index type(typeid(system));
    auto slot = profileSlots_.find(type);
    if (slot == profileSlots_.end()) {
      slot = profileSlots_.emplace(type, profile_.systemSeconds.size()).first;
      profile_.systemSeconds.emplace_back(DemangledName(typeid(system)), 0.0);
    }
    system.profileSlot_ = slot->second;
  }
  return profile_.systemSeconds[system.profileSlot_].second;
}

template <bool kTimed>
void World::RunFrameImpl() {
  using Steady = std::chrono::steady_clock;
  Steady::time_point mark{};
  const auto begin = [&mark] {
    if constexpr (kTimed) mark = Steady::now();
  };
  const auto add = [&mark](double& into) {
    if constexpr (kTimed) into += std::chrono::duration<double>(Steady::now() - mark).count();
  };
  // Over a copy of the list: a hook may make a system on first use (World::System), which would
  // move the list under the loop. A system made during a hook joins from the next hook on.
  const auto eachSystem = [&](auto hook) {
    SnapshotSystems();
    for (WorldSystem* s : frameSystems_) {
      begin();
      hook(*s);
      if constexpr (kTimed) add(SystemSeconds(*s));
    }
  };

  eachSystem([](WorldSystem& s) { s.OnInput(); });

  bool startsRun = false;
  while (clock_.BeginPhysicsStep()) {
    begin();
    if (!startsRun) {
      RunPendingStarts();
      startsRun = true;
    }
    RunHandlers<0>([](Component& c) { c.OnPhysicsStep(); });
    add(profile_.componentSeconds);
    eachSystem([](WorldSystem& s) { s.OnPhysicsStep(Clock::kPhysicsStep); });
    clock_.EndPhysicsStep();
  }

  begin();
  RunPendingStarts();
  RunHandlers<1>([](Component& c) { c.OnFrame(); });
  add(profile_.componentSeconds);

  begin();
  routines_.Update();
  if (!timedRemovals_.empty()) {
    const double now = clock_.NowPrecise() + 1e-6;
    dueRemovals_.clear();
    std::erase_if(timedRemovals_, [&](const TimedRemoval& r) {
      if (!r.object) return true;
      if (r.due > now) return false;
      dueRemovals_.push_back(r.object);
      return true;
    });
    for (auto& object : dueRemovals_) {
      if (object) Remove(*object);
    }
    dueRemovals_.clear();
  }
  add(profile_.routineSeconds);

  eachSystem([](WorldSystem& s) { s.OnAnimate(); });

  begin();
  RunHandlers<2>([](Component& c) { c.OnLateFrame(); });
  add(profile_.componentSeconds);

  eachSystem([](WorldSystem& s) { s.OnRender(); });

  begin();
  EndFrame();
  add(profile_.endFrameSeconds);
}

template <int kList, class Call>
void World::RunHandlers(Call call) {
  // A handler may switch components on or off, before or after its own place: the list changes
  // under the pass, and the pass goes on after the component it called, found again by attachment
  // order. So a component switched on further down is called in this pass, as one switched off is
  // not. Components attached by a handler wait for the next pass (they start first anyway).
  std::vector<Component*>& list = handlerLists_[kList];
  const uint64_t& version = handlerListVersions_[kList];
  const uint64_t newest = nextAttachOrder_;
  size_t i = 0;
  while (i < list.size()) {
    Component& c = *list[i];
    const uint64_t order = c.attachOrder_;
    if (order >= newest) break;
    const uint64_t before = version;
    call(c);
    // The base handler marks the component on its first call: neither it nor any other component
    // of its class is called again.
    if (c.handlerless_ & (1u << kList)) {
      handlerlessClasses_[&typeid(c)] |= c.handlerless_;
      Relist(c);
    }
    if (version == before) {
      ++i;
    } else {
      i = static_cast<size_t>(
          std::upper_bound(list.begin(), list.end(), order,
                           [](uint64_t o, const Component* other) { return o < other->attachOrder_; }) -
          list.begin());
    }
  }
}

template void World::RunFrameImpl<true>();
template void World::RunFrameImpl<false>();

void World::RunPendingStarts() {
  if (pendingStart_.empty()) return;
  // Components made by a start handler wait for the next pass; inactive ones stay pending. The
  // three lists trade places and keep their storage: a menu holds switched-off components that
  // wait here frame after frame, and an idle frame allocates nothing.
  startBatch_.clear();
  startBatch_.swap(pendingStart_);
  stillPending_.clear();
  for (size_t i = 0; i < startBatch_.size(); ++i) {
    Component* c = startBatch_[i];
    if (c->destroyed_ || c->started_) continue;
    if (!c->IsActiveAndEnabled()) {
      stillPending_.push_back(c);
      continue;
    }
    c->started_ = true;
    if (!handlerlessClasses_.empty()) {
      if (auto known = handlerlessClasses_.find(&typeid(*c)); known != handlerlessClasses_.end())
        c->handlerless_ |= known->second;
    }
    Relist(*c);
    c->OnStart();
  }
  // Anything added while the batch ran goes after what was already waiting.
  stillPending_.insert(stillPending_.end(), pendingStart_.begin(), pendingStart_.end());
  pendingStart_.swap(stillPending_);
}

// Removals come first, so their handlers still run in the old scene. The load is moved out before
// the switch, so a builder that asks for another load queues it for the next frame and does not
// mark the running one as superseded.
void World::EndFrame() {
  DestroyPending();
  if (pendingLoad_) {
    std::shared_ptr<SceneLoad> load = std::move(pendingLoad_);
    SwitchScene(load->SceneName());
    load->done_ = true;
  }
  SnapshotSystems();
  for (WorldSystem* s : frameSystems_) s->OnEndFrame();
}

// ---------------------------------------------------------------------------------------------
// Objects

GameObject& World::CreateObject(std::string name, GameObject* parent) {
  std::unique_ptr<GameObject> object;
  if (parked_.empty()) {
    object = std::make_unique<GameObject>(*this, std::move(name));
  } else {
    object = std::move(parked_.back());
    parked_.pop_back();
    object->name_ = std::move(name);
  }
  GameObject& ref = *object;
  ++objectCount_;
  if (buildDepth_ > 0) {
    ref.inBatch_ = true;
    buildObjects_.push_back(&ref);
  } else {
    ref.created_ = true;
  }
  AdoptAt(std::move(object), parent);
  ref.RefreshActiveInHierarchy(parent ? parent->ActiveInHierarchy() : true);
  return ref;
}

void World::BeginBuild() { ++buildDepth_; }

void World::EndBuild() {
  if (buildDepth_ <= 0 || --buildDepth_ > 0) return;
  std::vector<Ref<GameObject>> refs;
  refs.swap(builtRefs_);
  for (GameObject* o : buildObjects_) {
    o->inBatch_ = false;
    o->created_ = true;
    refs.emplace_back(o);
  }
  buildObjects_.clear();
  // Parents are always made before their children, so creation order is a valid tree order.
  for (auto& ref : refs) {
    GameObject* o = ref.Get();
    if (!o || o->removing_) continue;
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component& c = *o->components_[i];
      if (!c.created_ && o->ActiveInHierarchy()) Awaken(c);
    }
  }
  refs.clear();
  if (builtRefs_.capacity() < refs.capacity()) builtRefs_.swap(refs);
}

// The world position and rotation are applied after the builder, replacing what it gave the root,
// and before EndBuild(), so OnCreate sees the final placement.
GameObject& World::Instantiate(const ObjectTemplate& tmpl, const Vec3& position, const Quat& rotation,
                               GameObject* parent) {
  BeginBuild();
  GameObject& root = CreateObject(tmpl.Name(), parent);
  tmpl.BuildInto(root);
  root.transform.SetPosition(position);
  root.transform.SetRotation(rotation);
  EndBuild();
  return root;
}

// Leaves the root's local position and rotation as the builder set them, so under a parent they
// count relative to it.
GameObject& World::Instantiate(const ObjectTemplate& tmpl, GameObject* parent) {
  BeginBuild();
  GameObject& root = CreateObject(tmpl.Name(), parent);
  tmpl.BuildInto(root);
  EndBuild();
  return root;
}

void World::OnAttached(Component& component) {
  component.slot_ = static_cast<uint32_t>(components_.size());
  component.attachOrder_ = nextAttachOrder_++;
  components_.push_back(&component);
  GameObject& o = component.Object();
  if (o.created_ && !o.inBatch_ && o.ActiveInHierarchy()) Awaken(component);
}

// The flag is set first, so a nested call returns at once. Queuing before OnCreate makes this
// component start ahead of those its OnCreate attaches, and RefreshState() then delivers the first
// OnEnable.
void World::Awaken(Component& c) {
  if (c.created_ || c.destroyed_) return;
  c.created_ = true;
  pendingStart_.push_back(&c);
  c.OnCreate();
  RefreshState(c);
}

void World::RefreshState(Component& c) {
  if (c.destroyed_) return;
  if (!c.created_) {
    if (c.Object().created_ && !c.Object().inBatch_ && c.Object().ActiveInHierarchy()) Awaken(c);
    return;
  }
  const bool now = c.IsActiveAndEnabled();
  if (now == c.wasActiveAndEnabled_) return;
  c.wasActiveAndEnabled_ = now;
  Relist(c);
  if (now) {
    c.OnEnable();
  } else {
    c.OnDisable();
  }
}

void World::Relist(Component& c) {
  const bool live = c.started_ && c.wasActiveAndEnabled_ && !c.destroyed_;
  for (int k = 0; k < 3; ++k) {
    const uint8_t bit = static_cast<uint8_t>(1u << k);
    const bool wanted = live && !(c.handlerless_ & bit);
    if (wanted == ((c.listed_ & bit) != 0)) continue;
    std::vector<Component*>& list = handlerLists_[k];
    const auto at =
        std::lower_bound(list.begin(), list.end(), c.attachOrder_,
                         [](const Component* other, uint64_t o) { return other->attachOrder_ < o; });
    if (wanted) {
      list.insert(at, &c);
      c.listed_ |= bit;
    } else {
      assert(at != list.end() && *at == &c);
      list.erase(at);
      c.listed_ &= static_cast<uint8_t>(~bit);
    }
    ++handlerListVersions_[k];
  }
}

void World::Forget(Component& c) {
  Relist(c);
  components_[c.slot_] = nullptr;
  ++componentGaps_;
  // Closing up costs a pass over the list; waiting until half of it is gaps keeps that to a few
  // steps for each component ever destroyed.
  if (componentGaps_ < 64 || componentGaps_ * 2 < components_.size()) return;
  CloseGaps(components_, [](Component& live, size_t slot) { live.slot_ = static_cast<uint32_t>(slot); });
  componentGaps_ = 0;
}

void World::RefreshStates(GameObject& root) {
  // One list serves every call: a handler that switches another object runs a nested call, which
  // stacks its components above these and takes them off again. Footprints and effects are
  // switched on and off all match long, and a switch allocates nothing.
  const size_t begin = refreshList_.size();
  struct Unstack {
    std::vector<Ref<Component>>& list;
    size_t size;
    ~Unstack() { list.resize(size); }
  } unstack{refreshList_, begin};
  root.ForEachInHierarchy([&](GameObject& o) {
    for (auto& c : o.components_) refreshList_.emplace_back(c.get());
  });
  const size_t end = refreshList_.size();
  for (size_t i = begin; i < end; ++i) {
    if (Component* c = refreshList_[i].Get()) RefreshState(*c);
  }
}

void World::Remove(GameObject& object, float delaySeconds) {
  // A delayed removal leaves the object unmarked until it falls due: asked for at 10 with a delay
  // of 2, it is noted for 12. An immediate Remove() in between still works.
  if (delaySeconds > 0.0f) {
    timedRemovals_.push_back(TimedRemoval{Ref<GameObject>(object), clock_.NowPrecise() + delaySeconds});
    return;
  }
  if (object.removing_) return;
  // Marking the whole tree turns a later Remove() of a descendant or its components into a no-op,
  // as they go with this object.
  object.ForEachInHierarchy([](GameObject& o) {
    o.removing_ = true;
    for (auto& c : o.components_) c->removing_ = true;
  });
  pendingRemovals_.emplace_back(object);
}

void World::Remove(Component& component) {
  if (component.removing_) return;
  component.removing_ = true;
  pendingComponentRemovals_.emplace_back(component);
}

void World::KeepAcrossScenes(GameObject& object) {
  GameObject* top = &object;
  while (top->Parent()) top = top->Parent();
  // The mark goes on the top of the tree because SwitchScene() looks at roots only; the whole tree
  // stays with it.
  top->keepAcrossScenes_ = true;
}

// Searches depth first, testing an object before its children, and returns the first match. An
// inactive object is skipped along with everything below it.
GameObject* World::FindFrom(const std::vector<std::unique_ptr<GameObject>>& list, std::string_view name) const {
  for (const auto& o : list) {
    if (!o->ActiveInHierarchy()) continue;
    if (o->Name() == name) return o.get();
    if (GameObject* found = FindFrom(o->Children(), name)) return found;
  }
  return nullptr;
}

GameObject* World::FindObject(std::string_view name) const { return FindFrom(roots_, name); }

// Hands ownership to the caller. The object must be in the list that parent_ points to, or in
// roots_ if parent_ is null.
std::unique_ptr<GameObject> World::Detach(GameObject& object) {
  auto& list = object.parent_ ? object.parent_->children_ : roots_;
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &object; });
  std::unique_ptr<GameObject> owned = std::move(*it);
  list.erase(it);
  object.parent_ = nullptr;
  object.transform.Changed();
  return owned;
}

void World::AdoptAt(std::unique_ptr<GameObject> object, GameObject* parent) {
  object->parent_ = parent;
  // Local values are left alone, so from here on the world values follow from the new parent.
  object->transform.Changed();
  (parent ? parent->children_ : roots_).push_back(std::move(object));
}

void World::DestroyPending() {
  // Handlers may remove more objects; go on until nothing is left.
  while (!pendingRemovals_.empty() || !pendingComponentRemovals_.empty()) {
    std::vector<Ref<Component>> components = Take(scratch_.componentRefs);
    components.swap(pendingComponentRemovals_);
    std::vector<Component*> doomed = Take(scratch_.components);
    for (auto& ref : components) {
      Component* c = ref.Get();
      if (!c || c->destroyed_) continue;
      if (c->wasActiveAndEnabled_) {
        c->wasActiveAndEnabled_ = false;
        Relist(*c);
        c->OnDisable();
      }
      if (c->created_) c->OnRemove();
      doomed.push_back(c);
    }
    std::vector<const Component*> owners = Take(scratch_.owners);
    owners.assign(doomed.begin(), doomed.end());
    std::sort(owners.begin(), owners.end());
    routines_.ForgetOwners(owners);
    for (Component* c : doomed) {
      c->destroyed_ = true;
      c->Kill();
      Forget(*c);
    }
    if (!doomed.empty()) std::erase_if(pendingStart_, [](Component* c) { return c->destroyed_; });
    for (Component* c : doomed) {
      auto& list = c->object_->components_;
      std::erase_if(list, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
    }
    HandBack(components, scratch_.componentRefs);
    HandBack(doomed, scratch_.components);
    HandBack(owners, scratch_.owners);

    std::vector<Ref<GameObject>> objects = Take(scratch_.objectRefs);
    objects.swap(pendingRemovals_);
    std::vector<GameObject*> trees = Take(scratch_.pendingTrees);
    for (auto& ref : objects) {
      if (GameObject* o = ref.Get()) trees.push_back(o);
    }
    HandBack(objects, scratch_.objectRefs);
    DestroyTrees(trees);
    HandBack(trees, scratch_.pendingTrees);
  }
}

void World::DestroyTrees(const std::vector<GameObject*>& treesIn) {
  if (treesIn.empty()) return;
  // A tree inside another one in the list goes with its ancestor: mark, then keep the unmarked tops.
  for (GameObject* t : treesIn) t->destroying_ = true;
  std::vector<GameObject*> trees = Take(scratch_.trees);
  for (GameObject* t : treesIn) {
    bool nested = false;
    for (GameObject* p = t->Parent(); p && !nested; p = p->Parent()) nested = p->destroying_;
    if (!nested) trees.push_back(t);
  }
  std::vector<GameObject*> objects = Take(scratch_.objects);
  for (GameObject* t : trees) {
    t->ForEachInHierarchy([&](GameObject& o) {
      o.removing_ = true;
      o.destroying_ = true;
      objects.push_back(&o);
    });
  }
  std::vector<Component*> comps = Take(scratch_.components);
  for (GameObject* o : objects) {
    for (auto& c : o->components_) {
      if (!c->destroyed_) comps.push_back(c.get());
    }
  }
  for (Component* c : comps) {
    c->removing_ = true;
    if (c->wasActiveAndEnabled_) {
      c->wasActiveAndEnabled_ = false;
      Relist(*c);
      c->OnDisable();
    }
  }
  for (Component* c : comps) {
    if (c->created_) c->OnRemove();
  }
  std::vector<const Component*> owners = Take(scratch_.owners);
  owners.assign(comps.begin(), comps.end());
  std::sort(owners.begin(), owners.end());
  routines_.ForgetOwners(owners);
  for (Component* c : comps) {
    c->destroyed_ = true;
    c->Kill();
    Forget(*c);
  }
  for (GameObject* o : objects) o->Kill();
  std::erase_if(pendingStart_, [](Component* c) { return c->destroyed_; });
  std::erase_if(buildObjects_, [](GameObject* o) { return !o->IsAlive(); });
  objectCount_ -= objects.size();
  // Top-level trees leave the root list in one pass; the others leave their parents one by one.
  std::vector<std::unique_ptr<GameObject>> freed = Take(scratch_.freed);
  for (GameObject* t : trees) {
    if (t->Parent()) freed.push_back(Detach(*t));
  }
  std::erase_if(roots_, [&](std::unique_ptr<GameObject>& r) {
    if (!r->destroying_) return false;
    freed.push_back(std::move(r));
    return true;
  });
  for (auto& tree : freed) Park(std::move(tree));
  HandBack(freed, scratch_.freed);
  HandBack(comps, scratch_.components);
  HandBack(owners, scratch_.owners);
  HandBack(objects, scratch_.objects);
  HandBack(trees, scratch_.trees);
}

void World::Park(std::unique_ptr<GameObject> object) {
  // As the object's destructor would: its components first, then its children, depth first.
  object->components_.clear();
  for (auto& child : object->children_) Park(std::move(child));
  object->children_.clear();
  if (shuttingDown_ || switchingScene_) return;  // freed here
  object->Recycle();
  parked_.push_back(std::move(object));
}

void World::SnapshotSystems() {
  if (snapshotVersion_ == systemsVersion_) return;
  snapshotVersion_ = systemsVersion_;
  frameSystems_.clear();
  for (const auto& s : systems_) frameSystems_.push_back(s.get());
}

void World::InsertSystem(std::unique_ptr<WorldSystem> system) {
  const int order = system->Order();
  auto at = std::find_if(systems_.begin(), systems_.end(), [order](const auto& s) { return s->Order() > order; });
  systems_.insert(at, std::move(system));
  ++systemsVersion_;
}

// ---------------------------------------------------------------------------------------------
// Scenes

void World::RegisterScene(std::string name, SceneBuilder builder) { scenes_[std::move(name)] = std::move(builder); }

bool World::HasScene(std::string_view name) const { return scenes_.count(std::string(name)) > 0; }

// Only the last request before the end of the frame is carried out. An unknown name returns null
// and leaves an earlier request in place.
std::shared_ptr<SceneLoad> World::LoadSceneAsync(const std::string& name) {
  if (!HasScene(name)) {
    log::Error("scene: no scene named \"" + name + "\" is registered");
    return nullptr;
  }
  if (pendingLoad_) pendingLoad_->done_ = true;  // superseded by this request
  pendingLoad_ = std::make_shared<SceneLoad>(name);
  return pendingLoad_;
}

// Switches within the call instead of at the end of the frame. A pending asynchronous load is not
// cancelled and still takes its turn in EndFrame().
bool World::LoadScene(const std::string& name) {
  if (!HasScene(name)) {
    log::Error("scene: no scene named \"" + name + "\" is registered");
    return false;
  }
  DestroyPending();
  SwitchScene(name);
  return true;
}

void World::SwitchScene(const std::string& name) {
  std::vector<GameObject*> leaving;
  for (auto& root : roots_) {
    if (!root->keepAcrossScenes_) leaving.push_back(root.get());
  }
  switchingScene_ = true;
  DestroyTrees(leaving);
  DestroyPending();
  switchingScene_ = false;
  parked_.clear();
  parked_.shrink_to_fit();
  SnapshotSystems();
  for (WorldSystem* s : frameSystems_) s->OnSceneUnloaded();
  activeScene_ = name;
  const SceneBuilder builder = scenes_.at(name);  // a copy: the builder may register scenes
  BeginBuild();
  builder(*this);
  EndBuild();
}

}  // namespace engine
