#include "content/pause_panel.h"

#include "content/controls_window.h"
#include "content/hud_style.h"
#include "content/label_fit.h"
#include "content/sound_switches.h"
#include "content/volume_controls.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite_library.h"
#include "engine/ui/ui_factory.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "front_end/records/text_language_setter.h"
#include "match_ui/gui_manager.h"

namespace content {

namespace {

using engine::GameObject;
using engine::Vec2;
using engine::Vec4;
using engine::World;


// Sits 36 above the parent's bottom edge, with `x` measured from the middle. The button is made
// with an empty text; its caption gets a TextLanguageSetter for `key` instead.
engine::Button& PanelButton(World& w, GameObject& parent, const char* name, const char* key, float x,
                            const Vec4& face) {
  engine::Button& button = engine::ui::CreateButton(
      w, parent, name, {Vec2(0.5f, 0.0f), Vec2(0.5f, 0.0f), Vec2(x, 36.0f), Vec2(230.0f, 80.0f)}, "", face);
  button.Tints().focused = Vec4(1.45f, 1.35f, 1.1f, 1.0f);
  if (auto* caption = button.Object().GetComponentInChildren<engine::Label>()) {
    caption->SetFontSize(38.0f);
    caption->SetColor(kHudText);
    caption->SetOutline(2, kHudOutline);
    caption->Object().AddComponent<TextLanguageSetter>(key);
  }
  return button;
}

// Anchor and pivot are both the top right corner, so the negative offsets move the button inwards
// from the screen's edges.
void PauseButton(World& w, GameObject& hudGroup, GUIManager& gui) {
  engine::SpriteLibrary& sprites = w.System<engine::CanvasSystem>().Sprites();
  engine::Button& button = engine::ui::CreateButton(
      w, hudGroup, "Pause Button", {Vec2(1.0f), Vec2(1.0f), Vec2(-24.0f, -20.0f), Vec2(88.0f)}, "",
      Vec4(0.1f, 0.05f, 0.04f, 0.75f));
  if (auto* face = button.Object().GetComponent<engine::UiImage>()) face->SetSprite(sprites.Circle(88));
  BindWithSound(button, gui, &GUIManager::OnPausePressed);
  // Each bar is 14 wide, so they cover -19 to -5 and 5 to 19, with a gap of 10 between them.
  for (const float x : {-12.0f, 12.0f}) {
    engine::UiImage& bar = engine::ui::CreateImage(
        w, button.Object(), "Bar", {Vec2(0.5f), Vec2(0.5f), Vec2(x, 0.0f), Vec2(14.0f, 42.0f)}, kHudText);
    bar.SetSprite(sprites.RoundedRect(5));
    bar.SetType(engine::ImageType::kSliced);
    // The bars lie over the button's face and must let presses through to it.
    bar.SetBlocksInput(false);
  }
}

}  // namespace

// The handler keeps a Ref and looks it up at each press, so a press does nothing once the Ref
// gives null.
void BindWithSound(engine::Button& button, GUIManager& gui, void (GUIManager::*operation)()) {
  engine::Ref<GUIManager> ref(gui);
  button.SetOnClick([ref, operation] {
    if (GUIManager* g = ref.Get()) {
      g->PlayButtonSound();
      (g->*operation)();
    }
  });
}

GameObject& BuildPausePanel(World& w, GameObject& hudGroup, GUIManager& gui) {
  PauseButton(w, hudGroup, gui);
  engine::SpriteLibrary& sprites = w.System<engine::CanvasSystem>().Sprites();

  engine::UiImage& dim =
      engine::ui::CreateImage(w, hudGroup, "Pause Panel", {}, Vec4(0.0f, 0.0f, 0.0f, 0.55f));
  dim.Object().GetComponent<engine::UiRect>()->StretchToParent();
  GameObject& panel = dim.Object();

  engine::UiImage& box =
      engine::ui::CreateImage(w, panel, "Box", {Vec2(0.5f), Vec2(0.5f), Vec2(0.0f), Vec2(640.0f, 704.0f)},
                              Vec4(0.14f, 0.07f, 0.05f, 0.96f));
  box.SetSprite(sprites.RoundedRect(28));
  box.SetType(engine::ImageType::kSliced);
  GameObject& inside = box.Object();
  HudLocalisedLabel(w, inside, "Title", "paused",
            {Vec2(0.5f, 1.0f), Vec2(0.5f, 1.0f), Vec2(0.0f, -24.0f), Vec2(600.0f, 70.0f)}, 56.0f)
      .SetColor(kHudGold);
  // The music and sound switches, each under its name, and under each its volume.
  GameObject& switches = engine::ui::CreateElement(
      w, inside, "Switches", {Vec2(0.5f, 1.0f), Vec2(0.5f, 1.0f), Vec2(0.0f, -110.0f), Vec2(560.0f, 150.0f)});
  GameObject& volumes = engine::ui::CreateElement(
      w, inside, "Volumes", {Vec2(0.5f, 1.0f), Vec2(0.5f, 1.0f), Vec2(0.0f, -268.0f), Vec2(560.0f, 100.0f)});
  HudLocalisedLabel(w, volumes, "Music Volume Label", "music_volume",
                    {Vec2(0.25f, 1.0f), Vec2(0.5f, 1.0f), Vec2(0.0f), Vec2(260.0f, 40.0f)}, 28.0f);
  HudLocalisedLabel(w, volumes, "Sound Volume Label", "sound_volume",
                    {Vec2(0.75f, 1.0f), Vec2(0.5f, 1.0f), Vec2(0.0f), Vec2(260.0f, 40.0f)}, 28.0f);
  CreateVolumeControl(w, volumes, VolumeControl::Channel::kMusic,
                      {Vec2(0.25f, 0.0f), Vec2(0.5f, 0.0f), Vec2(0.0f), Vec2(260.0f, 56.0f)});
  CreateVolumeControl(w, volumes, VolumeControl::Channel::kSound,
                      {Vec2(0.75f, 0.0f), Vec2(0.5f, 0.0f), Vec2(0.0f), Vec2(260.0f, 56.0f)});
  HudLocalisedLabel(w, switches, "Music", "music",
            {Vec2(0.25f, 1.0f), Vec2(0.5f, 1.0f), Vec2(0.0f), Vec2(260.0f, 50.0f)}, 36.0f);
  HudLocalisedLabel(w, switches, "Sound", "sound",
            {Vec2(0.75f, 1.0f), Vec2(0.5f, 1.0f), Vec2(0.0f), Vec2(260.0f, 50.0f)}, 36.0f);
  CreateSoundSwitch(w, switches, SoundSwitch::kMusic,
                    {Vec2(0.25f, 0.0f), Vec2(0.5f, 0.0f), Vec2(0.0f), kSoundSwitchSize});
  CreateSoundSwitch(w, switches, SoundSwitch::kSound,
                    {Vec2(0.75f, 0.0f), Vec2(0.5f, 0.0f), Vec2(0.0f), kSoundSwitchSize});
  ControlsWindow& controls = BuildControlsWindow(w, panel, inside);
  CreateControlsButton(w, inside, {Vec2(0.5f, 1.0f), Vec2(0.5f, 1.0f), Vec2(0.0f, -376.0f), Vec2(320.0f, 60.0f)},
                       controls);
  // Between the Controls button and the question: why the panel opened by itself, when it did.
  engine::Label& away = HudLocalisedLabel(w, inside, "Focus Pause", "paused_away",
                                          {Vec2(0.5f, 0.0f), Vec2(0.5f, 0.0f), Vec2(0.0f, 198.0f), Vec2(600.0f, 60.0f)},
                                          30.0f);
  away.SetColor(kHudGold);
  FitLabel(away, 16.0f, true);
  gui.focusPauseLine = &away.Object();
  away.Object().SetActive(false);
  HudLocalisedLabel(w, inside, "Question", "leave_match",
            {Vec2(0.5f, 0.0f), Vec2(0.5f, 0.0f), Vec2(0.0f, 132.0f), Vec2(600.0f, 60.0f)}, 40.0f);
  BindWithSound(PanelButton(w, inside, "Yes", "yes", -135.0f, Vec4(0.75f, 0.22f, 0.12f, 1.0f)), gui,
                &GUIManager::OnPauseMenuYesPressed);
  BindWithSound(PanelButton(w, inside, "No", "no", 135.0f, Vec4(0.3f, 0.55f, 0.25f, 1.0f)), gui,
                &GUIManager::OnPauseMenuNoPressed);

  gui.pausePanel = &panel;
  panel.SetActive(false);
  return panel;
}

}  // namespace content
