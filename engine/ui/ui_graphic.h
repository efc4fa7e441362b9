#pragma once
// UiGraphic: the base of everything a canvas draws (Label, UiImage). It has a colour, the tint a
// Button lays over it, and whether it takes pointer input (blocks what lies under it).
//
// Drawing goes through AddGeometry, which the CanvasSystem calls in drawing order (parents before
// children, children in child order, a node's graphics in the order they were added).

#include <string_view>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/ui/ui_rect.h"

namespace engine {

class CanvasSystem;
class UiDrawList;

// What a graphic needs to emit its triangles: the element's transform to screen pixels, its
// rectangle, and the opacity of the groups above it.
struct UiDrawContext {
  UiDrawList& list;
  CanvasSystem& canvas;
  const Mat4& world;  // local units to screen pixels
  UiRectBox rect;
  float alpha = 1.0f;
};

class UiGraphic : public Component {
 public:
  // rgba, 0..1. The animated float "colorA" drives the alpha.
  const Vec4& Color() const { return color_; }
  void SetColor(const Vec4& rgba) { color_ = rgba; }

  // Takes pointer input: a press on it does not reach what lies under it. A press is passed to
  // the nearest Button or InputField at or above the graphic's element.
  bool BlocksInput() const { return blocksInput_; }
  void SetBlocksInput(bool blocks) { blocksInput_ = blocks; }

  // Multiplied into the colour when drawn; buttons set it to show their state.
  const Vec4& Tint() const { return tint_; }
  void SetTint(const Vec4& tint) { tint_ = tint; }

  // The colour it is drawn with under groups of opacity `alpha`.
  Vec4 DrawColor(float alpha) const { return color_ * tint_ * Vec4(1.0f, 1.0f, 1.0f, alpha); }

  UiRect* Rect() const { return rect_.Get(); }

  virtual void AddGeometry(const UiDrawContext& context) = 0;

  void OnCreate() override;
  void OnRemove() override;
  float* AnimatedFloat(std::string_view property) override;

 protected:
  explicit UiGraphic(bool blocksInput) : blocksInput_(blocksInput) {}

  Vec4 color_{1.0f};
  Vec4 tint_{1.0f};
  bool blocksInput_;
  Ref<UiRect> rect_;
};

}  // namespace engine
