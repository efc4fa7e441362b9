/*
 * Ties a graphic to its element's UiRect: creation registers it there, and removal unregisters it
 * if the rect still exists.
 */
#include "engine/ui/ui_graphic.h"

#include "engine/core/game_object.h"

namespace engine {

void UiGraphic::OnCreate() {
  UiRect& rect = UiRect::Of(Object());
  rect_ = Ref<UiRect>(rect);
  rect.Attach(*this);
}

void UiGraphic::OnRemove() {
  if (UiRect* rect = rect_.Get()) rect->Detach(*this);
}

float* UiGraphic::AnimatedFloat(std::string_view property) {
  if (property == "colorA") return &color_.w;
  return nullptr;
}

}  // namespace engine
