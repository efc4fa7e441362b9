#pragma once
// HudLayout: keeps the match HUD readable on any window shape. The HUD is designed at 1920 × 1080
// and normally keeps that height on screen; a window narrower than kMinWidth reference pixels
// across (a tall phone) is matched by width instead, so nothing leaves the sides. Where the
// visible width is short, the ranking moves down under the experience bar and the talent panel
// rises above the joystick and the cast button. The ranking ends above the joystick: rows that do
// not fit there are not drawn (every row keeps its place in the list, which is its rank).
// The layout depends on the screen size alone (the joystick keeps its authored place), so a frame
// lays the HUD out again only when the screen changed size.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {
class Canvas;
class UiRect;
}  // namespace engine

namespace content {

class HudLayout : public engine::Component {
 public:
  // The narrowest visible width, in reference pixels.
  static constexpr float kMinWidth = 1150.0f;
  // Below these visible widths the ranking and the experience bar, and the talent panel and the
  // corner controls, would overlap.
  static constexpr float kRankingBesideBarWidth = 1500.0f;
  static constexpr float kPanelBetweenControlsWidth = 1400.0f;
  // Reference pixels kept clear between the ranking's last row and the joystick's top.
  static constexpr float kRankingAboveJoystick = 16.0f;

  engine::Ref<engine::Canvas> canvas;
  engine::Ref<engine::UiRect> ranking;
  engine::Ref<engine::UiRect> talentPanel;
  engine::Ref<engine::UiRect> joystick;  // anchored at the lower-left corner

  // Applies the layout for the current screen size.
  void Apply();

  void OnStart() override { Apply(); }
  void OnFrame() override;

 private:
  engine::Vec2 laidOutFor_{0.0f};  // the screen size Apply last laid the HUD out for
};

}  // namespace content
