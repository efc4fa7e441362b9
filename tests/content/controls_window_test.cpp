// The Controls window in a real match, reached from the pause panel: a key or a pad control
// chosen at its prompt is stored, drives the action at once and after a restart, a control that
// another row uses is refused, Escape and the pad's Back cancel the prompt, and the reset puts the
// descriptions' defaults back. Input goes in through the input systems, as a player's would.

#include "match_ui/controls_window.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "content/match_scene.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/input/action_set.h"
#include "engine/input/input_action_system.h"
#include "engine/input/input_system.h"
#include "engine/platform/platform.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "front_end/records/desktop_settings.h"
#include "front_end/records/save_load_manager.h"
#include "match/player_manager.h"
#include "match_ui/gui_manager.h"
#include "match_ui/joystick.h"
#include "match_ui/player_controls.h"
#include "tests/platform/temp_dir.h"

namespace {

using engine::ControlDevice;
using engine::GamepadControl;
using engine::Key;

constexpr float kFrame = 1.0f / 60.0f;
constexpr size_t kMoveUp = 1, kFireball = 5, kTalent1 = 6, kTalent2 = 7, kPause = 10;

class ControlsWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { Start(); }
  // A match on `data`, through the start-up object that reads the stored settings.
  void Start() {
    world.reset();
    world = std::make_unique<engine::World>(8);
    engine::PlatformConfig config;
    config.headless = true;
    config.dataDir = data.Path();
    world->AddSystem(std::make_unique<engine::Platform>(*world, config));
    content::RegisterMatchScenes(*world);
    content::LoadMatch(*world, 0);
    Frames(150);
    ASSERT_NE(PlayerManager::instance.Get(), nullptr);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world->RunFrame(kFrame);
  }
  // The pause panel, then its Controls button.
  ControlsWindow& OpenWindow() {
    GUIManager::instance->OnPausePressed();
    Frames(1);
    engine::GameObject* button = GUIManager::instance->pausePanel->FindInHierarchy("Controls");
    EXPECT_NE(button, nullptr);
    if (button) button->GetComponent<engine::Button>()->Click();
    Frames(1);
    EXPECT_TRUE(ControlsWindow::instance && ControlsWindow::instance->IsOpen());
    return *ControlsWindow::instance;
  }
  void Tap(Key key) {
    Input().InjectKey(key, true);
    Frames(1);
    Input().InjectKey(key, false);
    Frames(1);
  }
  void Press(GamepadControl button) {
    Pad().SetButton(button, true);
    Frames(1);
    Pad().SetButton(button, false);
    Frames(1);
  }
  // Chooses a cell through its button, as a press does, and lets the prompt see it let go.
  void Choose(ControlsWindow& window, size_t row, ControlDevice device) {
    const ControlsWindow::Cell& cell =
        device == ControlDevice::kKeyboard ? window.rows[row].keyboard : window.rows[row].gamepad;
    ASSERT_TRUE(cell.button);
    cell.button->Click();
    Frames(2);
    ASSERT_TRUE(window.IsPrompting());
  }
  // Whether `key` makes the player's character cast now.
  bool Casts(Key key) {
    PlayerManager& player = *PlayerManager::instance;
    for (int i = 0; i < 600 && (player.isSpawning || !player.IsFireballReady()); ++i) Frames(1);
    EXPECT_TRUE(!player.isSpawning && !player.isDead && player.IsFireballReady());
    const float before = player.lastShootTime;
    Tap(key);
    return player.lastShootTime != before;
  }
  engine::InputSystem& Input() { return world->System<engine::InputSystem>(); }
  engine::GamepadState& Pad() { return world->System<engine::InputActionSystem>().VirtualGamepad(); }
  DesktopSettings& Stored() { return SaveLoadManager::instance->desktopSettings; }

  test::TempDir data;
  std::unique_ptr<engine::World> world;
};

}  // namespace

TEST_F(ControlsWindowTest, AKeyChosenAtThePromptCastsAtOnceAndAfterARestart) {
  ControlsWindow& window = OpenWindow();
  EXPECT_EQ(window.rows[kFireball].keyboard.text->Text(), "Space");
  EXPECT_EQ(window.rows[kFireball].gamepad.text->Text(), "RT");
  Choose(window, kFireball, ControlDevice::kKeyboard);
  EXPECT_EQ(window.MessageText(), "Press a key (Esc cancels)");
  Tap(Key::kF);
  EXPECT_FALSE(window.IsPrompting());
  EXPECT_EQ(window.rows[kFireball].keyboard.text->Text(), "F");
  EXPECT_EQ(Stored().keyboardControls, (std::map<std::string, std::string>{{"Fireball", "<Keyboard>/f"}}));
  EXPECT_EQ(
      Joystick::instance->keyboardControls->FindAction("Fireball").ControlName(ControlDevice::kKeyboard),
      "F");

  GUIManager::instance->OnPauseMenuNoPressed();
  window.Close();
  Frames(1);
  EXPECT_TRUE(Casts(Key::kF));
  EXPECT_FALSE(Casts(Key::kSpace));

  Start();
  EXPECT_EQ(Stored().keyboardControls.at("Fireball"), "<Keyboard>/f");
  EXPECT_TRUE(Casts(Key::kF));
  EXPECT_FALSE(Casts(Key::kSpace));
}

