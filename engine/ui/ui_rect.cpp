#include "engine/ui/ui_rect.h"

#include <algorithm>

#include "engine/core/game_object.h"

namespace engine {

UiRect& UiRect::Of(GameObject& object) {
  if (UiRect* rect = object.GetComponent<UiRect>()) return *rect;
  return object.AddComponent<UiRect>();
}

// Rect calls this and this calls the parent's Rect, so each query climbs the chain of rects
// afresh; nothing is cached.
UiRectBox UiRect::ParentRect() const {
  if (const GameObject* parent = Object().Parent()) {
    if (const UiRect* rect = parent->GetComponent<UiRect>()) return rect->Rect();
  }
  return {};
}

Vec2 UiRect::SizeIn(const UiRectBox& parentRect) const {
  // With anchors 0 and 1 in a 400-wide parent, a delta of -24 gives 376. With equal anchors the
  // delta is the size itself.
  return (anchorMax_ - anchorMin_) * parentRect.size + sizeDelta_;
}

UiRectBox UiRect::Rect() const { return RectIn(ParentRect()); }

UiRectBox UiRect::RectIn(const UiRectBox& parentRect) const {
  UiRectBox box;
  box.size = SizeIn(parentRect);
  // Puts the pivot at the local origin: a width of 100 with pivot 0.5 runs from -50 to 50.
  box.min = -pivot_ * box.size;
  return box;
}

Vec2 UiRect::AnchorPoint(const UiRectBox& parentRect) const {
  const Vec2 anchorLow = parentRect.min + anchorMin_ * parentRect.size;
  const Vec2 anchorHigh = parentRect.min + anchorMax_ * parentRect.size;
  // Anchors at 0 and 400 with pivot 0.25 give 100.
  return anchorLow + (anchorHigh - anchorLow) * pivot_;
}

void UiRect::AdoptTransformMove(Vec2 anchorPoint) {
  const Vec2 local(Object().transform.LocalPosition());
  if (!written_) {
    // Nothing was placed through the rect yet: a position given to the Transform (an object
    // made at a screen position) stands.
    if (local != Vec2(0.0f)) anchoredPosition_ = local - anchorPoint;
    return;
  }
  if (writtenParent_.Get() != Object().Parent()) {
    // Moved to another parent: the Transform's local position is the truth in the new parent.
    anchoredPosition_ = local - anchorPoint;
    return;
  }
  // Measured from the anchor point of the last write, not the current one, so that a parent resize
  // in the meantime is not mistaken for part of the move. Written at 210 for anchor point 200 and
  // then moved to 230, the offset becomes 30.
  if (local != writtenPosition_) anchoredPosition_ = local - writtenAnchorPoint_;
}

void UiRect::WritePosition(Vec2 anchorPoint) {
  Transform& t = Object().transform;
  const Vec2 local = anchorPoint + anchoredPosition_;
  t.SetLocalPosition(Vec3(local, t.LocalPosition().z));
  writtenPosition_ = local;
  writtenAnchorPoint_ = anchorPoint;
  writtenParent_ = Ref<GameObject>(Object().Parent());
  written_ = true;
  // Written only on change, so a scale set directly on the Transform stays until the animated one
  // changes.
  if (scale_ != appliedScale_) {
    t.SetLocalScale(Vec3(scale_, scale_, t.LocalScale().z));
    appliedScale_ = scale_;
  }
}

void UiRect::ApplyLayout(const UiRectBox& parentRect) {
  const Vec2 anchorPoint = AnchorPoint(parentRect);
  // Must precede WritePosition, which would overwrite an outside move before it was noticed.
  AdoptTransformMove(anchorPoint);
  WritePosition(anchorPoint);
}

void UiRect::Refresh() { ApplyLayout(ParentRect()); }

Vec2 UiRect::AnchoredPosition() {
  AdoptTransformMove(AnchorPoint(ParentRect()));
  return anchoredPosition_;
}

void UiRect::SetAnchors(Vec2 anchorMin, Vec2 anchorMax) {
  AdoptTransformMove(AnchorPoint(ParentRect()));
  anchorMin_ = anchorMin;
  anchorMax_ = anchorMax;
  Refresh();
}

void UiRect::SetPivot(Vec2 pivot) {
  AdoptTransformMove(AnchorPoint(ParentRect()));
  pivot_ = pivot;
  Refresh();
}

// Skips AdoptTransformMove: an explicit position replaces any pending move, as in StretchToParent
// and Place.
void UiRect::SetAnchoredPosition(Vec2 position) {
  anchoredPosition_ = position;
  WritePosition(AnchorPoint(ParentRect()));
}

void UiRect::SetSizeDelta(Vec2 sizeDelta) {
  sizeDelta_ = sizeDelta;
  Refresh();
}

void UiRect::SetSize(Vec2 size) {
  // Solves SizeIn for the delta: for a width of 300 with anchors 0 and 1 in a 400-wide parent it
  // is -100. A later parent resize changes the size again.
  sizeDelta_ = size - (anchorMax_ - anchorMin_) * ParentRect().size;
  Refresh();
}

void UiRect::StretchToParent(Vec4 insets) {
  anchorMin_ = Vec2(0.0f);
  anchorMax_ = Vec2(1.0f);
  // Inset edges: the size shrinks by both insets, the pivot point moves by the weighted difference.
  sizeDelta_ = -Vec2(insets.x + insets.z, insets.y + insets.w);
  // Insets of 12 left and 30 right with pivot 0.5 give a delta of -42 and an offset of 6 - 15 =
  // -9. In a 400-wide parent the element then runs from 12 to 370.
  anchoredPosition_ = Vec2(insets.x, insets.y) * (Vec2(1.0f) - pivot_) - Vec2(insets.z, insets.w) * pivot_;
  WritePosition(AnchorPoint(ParentRect()));
}

void UiRect::Place(Vec2 anchor, Vec2 pivot, Vec2 anchoredPosition, Vec2 size) {
  anchorMin_ = anchorMax_ = anchor;
  pivot_ = pivot;
  sizeDelta_ = size;
  anchoredPosition_ = anchoredPosition;
  WritePosition(AnchorPoint(ParentRect()));
}

// Only stores values; the Transform follows at the next ApplyLayout. Recording the present
// position and parent as written leaves AdoptTransformMove nothing to take over.
void UiRect::SetByLayout(Vec2 anchor, Vec2 anchoredPosition, Vec2 sizeDelta) {
  anchorMin_ = anchorMax_ = anchor;
  anchoredPosition_ = anchoredPosition;
  sizeDelta_ = sizeDelta;
  // The list owns the position: a move through the Transform is overridden, not adopted.
  writtenPosition_ = Vec2(Object().transform.LocalPosition());
  writtenParent_ = Ref<GameObject>(Object().Parent());
  written_ = true;
}

void UiRect::ScreenCorners(Vec2 (&corners)[4]) const {
  const UiRectBox box = Rect();
  const Mat4 world = Object().transform.WorldMatrix();
  const Vec2 local[4] = {box.min, Vec2(box.Max().x, box.min.y), box.Max(), Vec2(box.min.x, box.Max().y)};
  for (int i = 0; i < 4; ++i) corners[i] = Vec2(world * Vec4(local[i], 0.0f, 1.0f));
}

float* UiRect::AnimatedFloat(std::string_view property) {
  // A value written here reaches the Transform at the next WritePosition.
  if (property == "scale") return &scale_;
  return nullptr;
}

// Attaching twice has no effect, and the order of attachment is kept.
void UiRect::Attach(UiGraphic& graphic) {
  if (std::find(graphics_.begin(), graphics_.end(), &graphic) == graphics_.end())
    graphics_.push_back(&graphic);
}
void UiRect::Detach(UiGraphic& graphic) { std::erase(graphics_, &graphic); }
// The comparison in this and the next two keeps a widget that leaves late from clearing the one
// that replaced it.
void UiRect::Detach(OpacityGroup& group) {
  if (group_ == &group) group_ = nullptr;
}
void UiRect::Detach(VerticalList& list) {
  if (list_ == &list) list_ = nullptr;
}
void UiRect::Detach(Selectable& selectable) {
  if (selectable_ == &selectable) selectable_ = nullptr;
}

}  // namespace engine
