#pragma once
// UiRect: the rectangle of a canvas element, placed in its parent's rectangle by anchors, a pivot,
// an anchored position and a size delta.
//
// Units are the canvas's reference pixels (a 1920 x 1080 design, scaled to the screen by the
// Canvas); the element's world position, as its Transform reports it, is in screen pixels with the
// origin at the bottom-left corner. Anchors and the pivot are fractions of the parent's and of the
// element's own rectangle, (0, 0) the bottom-left corner and (1, 1) the top-right one:
//
//   anchor box  = parent rect min + anchorMin × parent size  …  + anchorMax × parent size
//   size        = anchor box size + sizeDelta
//   pivot point = anchor box min + pivot-weighted anchor box size + anchoredPosition
//
// The Transform's local position is the pivot point, so game code may move an element through its
// Transform as well (a bar following a character in screen pixels); the rect then reads the new
// anchored position from it. When the parent's size changes (a new screen size) the anchored
// position is kept and the element moves with its anchors. Setters update this element's own
// Transform at once; children follow when the canvas lays out (in steps 1 and 7 of the frame).
//
// A new rect is 100 x 100, anchored and pivoted at the centre of its parent. An element whose
// parent has no rect sits in an empty rectangle at the parent's origin.
//
// The Transform's local scale scales the element about its pivot; the animated float "scale"
// (uniform x and y) drives it for animation clips. Rotation is drawn but rarely wanted.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {

class UiGraphic;
class OpacityGroup;
class VerticalList;
class Selectable;
class GameObject;

// A rectangle in local units: its bottom-left corner and its size.
struct UiRectBox {
  Vec2 min{0.0f};
  Vec2 size{0.0f};
  Vec2 Max() const { return min + size; }
  Vec2 Center() const { return min + size * 0.5f; }
};

class UiRect : public Component {
 public:
  const Vec2& AnchorMin() const { return anchorMin_; }
  const Vec2& AnchorMax() const { return anchorMax_; }
  const Vec2& Pivot() const { return pivot_; }
  const Vec2& SizeDelta() const { return sizeDelta_; }
  // The pivot's offset from its anchor point, reading any move made through the Transform.
  Vec2 AnchoredPosition();

  void SetAnchors(Vec2 anchorMin, Vec2 anchorMax);
  void SetPivot(Vec2 pivot);
  void SetAnchoredPosition(Vec2 position);
  void SetSizeDelta(Vec2 sizeDelta);
  // Sets the size delta so that the element's size becomes `size` at the parent's current size.
  void SetSize(Vec2 size);
  // Stretch to the parent's rectangle, inset by `insets` (left, bottom, right, top).
  void StretchToParent(Vec4 insets = Vec4(0.0f));
  // Anchors, pivot, position and size in one call (a fixed-size element).
  void Place(Vec2 anchor, Vec2 pivot, Vec2 anchoredPosition, Vec2 size);

  // The element's rectangle in its own local space (the pivot at the origin), at the parent's
  // current size.
  UiRectBox Rect() const;
  // The rectangle inside a given parent rectangle (the canvas lays out top-down with it).
  UiRectBox RectIn(const UiRectBox& parentRect) const;
  Vec2 Size() const { return Rect().size; }
  // The rectangle's corners in screen pixels: bottom-left, bottom-right, top-right, top-left.
  void ScreenCorners(Vec2 (&corners)[4]) const;

  // Left out of a VerticalList's arrangement (it keeps its own place).
  bool IgnoresLayout() const { return ignoreLayout_; }
  void SetIgnoresLayout(bool ignore) { ignoreLayout_ = ignore; }

  float* AnimatedFloat(std::string_view property) override;

  // --- the widgets of this element, which register themselves ---
  const std::vector<UiGraphic*>& Graphics() const { return graphics_; }
  OpacityGroup* Group() const { return group_; }
  VerticalList* List() const { return list_; }
  Selectable* GetSelectable() const { return selectable_; }
  void Attach(UiGraphic& graphic);
  void Detach(UiGraphic& graphic);
  void Attach(OpacityGroup& group) { group_ = &group; }
  void Detach(OpacityGroup& group);
  void Attach(VerticalList& list) { list_ = &list; }
  void Detach(VerticalList& list);
  void Attach(Selectable& selectable) { selectable_ = &selectable; }
  void Detach(Selectable& selectable);

  // The UiRect of `object`, added if it has none.
  static UiRect& Of(GameObject& object);

  // --- layout, driven by the canvas ---
  // Places this element in its parent's rectangle (in the parent's local space), writing the
  // Transform.
  virtual void ApplyLayout(const UiRectBox& parentRect);
  // A list sets these directly: top-left anchoring with a given offset and size.
  void SetByLayout(Vec2 anchor, Vec2 anchoredPosition, Vec2 sizeDelta);
  // Set by a VerticalList that clips its overflow: this row lies past the list's end, and is
  // neither drawn nor pressable (with everything under it).
  bool ClippedByLayout() const { return clippedByLayout_; }
  void SetClippedByLayout(bool clipped) { clippedByLayout_ = clipped; }

 protected:
  // The parent rectangle, in the parent's local space, at the current sizes (walks up).
  virtual UiRectBox ParentRect() const;
  // Size at a given parent size; a Canvas answers with the screen's.
  virtual Vec2 SizeIn(const UiRectBox& parentRect) const;

 private:
  Vec2 AnchorPoint(const UiRectBox& parentRect) const;
  // Takes over a move made through the Transform since the rect last wrote it.
  void AdoptTransformMove(Vec2 anchorPoint);
  void WritePosition(Vec2 anchorPoint);
  void Refresh();

  Vec2 anchorMin_{0.5f};
  Vec2 anchorMax_{0.5f};
  Vec2 pivot_{0.5f};
  Vec2 anchoredPosition_{0.0f};
  Vec2 sizeDelta_{100.0f};
  float scale_ = 1.0f;
  float appliedScale_ = 1.0f;
  // What the rect last wrote into the Transform, and relative to which parent and anchor point.
  Vec2 writtenPosition_{0.0f};
  Vec2 writtenAnchorPoint_{0.0f};
  Ref<GameObject> writtenParent_;
  bool written_ = false;
  bool ignoreLayout_ = false;
  bool clippedByLayout_ = false;

  std::vector<UiGraphic*> graphics_;
  OpacityGroup* group_ = nullptr;
  VerticalList* list_ = nullptr;
  Selectable* selectable_ = nullptr;
};

}  // namespace engine
