#include "content/hud_layout.h"

#include <algorithm>

#include "engine/core/screen.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_rect.h"

namespace content {

void HudLayout::Apply() {
  engine::Canvas* root = canvas.Get();
  if (!root) return;
  const engine::Vec2 screen = GetWorld().System<engine::Screen>().Size();
  if (screen.x <= 0.0f || screen.y <= 0.0f) return;
  laidOutFor_ = screen;
  const bool narrow = screen.x / screen.y < kMinWidth / 1080.0f;
  root->SetReferenceResolution(engine::Vec2(narrow ? kMinWidth : 1920.0f, 1080.0f));
  root->SetMatchWidthOrHeight(narrow ? 0.0f : 1.0f);
  const float visibleWidth = screen.x / root->ScaleFactor();
  if (engine::UiRect* rows = ranking.Get()) {
    const float top = visibleWidth < kRankingBesideBarWidth ? 140.0f : 24.0f;
    rows->SetAnchoredPosition(engine::Vec2(24.0f, -top));
    if (engine::UiRect* stick = joystick.Get()) {
      const float visibleHeight = screen.y / root->ScaleFactor();
      const float stickTop = stick->AnchoredPosition().y + stick->Size().y * (1.0f - stick->Pivot().y);
      const float height = std::max(0.0f, visibleHeight - top - stickTop - kRankingAboveJoystick);
      rows->SetSize(engine::Vec2(rows->Size().x, height));
    }
  }
  if (engine::UiRect* panel = talentPanel.Get())
    panel->SetAnchoredPosition(
        engine::Vec2(0.0f, visibleWidth < kPanelBetweenControlsWidth ? 300.0f : 24.0f));
}

void HudLayout::OnFrame() {
  if (GetWorld().System<engine::Screen>().Size() != laidOutFor_) Apply();
}

}  // namespace content
