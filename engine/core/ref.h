#pragma once
// Ref<T>: a reference to a scene object or a component that reads as none once its target has been
// removed. Removal takes effect at the end of the frame (World::EndFrame); from then on every Ref to
// the object, or to any of its components, is none. Refs never dangle: the target's life token is
// shared, the target's memory is not.

#include <memory>
#include <type_traits>

#include "engine/core/recycled_storage.h"

namespace engine {

// Shared between a target and every Ref to it. `alive` turns false exactly when the target is destroyed.
struct LifeToken {
  bool alive = true;
};

// Anything a Ref can point at derives from this.
class Referable {
 public:
  // Tokens come and go with every object and component: their blocks are recycled.
  Referable() : token_(std::allocate_shared<LifeToken>(recycled::Allocator<LifeToken>())) {}
  Referable(const Referable&) = delete;
  Referable& operator=(const Referable&) = delete;
  virtual ~Referable() { token_->alive = false; }

  const std::shared_ptr<LifeToken>& Token() const { return token_; }
  bool IsAlive() const { return token_->alive; }

 protected:
  void Kill() { token_->alive = false; }
  // Kills the token every existing Ref holds and takes a new one: the same memory then serves as a
  // new target, and the old Refs stay none.
  void Renew() {
    Kill();
    token_ = std::allocate_shared<LifeToken>(recycled::Allocator<LifeToken>());
  }

 private:
  std::shared_ptr<LifeToken> token_;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) {
    if (target) {
      ptr_ = target;
      token_ = static_cast<const Referable*>(target)->Token();
    }
  }
  Ref(T& target) : Ref(&target) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : Ref(other.Get()) {}

  // The target, or nullptr when there is none or it has been removed.
  T* Get() const { return token_ && token_->alive ? ptr_ : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }

  // True when both designate the same live target. Two refs that are none compare equal with ==, as
  // they do with the game's "is none" checks; IsSame is the stricter "the very same live object".
  bool IsSame(const Ref& other) const { return Get() != nullptr && Get() == other.Get(); }
  void Reset() {
    ptr_ = nullptr;
    token_.reset();
  }

  // A Ref to a derived type when the target is one, none otherwise.
  template <class U>
  Ref<U> As() const {
    return Ref<U>(dynamic_cast<U*>(Get()));
  }

 private:
  T* ptr_ = nullptr;
  std::shared_ptr<LifeToken> token_;
};

// Compared through the one Referable base, so refs typed as a base and as a derived class agree.
template <class A, class B>
bool operator==(const Ref<A>& a, const Ref<B>& b) {
  return static_cast<const Referable*>(a.Get()) == static_cast<const Referable*>(b.Get());
}
template <class A, class B>
bool operator==(const Ref<A>& a, const B* b) {
  return static_cast<const Referable*>(a.Get()) == static_cast<const Referable*>(b);
}
template <class A>
bool operator==(const Ref<A>& a, std::nullptr_t) {
  return a.Get() == nullptr;
}

}  // namespace engine
