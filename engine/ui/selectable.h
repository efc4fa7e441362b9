#pragma once
// Selectable: the base of the widgets a player operates, Button and InputField. It keeps the
// pressable flag, shows its state by tinting a target graphic, and receives the pointer, focus
// and submit events the CanvasSystem routes to it.
//
// A press reaches a selectable when a touch (or the mouse) goes down on a graphic that blocks
// input at or below the selectable's element, and nothing drawn later covers that point. A
// selectable that is not pressable, or lies under a group that is not interactable, ignores
// presses and shows the disabled tint; it still blocks what lies under it.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {

class UiGraphic;
class UiRect;
struct UiDrawContext;

// Multiplied into the target graphic's colour in each state.
struct SelectableTints {
  Vec4 normal{1.0f};
  Vec4 hovered{1.15f, 1.12f, 1.08f, 1.0f};  // the mouse over it (never on a touch screen)
  Vec4 focused{1.0f, 0.92f, 0.7f, 1.0f};    // keyboard focus, shown once Tab or an arrow was used
  Vec4 pressed{0.72f, 0.72f, 0.72f, 1.0f};
  Vec4 disabled{0.6f, 0.6f, 0.6f, 0.55f};
};

// The outline drawn around the selectable while it shows the keyboard's focus, over its children:
// a bright band `widthPx` wide, `gapPx` outside the element's rectangle, edged on both sides by a
// 1-pixel dark line so that it reads on light and dark backgrounds alike. Screen pixels.
struct FocusRing {
  Vec4 color{1.0f, 0.84f, 0.35f, 1.0f};
  Vec4 edge{0.12f, 0.05f, 0.02f, 0.9f};
  float widthPx = 3.0f;
  float gapPx = 3.0f;
};

// The state shown, strongest first: disabled, pressed, focused, hovered, normal.
enum class SelectableState : uint8_t { kNormal, kHovered, kFocused, kPressed, kDisabled };

class Selectable : public Component {
 public:
  bool Pressable() const { return pressable_; }
  void SetPressable(bool pressable);
  // Pressable, and no opacity group above it has switched interaction off (as of the last
  // layout).
  bool IsInteractable() const { return pressable_ && groupsAllow_; }
  // Interactable, and not in a branch that is settling after coming into view (as of the last
  // layout): what a tap, a release and Enter need.
  bool TakesPresses() const { return IsInteractable() && !settling_; }

  // The graphic tinted to show the state; by default the first graphic of this element.
  UiGraphic* TargetGraphic() const;
  void SetTargetGraphic(UiGraphic* graphic);
  SelectableTints& Tints() { return tints_; }
  FocusRing& Ring() { return ring_; }

  SelectableState State() const;
  // A touch that went down on it is still held and is over it.
  bool IsPressed() const { return pressed_ && pointerInside_; }
  bool HasFocus() const { return focused_; }
  // Has the focus and shows it (the keyboard or a gamepad moved it here).
  bool ShowsFocus() const { return focused_ && focusVisible_; }
  // The mouse pointer is over it (as of the last frame's input).
  bool IsHovered() const { return hovered_; }

  void OnCreate() override;
  void OnRemove() override;
  void OnDisable() override;

  // --- events, sent by the CanvasSystem ---
  virtual void OnPointerDown() {}
  // The touch was released; `inside` when over this selectable.
  virtual void OnPointerUp(bool /*inside*/) {}
  // Enter (or the keypad's Enter) while it has keyboard focus.
  virtual void OnSubmit() {}
  virtual void OnFocusChanged(bool /*focused*/) {}
  // Drawn over the element's children (an input field's caret).
  virtual void AddOverlayGeometry(const UiDrawContext& /*context*/) {}

  // --- state kept by the CanvasSystem ---
  void SetPressState(bool pressed, bool inside) {
    pressed_ = pressed;
    pointerInside_ = inside;
  }
  void SetFocusState(bool focused, bool visible);
  void SetHoverState(bool hovered) { hovered_ = hovered; }
  void SetGroupsAllow(bool allow) { groupsAllow_ = allow; }
  void SetSettling(bool settling) { settling_ = settling; }
  // Sets the target graphic's tint from the state.
  void ApplyTint();
  // Adds the focus ring around the element's rectangle, when it shows the focus.
  void AddFocusRing(const UiDrawContext& context) const;
  UiRect* Rect() const { return rect_.Get(); }

 private:
  Ref<UiGraphic> target_;
  Ref<UiRect> rect_;
  SelectableTints tints_;
  FocusRing ring_;
  bool pressable_ = true;
  bool groupsAllow_ = true;
  bool settling_ = false;
  bool pressed_ = false;
  bool pointerInside_ = false;
  bool focused_ = false;
  bool focusVisible_ = false;
  bool hovered_ = false;
};

}  // namespace engine
