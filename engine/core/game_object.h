#pragma once
// GameObject: a scene object. It has a name, an active flag, a physics layer, a transform, an
// ordered list of children (the order is also the drawing order of canvas elements) and components.
// Objects are made and removed through the World; a removed object lives until the end of the frame.

#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"

namespace engine {

class World;

class GameObject final : public Referable {
 public:
  GameObject(World& world, std::string name);
  ~GameObject() override;

  Transform transform;

  World& GetWorld() const { return world_; }
  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  // Own flag, and whether this object and all of its parents are active.
  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  // Physics layer, 0 to 31 (values outside are clamped).
  int Layer() const { return layer_; }
  void SetLayer(int layer);
  void SetLayerRecursively(int layer);

  // --- hierarchy ---
  GameObject* Parent() const { return parent_; }
  // Moves this object under `parent` (nullptr: the top of the scene), as its last child. With
  // keepWorldPosition the world position, rotation and (approximately) scale are kept.
  void SetParent(GameObject* parent, bool keepWorldPosition = true);
  size_t ChildCount() const { return children_.size(); }
  GameObject& Child(size_t index) const { return *children_[index]; }
  const std::vector<std::unique_ptr<GameObject>>& Children() const { return children_; }
  int SiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
  bool IsChildOf(const GameObject& ancestor) const;
  // A direct child by name, or a path of names separated by '/'.
  GameObject* FindChild(std::string_view path) const;
  // This object or a descendant, active or not, depth first with children in order.
  GameObject* FindInHierarchy(std::string_view name);
  // Calls fn for this object and every descendant, depth first.
  template <class F>
  void ForEachInHierarchy(F&& fn) {
    fn(*this);
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->ForEachInHierarchy(fn);
  }

  // --- components ---
  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *component;
    Attach(std::move(component));
    return ref;
  }
  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_) {
      // The exact type is the common case and far cheaper to test than a cast through the hierarchy.
      const Component& component = *c;
      if (typeid(component) == typeid(T)) return static_cast<T*>(c.get());
      if (auto* t = dynamic_cast<T*>(c.get()); t) return t;
    }
    return nullptr;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) {
    T* found = nullptr;
    FindComponentInChildren(found, includeInactive);
    return found;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) {
    std::vector<T*> out;
    ForEachInHierarchy([&](GameObject& o) {
      if (!includeInactive && !o.ActiveInHierarchy()) return;
      for (const auto& c : o.components_) {
        if (auto* t = dynamic_cast<T*>(c.get()); t) out.push_back(t);
      }
    });
    return out;
  }
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

  bool IsRemoving() const { return removing_; }

  // Called by each component's name-bound operation: every component of this object that
  // registered `name` runs it. Returns the number of operations called.
  int SendOperation(std::string_view name);

 private:
  friend class World;
  template <class T>
  void FindComponentInChildren(T*& found, bool includeInactive) {
    if (found || (!includeInactive && !activeInHierarchy_)) return;
    found = GetComponent<T>();
    for (size_t i = 0; i < children_.size() && !found; ++i) children_[i]->FindComponentInChildren(found, includeInactive);
  }
  void Attach(std::unique_ptr<Component> component);
  void RefreshActiveInHierarchy(bool parentActive);
  // Makes a destroyed object (no components, no children, out of every list) as a new one is, for
  // the World to hand out again: a fresh transform, flags and life token. The storage of its name
  // and lists stays.
  void Recycle();

  World& world_;
  std::string name_;
  GameObject* parent_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool created_ = false;  // creation handlers ran (or will run as soon as the object is active)
  bool inBatch_ = false;  // being built: creation handlers wait until the whole tree exists
  bool removing_ = false;
  bool destroying_ = false;  // being destroyed right now (end of frame)
  bool keepAcrossScenes_ = false;
};

}  // namespace engine
