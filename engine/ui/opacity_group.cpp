/*
 * Links the group to its element's UiRect on creation, unlinks it on removal if that rect still
 * exists, and lets clips write opacity directly.
 */
#include "engine/ui/opacity_group.h"

#include "engine/core/game_object.h"
#include "engine/ui/ui_rect.h"

namespace engine {

void OpacityGroup::OnCreate() {
  UiRect& rect = UiRect::Of(Object());
  rect_ = Ref<UiRect>(rect);
  rect.Attach(*this);
}

void OpacityGroup::OnRemove() {
  if (UiRect* rect = rect_.Get()) rect->Detach(*this);
}

float* OpacityGroup::AnimatedFloat(std::string_view property) {
  if (property == "opacity") return &opacity_;
  return nullptr;
}

}  // namespace engine
