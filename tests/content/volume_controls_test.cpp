// The music and effect volume controls: a press on - or + moves the stored volume one step within
// 0..100 and sets the mixer's gain with it, the keyboard's focus and Enter reach the controls of the
// menu's settings panel, and what a press stored is what the next start reads.

#include "content/volume_controls.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/character_content.h"
#include "content/main_menu_scene.h"
#include "content/master_scene.h"
#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/platform/platform.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_factory.h"
#include "engine/ui/ui_rect.h"
#include "front_end/menu/ui_manager.h"
#include "front_end/records/desktop_settings.h"
#include "front_end/records/save_load_manager.h"
#include "match/match_vocabulary.h"
#include "tests/platform/temp_dir.h"

namespace {

using engine::Vec2;
using Channel = VolumeControl::Channel;

class VolumeControls : public ::testing::Test {
 protected:
  void SetUp() override { Start(); }
  // A fresh headless world on `data`, its screen full HD.
  void NewWorld() {
    world.reset();
    world = std::make_unique<engine::World>(6);
    engine::PlatformConfig config;
    config.headless = true;
    config.dataDir = data.Path();
    world->AddSystem(std::make_unique<engine::Platform>(*world, config));
    world->System<engine::Screen>().SetSize(Vec2(1920.0f, 1080.0f));
  }
  // A world on `data` with the start-up object (which reads the stored desktop settings).
  void Start() {
    NewWorld();
    content::CreateStartUpObject(*world, 0);
  }
  VolumeControl& Control(Channel channel, float y = 0.0f) {
    engine::Canvas& canvas = engine::ui::CreateCanvas(*world, "Canvas");
    VolumeControl& control = content::CreateVolumeControl(
        *world, canvas.Object(), channel, {Vec2(0.5f), Vec2(0.5f), Vec2(0.0f, y), Vec2(340.0f, 64.0f)});
    Frames(1);
    return control;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world->RunFrame(1.0f / 60.0f);
  }
  // A mouse press and release on the centre of `button`, each in a frame of its own.
  void Click(const engine::Button& button) {
    Vec2 corners[4];
    engine::UiRect::Of(button.Object()).ScreenCorners(corners);
    const Vec2 centre = (corners[0] + corners[2]) * 0.5f;
    engine::InputSystem& input = world->System<engine::InputSystem>();
    input.InjectPointerDown(engine::InputSystem::kMouseTouchId, centre);
    Frames(1);
    input.InjectPointerUp(engine::InputSystem::kMouseTouchId, centre);
    Frames(1);
  }
  void Key(engine::Key key) {
    engine::InputSystem& input = world->System<engine::InputSystem>();
    input.InjectKey(key, true);
    Frames(1);
    input.InjectKey(key, false);
    Frames(1);
  }
  DesktopSettings& Stored() { return SaveLoadManager::instance->desktopSettings; }
  float Gain(engine::AudioGroup group) { return world->System<engine::AudioSystem>().GroupGain(group); }

