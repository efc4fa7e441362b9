#include "content/volume_controls.h"

#include "content/hud_style.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite_library.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"

namespace content {

namespace {

using engine::Vec2;
using engine::Vec4;

const Vec4 kStepFace{0.62f, 0.32f, 0.14f, 1.0f};

engine::Button& StepButton(engine::World& w, engine::GameObject& row, const char* name, const char* sign,
                           float side, float diameter) {
  engine::Button& button = engine::ui::CreateButton(
      w, row, name, {Vec2(side, 0.5f), Vec2(side, 0.5f), Vec2(0.0f), Vec2(diameter)}, sign, kStepFace);
  if (auto* face = button.Object().GetComponent<engine::UiImage>()) {
    face->SetSprite(w.System<engine::CanvasSystem>().Sprites().Circle(static_cast<int>(diameter)));
  }
  button.Tints().focused = Vec4(1.45f, 1.35f, 1.1f, 1.0f);
  if (auto* caption = button.Object().GetComponentInChildren<engine::Label>()) {
    caption->SetFontSize(diameter * 0.66f);
    caption->SetColor(kHudText);
    caption->SetOutline(2, kHudOutline);
  }
  return button;
}

}  // namespace

VolumeControl& CreateVolumeControl(engine::World& w, engine::GameObject& parent,
                                   VolumeControl::Channel channel, const engine::UiPlacement& placement) {
  const char* name = channel == VolumeControl::Channel::kMusic ? "Music Volume" : "Sound Volume";
  engine::GameObject& row = engine::ui::CreateElement(w, parent, name, placement);
  const float height = placement.size.y;
  engine::Button& lower = StepButton(w, row, "Lower", "-", 0.0f, height);
  engine::Button& raise = StepButton(w, row, "Raise", "+", 1.0f, height);
  engine::Label& value = HudLabel(
      w, row, "Value", {Vec2(0.5f), Vec2(0.5f), Vec2(0.0f), Vec2(placement.size.x - 2.0f * height, height)},
      height * 0.6f);
  return row.AddComponent<VolumeControl>(channel, &lower, &raise, &value);
}

}  // namespace content