TEST_F(ControlsWindowTest, AControlAnotherRowUsesIsRefusedAndNothingChanges) {
  ControlsWindow& window = OpenWindow();
  struct Case {
    const char* what;
    size_t row;
    ControlDevice device;
    Key key;
    GamepadControl button;
    const char* message;
  };
  const Case cases[] = {
      {"W moves up", kFireball, ControlDevice::kKeyboard, Key::kW, {}, "W is already used by Move up"},
      {"the arrow is Move up's second key",
       kFireball,
       ControlDevice::kKeyboard,
       Key::kUp,
       {},
       "Up Arrow is already used by Move up"},
      {"4 picks for me", kMoveUp, ControlDevice::kKeyboard, Key::k4, {}, "4 is already used by Auto pick"},
      {"South takes the second talent", kTalent1, ControlDevice::kGamepad, Key::kUnknown,
       GamepadControl::kButtonSouth, "A is already used by Talent 2"},
      {"Start pauses", kTalent2, ControlDevice::kGamepad, Key::kUnknown, GamepadControl::kStart,
       "Start is already used by Pause"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Choose(window, c.row, c.device);
    if (c.device == ControlDevice::kKeyboard) {
      Tap(c.key);
    } else {
      Press(c.button);
    }
    EXPECT_FALSE(window.IsPrompting());
    EXPECT_EQ(window.MessageText(), c.message);
    EXPECT_TRUE(Stored().keyboardControls.empty());
    EXPECT_TRUE(Stored().gamepadControls.empty());
    EXPECT_TRUE(window.IsOpen());
  }
  EXPECT_TRUE(GUIManager::instance->IsPauseOpen()) << "Start reached the pause panel from the prompt";
}

TEST_F(ControlsWindowTest, EscapeAndThePadsBackCancelThePromptThenCloseTheWindow) {
  ControlsWindow& window = OpenWindow();
  Choose(window, kPause, ControlDevice::kKeyboard);
  EXPECT_EQ(window.rows[kPause].keyboard.text->Text(), "...");
  Tap(Key::kEscape);
  EXPECT_FALSE(window.IsPrompting());
  EXPECT_TRUE(window.IsOpen()) << "the Escape that cancels the prompt closes nothing";
  EXPECT_TRUE(GUIManager::instance->IsPauseOpen());
  EXPECT_EQ(window.rows[kPause].keyboard.text->Text(), "Esc");

  Choose(window, kTalent1, ControlDevice::kGamepad);
  Press(GamepadControl::kSelect);
  EXPECT_FALSE(window.IsPrompting());
  EXPECT_TRUE(window.IsOpen());
  EXPECT_EQ(window.rows[kTalent1].gamepad.text->Text(), "X");

  // The same cell chosen again cancels too, for the mouse.
  Choose(window, kTalent1, ControlDevice::kGamepad);
  window.rows[kTalent1].gamepad.button->Click();
  EXPECT_FALSE(window.IsPrompting());
  EXPECT_TRUE(Stored().gamepadControls.empty());

  Tap(Key::kEscape);
  EXPECT_FALSE(window.IsOpen());
  EXPECT_TRUE(GUIManager::instance->IsPauseOpen()) << "closing the window leaves the pause panel open";
  EXPECT_TRUE(GUIManager::instance->pausePanel->FindChild("Box")->ActiveSelf());
}

TEST_F(ControlsWindowTest, ThePadsStickAndButtonsRebindAndTheResetPutsTheDefaultsBack) {
  ControlsWindow& window = OpenWindow();
  Choose(window, 0, ControlDevice::kGamepad);  // Move: a stick or the d-pad
  EXPECT_EQ(window.MessageText(), "Move a stick or press the d-pad (Back cancels)");
  Press(GamepadControl::kButtonNorth);  // a button is no answer for the stick
  EXPECT_TRUE(window.IsPrompting());
  Pad().rightStick = engine::Vec2(1.0f, 0.0f);
  Frames(1);
  Pad().rightStick = engine::Vec2(0.0f);
  Frames(1);
  EXPECT_EQ(window.rows[0].gamepad.text->Text(), "Right Stick");
  Choose(window, kFireball, ControlDevice::kGamepad);
  Press(GamepadControl::kRightShoulder);
  EXPECT_EQ(Stored().gamepadControls,
            (std::map<std::string, std::string>{{"Fireball", "<Gamepad>/rightShoulder"},
                                                {"Move", "<Gamepad>/rightStick"}}));

  // The right stick steers the character now.
  GUIManager::instance->OnPauseMenuNoPressed();
  window.Close();
  Pad().rightStick = engine::Vec2(1.0f, 0.0f);
  Frames(2);
  EXPECT_EQ(Joystick::instance->movementVector, engine::Vec2(-1.0f, 0.0f));
  Pad().rightStick = engine::Vec2(0.0f);
  Frames(2);

  OpenWindow();
  window.resetButton->Click();
  Frames(1);
  EXPECT_TRUE(Stored().gamepadControls.empty());
  EXPECT_EQ(window.rows[kFireball].gamepad.text->Text(), "RT");
  EXPECT_EQ(window.rows[0].gamepad.text->Text(), "Left Stick");
  EXPECT_EQ(Joystick::instance->playerControls->Default().Fireball().ControlName(ControlDevice::kGamepad),
            "RT");
  Start();
  EXPECT_TRUE(Stored().gamepadControls.empty());
}
