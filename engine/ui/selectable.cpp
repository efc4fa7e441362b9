#include "engine/ui/selectable.h"

#include <glm/geometric.hpp>

#include "engine/core/game_object.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/ui_atlas.h"
#include "engine/ui/ui_draw_list.h"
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
  pressed_ = pointerInside_ = hovered_ = false;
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

SelectableState Selectable::State() const {
  if (!IsInteractable()) return SelectableState::kDisabled;
  if (IsPressed()) return SelectableState::kPressed;
  if (focused_ && focusVisible_) return SelectableState::kFocused;
  if (hovered_) return SelectableState::kHovered;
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
    case SelectableState::kHovered:
      graphic->SetTint(tints_.hovered);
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

void Selectable::AddFocusRing(const UiDrawContext& context) const {
  if (!ShowsFocus() || !IsInteractable()) return;
  // Pixel widths in the element's own units, which may be scaled differently along x and y.
  const float ppuX = glm::length(Vec3(context.world[0]));
  const float ppuY = glm::length(Vec3(context.world[1]));
  if (!(ppuX > 0.0f) || !(ppuY > 0.0f)) return;
  const Vec2 px(1.0f / ppuX, 1.0f / ppuY);
  const AtlasRegion& white = context.canvas.Atlas().White();
  const Vec2 whiteUv(white.uv.x, white.uv.y);
  const Vec2 uvs[4] = {whiteUv, whiteUv, whiteUv, whiteUv};
  const Vec2 min = context.rect.min, max = context.rect.Max();
  // A frame between the rectangle grown by `inner` and by `outer` pixels: four bands.
  const auto frame = [&](float inner, float outer, const Vec4& rgba) {
    const uint32_t color = UiDrawList::PackColor(rgba * Vec4(1.0f, 1.0f, 1.0f, context.alpha));
    const Vec2 o0 = min - outer * px, o1 = max + outer * px;
    const Vec2 i0 = min - inner * px, i1 = max + inner * px;
    const auto band = [&](Vec2 a, Vec2 b) {
      Vec2 corners[4] = {a, Vec2(b.x, a.y), b, Vec2(a.x, b.y)};
      for (Vec2& c : corners) c = Vec2(context.world * Vec4(c, 0.0f, 1.0f));
      context.list.AddQuad(white.page, corners, uvs, color);
    };
    band(o0, Vec2(o1.x, i0.y));               // bottom
    band(Vec2(o0.x, i1.y), o1);               // top
    band(Vec2(o0.x, i0.y), Vec2(i0.x, i1.y));  // left
    band(Vec2(i1.x, i0.y), Vec2(o1.x, i1.y));  // right
  };
  frame(ring_.gapPx - 1.0f, ring_.gapPx + ring_.widthPx + 1.0f, ring_.edge);
  frame(ring_.gapPx, ring_.gapPx + ring_.widthPx, ring_.color);
}

}  // namespace engine
