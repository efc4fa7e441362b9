/*
 * Derives one state from the press, focus and permission flags and shows it as a tint on the
 * target graphic. SetPressable and OnDisable refresh the tint themselves; after SetPressState,
 * SetFocusState or SetGroupsAllow the caller must run ApplyTint.
 */
#include "engine/ui/selectable.h"

#include "engine/core/game_object.h"
#include "engine/ui/ui_graphic.h"
#include "engine/ui/ui_rect.h"

namespace engine {

void Selectable::OnCreate() {
  UiRect& rect = UiRect::Of(Object());
  rect_ = Ref<UiRect>(rect);
  rect.Attach(*this);
}

void Selectable::OnRemove() {
  if (UiRect* rect = rect_.Get()) rect->Detach(*this);
}

void Selectable::OnDisable() {
  pressed_ = pointerInside_ = false;
  ApplyTint();
}

void Selectable::SetPressable(bool pressable) {
  pressable_ = pressable;
  if (!pressable_) pressed_ = pointerInside_ = false;
  ApplyTint();
}

void Selectable::SetTargetGraphic(UiGraphic* graphic) { target_ = Ref<UiGraphic>(graphic); }

// Falls back to the element's first graphic when no target is set or it is gone; null if there is
// none.
UiGraphic* Selectable::TargetGraphic() const {
  if (UiGraphic* graphic = target_.Get()) return graphic;
  const UiRect* rect = rect_.Get();
  return rect && !rect->Graphics().empty() ? rect->Graphics().front() : nullptr;
}

// The order is the priority: disabled hides a press, and a press hides focus.
SelectableState Selectable::State() const {
  if (!IsInteractable()) return SelectableState::kDisabled;
  if (IsPressed()) return SelectableState::kPressed;
  if (focused_ && focusVisible_) return SelectableState::kFocused;
  return SelectableState::kNormal;
}

void Selectable::SetFocusState(bool focused, bool visible) {
  // Compared before the overwrite; a change of visibility alone does not call OnFocusChanged.
  const bool changed = focused != focused_;
  focused_ = focused;
  focusVisible_ = visible;
  if (changed) OnFocusChanged(focused);
}

void Selectable::ApplyTint() {
  UiGraphic* graphic = TargetGraphic();
  if (!graphic) return;
  switch (State()) {
    case SelectableState::kNormal:
      graphic->SetTint(tints_.normal);
      break;
    case SelectableState::kFocused:
      graphic->SetTint(tints_.focused);
      break;
    case SelectableState::kPressed:
      graphic->SetTint(tints_.pressed);
      break;
    case SelectableState::kDisabled:
      graphic->SetTint(tints_.disabled);
      break;
  }
}

}  // namespace engine
