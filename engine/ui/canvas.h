#pragma once
// Canvas: the root of a screen-space UI. Its rectangle covers the whole screen; its elements are
// designed at a reference resolution (1920 x 1080 unless set) and scaled to the screen by one
// factor that blends matching the width and matching the height:
//
//   scale = 2 ^ lerp(log2(screen.x / reference.x), log2(screen.y / reference.y), match)
//
// match 1 (the default) keeps the reference height on screen whatever the aspect ratio, so a
// 1280 x 720 window draws a 1920 x 1080 design at 2/3 and a 16:10 screen simply sees more width.
//
// A canvas is a top-level scene object. Canvases draw in ascending sort order (equal orders in the
// order they were created), after the 3D scene; the last one drawn takes input first.

#include "engine/core/math.h"
#include "engine/ui/ui_rect.h"

namespace engine {

class Canvas : public UiRect {
 public:
  const Vec2& ReferenceResolution() const { return reference_; }
  // Both components > 0.
  void SetReferenceResolution(Vec2 pixels);
  // 0 matches the width, 1 the height, values between blend (clamped to [0, 1]).
  float MatchWidthOrHeight() const { return match_; }
  void SetMatchWidthOrHeight(float match);
  int SortOrder() const { return sortOrder_; }
  void SetSortOrder(int order) { sortOrder_ = order; }

  // Screen pixels per reference pixel at the current screen size.
  float ScaleFactor() const;
  Vec2 ScreenSize() const;
  static float ScaleFor(Vec2 screen, Vec2 reference, float match);

  // Puts the root over the whole screen (the canvas system calls it when it lays out).
  void LayOutRoot();
  void ApplyLayout(const UiRectBox&) override { LayOutRoot(); }

  void OnCreate() override;
  void OnRemove() override;

 protected:
  UiRectBox ParentRect() const override { return {}; }
  Vec2 SizeIn(const UiRectBox& parentRect) const override;

 private:
  Vec2 reference_{1920.0f, 1080.0f};
  float match_ = 1.0f;
  int sortOrder_ = 0;
};

}  // namespace engine
