#include "engine/ui/opacity_group.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/ui_rect.h"

namespace engine {

void OpacityGroup::OnCreate() {
  UiRect& rect = UiRect::Of(Object());
  rect_ = Ref<UiRect>(rect);
  rect.Attach(*this);
}

void OpacityGroup::OnEnable() {
  // Switched on: in view from the next frame handler on, settling already for any press before it.
  wasShown_ = false;
  settling_ = settleSeconds_ > 0.0f;
}

void OpacityGroup::OnFrame() {
  if (settleSeconds_ <= 0.0f) {
    settling_ = false;
    return;
  }
  const bool shown = opacity_ > 0.0f;
  const double now = GetWorld().GetClock().RealTime();
  if (shown && !wasShown_) shownAt_ = now;
  wasShown_ = shown;
  settling_ = shown && now - shownAt_ < settleSeconds_;
}

void OpacityGroup::OnRemove() {
  if (UiRect* rect = rect_.Get()) rect->Detach(*this);
}

float* OpacityGroup::AnimatedFloat(std::string_view property) {
  if (property == "opacity") return &opacity_;
  return nullptr;
}

}  // namespace engine
