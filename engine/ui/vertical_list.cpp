#include "engine/ui/vertical_list.h"

#include "engine/core/game_object.h"
#include "engine/ui/ui_rect.h"

namespace engine {

void VerticalList::OnCreate() {
  UiRect& rect = UiRect::Of(Object());
  rect_ = Ref<UiRect>(rect);
  rect.Attach(*this);
}

void VerticalList::OnRemove() {
  if (UiRect* rect = rect_.Get()) rect->Detach(*this);
}

namespace {

UiRect* RowRect(GameObject& child) {
  if (!child.ActiveSelf()) return nullptr;
  UiRect* rect = child.GetComponent<UiRect>();
  return rect && !rect->IgnoresLayout() ? rect : nullptr;
}

}  // namespace

float VerticalList::ContentHeight() const {
  float height = padding_.top + padding_.bottom;
  int rows = 0;
  for (const auto& child : Object().Children()) {
    if (UiRect* rect = RowRect(*child)) {
      height += rect->Size().y;
      ++rows;
    }
  }
  // Spacing lies between rows only: three rows have two gaps, and one row or none has no gap.
  return height + spacing_ * static_cast<float>(rows > 1 ? rows - 1 : 0);
}

void VerticalList::Arrange() {
  UiRect* self = rect_.Get();
  if (!self) self = Object().GetComponent<UiRect>();
  if (!self) return;
  if (fitHeight_) {
    const float content = ContentHeight();
    const Vec2 current = self->Size();
    // The part of the height that comes from stretching with the parent stays; the rest is set.
    if (current.y != content)
      self->SetSizeDelta(Vec2(self->SizeDelta().x, content - (current.y - self->SizeDelta().y)));
  }
  const Vec2 size = self->Size();
  const float innerWidth = size.x - padding_.left - padding_.right;
  float y = padding_.top;
  const float end = size.y - padding_.bottom;
  visibleRows_ = 0;
  for (const auto& child : Object().Children()) {
    UiRect* rect = RowRect(*child);
    if (!rect) continue;
    // Rows hang from the list's top-left corner.
    Vec2 rowSize = rect->Size();
    if (controlChildWidth_) rowSize.x = innerWidth;
    float x = padding_.left;
    if (alignment_ == TextAlign::kCenter) x += (innerWidth - rowSize.x) * 0.5f;
    if (alignment_ == TextAlign::kRight) x += innerWidth - rowSize.x;
    const Vec2 pivot = rect->Pivot();
    rect->SetByLayout(Vec2(0.0f, 1.0f), Vec2(x + pivot.x * rowSize.x, -(y + (1.0f - pivot.y) * rowSize.y)),
                      rowSize);
    const bool clipped = clipOverflow_ && y + rowSize.y > end + 0.001f;
    rect->SetClippedByLayout(clipped);
    visibleRows_ += clipped ? 0 : 1;
    y += rowSize.y + spacing_;
  }
}

}  // namespace engine