  test::TempDir data;
  std::unique_ptr<engine::World> world;
};

TEST_F(VolumeControls, EachPressStepsTheVolumeAndTheGainWithinZeroToHundred) {
  struct Case {
    const char* what;
    Channel channel;
    int32_t start;
    std::vector<int> presses;  // -1 for -, +1 for +
    int32_t volume;
  };
  const Case cases[] = {
      {"music down three", Channel::kMusic, 100, {-1, -1, -1}, 70},
      {"music up at the top", Channel::kMusic, 100, {1}, 100},
      {"music down and up", Channel::kMusic, 50, {-1, 1, 1}, 60},
      {"effects down at the bottom", Channel::kSound, 10, {-1, -1}, 0},
      {"effects up from nothing", Channel::kSound, 0, {1, 1}, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start();  // on the data the case before left
    Stored().musicVolume = Stored().soundVolume = 100;
    const bool music = c.channel == Channel::kMusic;
    (music ? Stored().musicVolume : Stored().soundVolume) = c.start;
    VolumeControl& control = Control(c.channel);
    EXPECT_EQ(control.valueText->Text(), std::to_string(c.start) + " %");
    for (const int press : c.presses) Click(press < 0 ? *control.lower : *control.raise);
    EXPECT_EQ(music ? Stored().musicVolume : Stored().soundVolume, c.volume);
    EXPECT_EQ(music ? Stored().soundVolume : Stored().musicVolume, 100) << "the other volume moved";
    const engine::AudioGroup group = music ? engine::AudioGroup::kMusic : engine::AudioGroup::kEffects;
    EXPECT_FLOAT_EQ(Gain(group), DesktopSettings::Gain(c.volume));
    EXPECT_EQ(control.valueText->Text(), std::to_string(c.volume) + " %");
  }
}

// What the presses stored is read by the next start, on the same data, and shown by its controls.
TEST_F(VolumeControls, ThePressedVolumesSurviveARestart) {
  VolumeControl& music = Control(Channel::kMusic, 100.0f);
  VolumeControl& sounds = Control(Channel::kSound, -100.0f);
  for (int i = 0; i < 3; ++i) Click(*music.lower);
  Click(*sounds.lower);

  Start();
  EXPECT_EQ(Stored().musicVolume, 70);
  EXPECT_EQ(Stored().soundVolume, 90);
  EXPECT_FLOAT_EQ(Gain(engine::AudioGroup::kMusic), 0.7f);
  EXPECT_FLOAT_EQ(Gain(engine::AudioGroup::kEffects), 0.9f);
  EXPECT_EQ(Control(Channel::kMusic).valueText->Text(), "70 %");
}

// In the menu's settings panel the arrows move the keyboard's focus from the switches onto the
// volume buttons and Enter presses them.
TEST_F(VolumeControls, TheSettingsPanelsControlsTakeTheKeyboard) {
  NewWorld();
  world->AddSystem(std::make_unique<content::CharacterContent>(*world));
  content::RegisterMasterScene(*world);
  content::RegisterMainMenuScene(*world);
  ASSERT_TRUE(world->LoadScene(SceneNames::kMaster));
  for (int frame = 0; frame < 600 && !(UIManager::instance && UIManager::instance->isLoaded); ++frame)
    Frames(1);
  ASSERT_TRUE(UIManager::instance && UIManager::instance->isLoaded);
  UIManager& ui = *UIManager::instance;
  ui.OpenSettingsMenu();
  Frames(2);
  engine::GameObject* row = ui.settingsMenu->FindInHierarchy("Music Volume");
  ASSERT_NE(row, nullptr);
  VolumeControl& music = *row->GetComponent<VolumeControl>();
  engine::GameObject* musicSwitch = ui.settingsMenu->FindInHierarchy("Music Switch");
  ASSERT_NE(musicSwitch, nullptr);

  engine::CanvasSystem& canvases = world->System<engine::CanvasSystem>();
  canvases.SetFocus(musicSwitch->GetComponentInChildren<engine::Button>(), true);
  Key(engine::Key::kDown);
  ASSERT_NE(canvases.Focused(), nullptr);
  EXPECT_TRUE(canvases.Focused()->Object().IsChildOf(*row)) << canvases.Focused()->Object().Name();
  // Onto the - button whichever of the two the focus came down to.
  if (canvases.Focused() == music.raise.Get()) Key(engine::Key::kLeft);
  ASSERT_EQ(canvases.Focused(), music.lower.Get());
  Key(engine::Key::kReturn);
  Key(engine::Key::kReturn);
  EXPECT_EQ(Stored().musicVolume, 80);
  Key(engine::Key::kRight);
  ASSERT_EQ(canvases.Focused(), music.raise.Get());
  Key(engine::Key::kReturn);
  EXPECT_EQ(Stored().musicVolume, 90);
  EXPECT_EQ(Stored().soundVolume, 100);
  EXPECT_FLOAT_EQ(Gain(engine::AudioGroup::kMusic), 0.9f);
  EXPECT_EQ(music.valueText->Text(), "90 %");
}

}  // namespace
