#pragma once
// OpacityGroup: fades a whole branch of the canvas. Its opacity is multiplied into every element
// below it (nested groups multiply); a branch whose combined opacity is 0 (or less) is not drawn
// and takes no input, so a faded-out panel cannot be pressed through. The animated float "opacity"
// drives it for clips (the HUD's fades).
//
// Two flags refine it: not interactable — the buttons and fields below show as not pressable and
// ignore presses, though they still block them; not blocking input — the branch lets every press
// through to what lies under it. A disabled group has no effect at all.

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

  void OnCreate() override;
  void OnRemove() override;
  float* AnimatedFloat(std::string_view property) override;

 private:
  float opacity_ = 1.0f;
  bool interactable_ = true;
  bool blocksInput_ = true;
  Ref<UiRect> rect_;
};

}  // namespace engine
