#include "engine/core/game_object.h"

#include <algorithm>
#include <memory>

#include "engine/core/world.h"

namespace engine {

GameObject::GameObject(World& world, std::string name) : transform(*this), world_(world), name_(std::move(name)) {}

GameObject::~GameObject() = default;

void GameObject::Recycle() {
  std::destroy_at(&transform);
  std::construct_at(&transform, *this);
  Renew();
  parent_ = nullptr;
  layer_ = 0;
  activeSelf_ = true;
  activeInHierarchy_ = true;
  created_ = false;
  inBatch_ = false;
  removing_ = false;
  destroying_ = false;
  keepAcrossScenes_ = false;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  RefreshActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
  world_.RefreshStates(*this);
}

void GameObject::RefreshActiveInHierarchy(bool parentActive) {
  activeInHierarchy_ = parentActive && activeSelf_;
  // Goes down into inactive children too, so that no cached flag in the subtree is left stale. A
  // child whose own flag is off stays inactive under an active parent.
  for (auto& child : children_) child->RefreshActiveInHierarchy(activeInHierarchy_);
}

void GameObject::SetLayer(int layer) { layer_ = std::clamp(layer, 0, 31); }

void GameObject::SetLayerRecursively(int layer) {
  ForEachInHierarchy([layer](GameObject& o) { o.SetLayer(layer); });
}

void GameObject::SetParent(GameObject* parent, bool keepWorldPosition) {
  if (parent == parent_) return;
  if (parent == this || (parent && parent->IsChildOf(*this))) return;  // would make a cycle
  // Read before the move, while the transform still hangs under the old parent.
  const Vec3 worldPosition = transform.Position();
  const Quat worldRotation = transform.Rotation();
  const Vec3 worldScale = transform.LossyScale();
  world_.AdoptAt(world_.Detach(*this), parent);
  ++world_.reparentCount_;
  if (keepWorldPosition) {
    transform.SetPosition(worldPosition);
    transform.SetRotation(worldRotation);
    const Vec3 parentScale = parent ? parent->transform.LossyScale() : Vec3(1.0f);
    // Local scale is world scale divided by the parent's: 6 under a parent of 2 becomes 3. Under a
    // parent scale of 0 the world value 6 is taken as it is, which avoids an infinity.
    const auto safeDiv = [](float a, float b) { return b != 0.0f ? a / b : a; };
    transform.SetLocalScale(Vec3(safeDiv(worldScale.x, parentScale.x), safeDiv(worldScale.y, parentScale.y),
                                 safeDiv(worldScale.z, parentScale.z)));
  }
  RefreshActiveInHierarchy(parent ? parent->activeInHierarchy_ : true);
  world_.RefreshStates(*this);
}

int GameObject::SiblingIndex() const {
  const auto& list = parent_ ? parent_->children_ : world_.roots_;
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i].get() == this) return static_cast<int>(i);
  }
  return -1;
}

void GameObject::SetSiblingIndex(int index) {
  auto& list = parent_ ? parent_->children_ : world_.roots_;
  const int current = SiblingIndex();
  if (current < 0) return;
  // The clamp is what lets SetAsLastSibling pass a huge index.
  const int target = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
  if (target == current) return;
  std::unique_ptr<GameObject> self = std::move(list[static_cast<size_t>(current)]);
  list.erase(list.begin() + current);
  // The target is the index in the finished list: moving A to 2 in A B C D leaves B C D after the
  // erase, then gives B C A D.
  list.insert(list.begin() + target, std::move(self));
}

bool GameObject::IsChildOf(const GameObject& ancestor) const {
  for (const GameObject* p = parent_; p; p = p->parent_) {
    if (p == &ancestor) return true;
  }
  return false;
}

GameObject* GameObject::FindChild(std::string_view path) const {
  const size_t slash = path.find('/');
  // Without a slash, substr(0, npos) is the whole path.
  const std::string_view head = path.substr(0, slash);
  for (const auto& child : children_) {
    if (child->name_ == head) {
      // The first child with a matching name decides: if the rest of the path fails below it,
      // later siblings of the same name are not tried.
      return slash == std::string_view::npos ? child.get() : child->FindChild(path.substr(slash + 1));
    }
  }
  return nullptr;
}

GameObject* GameObject::FindInHierarchy(std::string_view name) {
  if (name_ == name) return this;
  for (auto& child : children_) {
    if (GameObject* found = child->FindInHierarchy(name)) return found;
  }
  return nullptr;
}

void GameObject::Attach(std::unique_ptr<Component> component) {
  // The reference is taken before the move empties the pointer. The World hears of the component
  // once it has its object and its place in the list.
  Component& c = *component;
  c.object_ = this;
  components_.push_back(std::move(component));
  world_.OnAttached(c);
}

int GameObject::SendOperation(std::string_view name) {
  int called = 0;
  // Index loop: an operation may add components.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component& c = *components_[i];
    // size() is read anew each round, so a component added by an operation is asked as well.
    if (!c.destroyed_ && c.CallOperation(name)) ++called;
  }
  return called;
}

}  // namespace engine
