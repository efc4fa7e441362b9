#include "content/controls_window.h"

#include "content/hud_style.h"
#include "content/label_fit.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite_library.h"
#include "engine/ui/ui_factory.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "front_end/records/control_bindings.h"
#include "front_end/records/text_language_setter.h"
#include "match/arena_host.h"
#include "match_ui/controls_window.h"

namespace content {

namespace {

using engine::GameObject;
using engine::Vec2;
using engine::Vec4;
using engine::World;

const Vec4 kBoxColour{0.14f, 0.07f, 0.05f, 0.97f};
const Vec4 kCellFace{0.36f, 0.2f, 0.13f, 0.95f};
const Vec4 kResetFace{0.62f, 0.32f, 0.14f, 1.0f};
const Vec4 kBackFace{0.3f, 0.55f, 0.25f, 1.0f};

// Reference pixels, from the box's top edge down; the columns from its centre.
constexpr float kHeadsTop = 104.0f;
constexpr float kRowsTop = 150.0f;
constexpr float kRowPitch = 60.0f;
constexpr float kRowHeight = 52.0f;
constexpr float kLabelCentre = -240.0f;
constexpr float kLabelWidth = 440.0f;
constexpr float kKeyColumn = 80.0f;
constexpr float kPadColumn = 345.0f;
constexpr float kCellWidth = 250.0f;

engine::UiPlacement FromTop(float x, float top, Vec2 size) {
  return {Vec2(0.5f, 1.0f), Vec2(0.5f, 1.0f), Vec2(x, -top), size};
}

engine::Button& StyledButton(World& w, GameObject& parent, const char* name, const engine::UiPlacement& at,
                             const Vec4& face, float fontSize) {
  engine::Button& button = engine::ui::CreateButton(w, parent, name, at, "", face);
  if (auto* image = button.Object().GetComponent<engine::UiImage>()) {
    image->SetSprite(w.System<engine::CanvasSystem>().Sprites().RoundedRect(14));
    image->SetType(engine::ImageType::kSliced);
  }
  button.Tints().focused = Vec4(1.45f, 1.35f, 1.1f, 1.0f);
  if (auto* caption = button.Object().GetComponentInChildren<engine::Label>(true)) {
    caption->SetFontSize(fontSize);
    caption->SetColor(kHudText);
    caption->SetOutline(2, kHudOutline);
    FitLabel(*caption, 12.0f);
  }
  return button;
}

ControlsWindow::Cell Cell(World& w, GameObject& row, const char* name, float x) {
  engine::Button& button = StyledButton(
      w, row, name, {Vec2(0.5f), Vec2(0.5f), Vec2(x, 0.0f), Vec2(kCellWidth, kRowHeight)}, kCellFace, 28.0f);
  return {&button, button.Object().GetComponentInChildren<engine::Label>(true)};
}

}  // namespace

ControlsWindow& BuildControlsWindow(World& w, GameObject& parent, GameObject& hiddenWhileOpen) {
  GameObject& root = engine::ui::CreateElement(w, parent, "Controls Window", {});
  engine::UiRect::Of(root).StretchToParent();
  engine::UiImage& veil = engine::ui::CreateImage(w, root, "Veil", {}, Vec4(0.0f, 0.0f, 0.0f, 0.6f));
  engine::UiRect::Of(veil.Object()).StretchToParent();
  engine::UiImage& box = engine::ui::CreateImage(
      w, root, "Box", {Vec2(0.5f), Vec2(0.5f), Vec2(0.0f), Vec2(kControlsBoxSide)}, kBoxColour);
  box.SetSprite(w.System<engine::CanvasSystem>().Sprites().RoundedRect(28));
  box.SetType(engine::ImageType::kSliced);
  GameObject& inside = box.Object();

  engine::Label& title =
      HudLocalisedLabel(w, inside, "Title", "controls", FromTop(0.0f, 24.0f, Vec2(900.0f, 70.0f)), 52.0f);
  title.SetColor(kHudGold);
  FitLabel(title);
  FitLabel(HudLocalisedLabel(w, inside, "Keyboard Head", "controls_keyboard",
                             FromTop(kKeyColumn, kHeadsTop, Vec2(kCellWidth, 40.0f)), 30.0f));
  FitLabel(HudLocalisedLabel(w, inside, "Gamepad Head", "controls_gamepad",
                             FromTop(kPadColumn, kHeadsTop, Vec2(kCellWidth, 40.0f)), 30.0f));

  std::vector<ControlsWindow::Row> rows;
  const std::vector<RebindableControl>& controls = ControlBindings::Controls();
  for (size_t i = 0; i < controls.size(); ++i) {
    const RebindableControl& control = controls[i];
    GameObject& row = engine::ui::CreateElement(
        w, inside, control.id,
        FromTop(0.0f, kRowsTop + kRowPitch * static_cast<float>(i), Vec2(920.0f, kRowHeight)));
    FitLabel(
        HudLocalisedLabel(w, row, "Name", control.labelKey,
                          {Vec2(0.5f), Vec2(0.5f), Vec2(kLabelCentre, 0.0f), Vec2(kLabelWidth, kRowHeight)},
                          30.0f, engine::TextAlign::kLeft));
    ControlsWindow::Row entry;
    entry.id = control.id;
    if (control.keyboard.Exists()) entry.keyboard = Cell(w, row, "Key", kKeyColumn);
    if (control.gamepad.Exists()) entry.gamepad = Cell(w, row, "Pad", kPadColumn);
    rows.push_back(entry);
  }
  const float messageTop = kRowsTop + kRowPitch * static_cast<float>(controls.size()) + 4.0f;
  engine::Label& message =
      HudLabel(w, inside, "Message", FromTop(0.0f, messageTop, Vec2(920.0f, 64.0f)), 30.0f);
  FitLabel(message, 0.0f, true);

  engine::Button& reset = StyledButton(
      w, inside, "Reset", {Vec2(0.5f, 0.0f), Vec2(0.5f, 0.0f), Vec2(-225.0f, 24.0f), Vec2(420.0f, 72.0f)},
      kResetFace, 32.0f);
  reset.Object().GetComponentInChildren<engine::Label>(true)->Object().AddComponent<TextLanguageSetter>(
      "controls_reset");
  engine::Button& back = StyledButton(
      w, inside, "Back", {Vec2(0.5f, 0.0f), Vec2(0.5f, 0.0f), Vec2(225.0f, 24.0f), Vec2(420.0f, 72.0f)},
      kBackFace, 32.0f);
  back.Object().GetComponentInChildren<engine::Label>(true)->Object().AddComponent<TextLanguageSetter>(
      "back");
  ControlsWindow& window =
      root.AddComponent<ControlsWindow>(std::move(rows), &message, &reset, &back, &hiddenWhileOpen);
  root.SetActive(false);
  return window;
}

engine::Button& CreateControlsButton(World& w, GameObject& parent, const engine::UiPlacement& at,
                                     ControlsWindow& window) {
  engine::Button& button = StyledButton(w, parent, "Controls", at, kResetFace, at.size.y * 0.5f);
  button.Object().GetComponentInChildren<engine::Label>(true)->Object().AddComponent<TextLanguageSetter>(
      "controls");
  engine::Ref<ControlsWindow> target(window);
  button.SetOnClick([target] {
    if (ControlsWindow* win = target.Get()) {
      if (GameSounds* sounds = GameSounds::current.Get()) sounds->PlayButtonSound();
      win->Open();
    }
  });
  return button;
}

}  // namespace content
