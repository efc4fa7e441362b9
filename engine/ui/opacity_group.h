#pragma once
// OpacityGroup: fades a whole branch of the canvas. Its opacity is multiplied into every element
// below it (nested groups multiply); a branch whose combined opacity is 0 (or less) is not drawn
// and takes no input, so a faded-out panel cannot be pressed through. The animated float "opacity"
// drives it for clips (the HUD's fades).
//
// Two flags refine it: not interactable — the buttons and fields below show as not pressable and
// ignore presses, though they still block them; not blocking input — the branch lets every press
// through to what lies under it. A disabled group has no effect at all.
//
// A settle time makes a branch that has just come into view (its object switched on, or its
// opacity risen from 0) take no press for that many seconds of real time, so that a tap or an Enter
// meant for what stood there a moment before does not land on a button that took its place. The
// branch looks and takes the keyboard focus as usual meanwhile, and still covers what lies under it.

#include <string_view>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {

class UiRect;

class OpacityGroup : public Component {
 public:
  // 0..1; values outside are clamped when used.
  float Opacity() const { return opacity_; }
  void SetOpacity(float opacity) { opacity_ = opacity; }
  bool Interactable() const { return interactable_; }
  void SetInteractable(bool interactable) { interactable_ = interactable; }
  bool BlocksInput() const { return blocksInput_; }
  void SetBlocksInput(bool blocks) { blocksInput_ = blocks; }
  // 0 (the default) for none.
  void SetSettleSeconds(float seconds) { settleSeconds_ = seconds; }
  // Within the settle time after coming into view.
  bool Settling() const { return settling_; }

  void OnCreate() override;
  void OnEnable() override;
  void OnFrame() override;
  void OnRemove() override;
  float* AnimatedFloat(std::string_view property) override;

 private:
  float opacity_ = 1.0f;
  bool interactable_ = true;
  bool blocksInput_ = true;
  float settleSeconds_ = 0.0f;
  bool settling_ = false;
  bool wasShown_ = false;
  double shownAt_ = 0.0;
  Ref<UiRect> rect_;
};

}  // namespace engine
