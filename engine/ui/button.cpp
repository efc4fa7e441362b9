/*
 * Holds the parts of a button that need no template: binding an operation by its registered name,
 * and running the bound call.
 */
#include "engine/ui/button.h"

#include "engine/core/log.h"

namespace engine {

void Button::BindOperation(Component& target, std::string operation) {
  Ref<Component> ref(target);
  onClick_ = [ref, operation = std::move(operation)] {
    Component* c = ref.Get();
    if (c && !c->CallOperation(operation)) log::Warn("button: no operation '" + operation + "' to call");
  };
}

// Returns true for a usable button even when nothing is bound to it.
bool Button::Click() {
  if (!IsInteractable() || !IsActiveAndEnabled()) return false;
  if (onClick_) {
    // The operation may rebind this button; call a copy.
    const std::function<void()> call = onClick_;
    call();
  }
  return true;
}

void Button::OnPointerUp(bool inside) {
  if (inside) Click();
}

}  // namespace engine
