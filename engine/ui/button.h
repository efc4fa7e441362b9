#pragma once
// Button: calls a bound operation when it is clicked — a press that went down on it and was
// released over it, or Enter while it has keyboard focus — and only while it is interactable
// (pressable, with no group above switching interaction off). The operation runs in step 1 of the
// frame, with the other input events.
//
// Bind a controller's member operation with Bind, with no argument or with one int fixed at binding
// (three talent buttons calling TalentPicked(0), (1) and (2)); the binding dies with the controller:
// a click after the controller was removed does nothing. Bind any callable with SetOnClick, or an
// operation registered by name on a component with BindOperation. Each binding replaces the last.

#include <functional>
#include <string>
#include <utility>

#include "engine/core/ref.h"
#include "engine/ui/selectable.h"

namespace engine {

class Button : public Selectable {
 public:
  void SetOnClick(std::function<void()> onClick) { onClick_ = std::move(onClick); }
  template <class T>
  void Bind(T& target, void (T::*operation)()) {
    Ref<T> ref(target);
    onClick_ = [ref, operation] {
      if (T* t = ref.Get()) (t->*operation)();
    };
  }
  template <class T>
  void Bind(T& target, void (T::*operation)(int), int argument) {
    Ref<T> ref(target);
    onClick_ = [ref, operation, argument] {
      if (T* t = ref.Get()) (t->*operation)(argument);
    };
  }
  void BindOperation(Component& target, std::string operation);

  // Runs the bound operation if the button is interactable; returns whether it did.
  bool Click();

  void OnPointerUp(bool inside) override;
  void OnSubmit() override { Click(); }

 private:
  std::function<void()> onClick_;
};

}  // namespace engine
