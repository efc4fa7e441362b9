// The prompts on the talent panel's cards and automatic pick, and the cast's, in a small arena with
// the real panel: they name the keys, the pad's buttons or nothing as the device in use changes,
// and follow a binding changed at run time.

#include "match_ui/control_prompts.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/input/action_set.h"
#include "engine/input/control_path.h"
#include "engine/input/input_action_system.h"
#include "engine/input/input_system.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_rect.h"
#include "match_ui/hud_controls.h"
#include "match_ui/joystick.h"
#include "match_ui/player_controls.h"
#include "tests/match_ui/talent_fixture.h"

namespace {

using engine::ControlDevice;
using engine::GamepadControl;
using engine::InputSource;
using Control = ControlPrompts::Control;

class PromptArena : public test::TalentArena {
 protected:
  void SetUp() override {
    TalentArena::SetUp();
    controls = &hud->AddComponent<HudControls>();
    joystick = &world->CreateObject("Joystick").AddComponent<Joystick>();
    prompts = hud->FindChild("Talent Panel")->GetComponent<ControlPrompts>();
    ASSERT_NE(prompts, nullptr);
    ASSERT_EQ(prompts->prompts.size(), 4u);
    prompts->hudControls = controls;
    Frames(1);
  }
  // What each of the panel's prompts shows, in order: cards 1 to 3, then the automatic pick; "-"
  // for a prompt switched off.
  std::vector<std::string> Shown() const {
    std::vector<std::string> out;
    for (const ControlPrompts::Prompt& p : prompts->prompts) {
      out.push_back(p.badge->Object().ActiveSelf() ? p.label->Text() : "-");
    }
    return out;
  }
  // A pad button the match does not use, pressed for one frame.
  void UsePad() {
    engine::GamepadState& pad = world->System<engine::InputActionSystem>().VirtualGamepad();
    pad.SetButton(GamepadControl::kLeftShoulder, true);
    Frames(1);
    pad.Clear();
    Frames(1);
  }
  void UseKeyboard() {
    world->System<engine::InputSystem>().InjectKey(engine::Key::kF5, true);
    Frames(1);
    world->System<engine::InputSystem>().InjectKey(engine::Key::kF5, false);
    Frames(1);
  }
  // Points the first binding of `action` (of `map`) on `device` at `path`, as a rebinding would.
  static void Rebind(const engine::ActionMap& map, const char* action, ControlDevice device, const char* path) {
    for (const std::unique_ptr<engine::InputBinding>& binding : map.Bindings()) {
      if (binding->action->Name() != action || binding->control.device != device) continue;
      binding->path = path;
      binding->control = *engine::ParseControlPath(path);
      return;
    }
    ADD_FAILURE() << action << " has no binding on that device";
  }

  HudControls* controls = nullptr;
  Joystick* joystick = nullptr;
  ControlPrompts* prompts = nullptr;
};

}  // namespace

TEST_F(PromptArena, ThePromptsNameTheKeysThePadsButtonsOrNothingForTheDeviceInUse) {
  using Names = std::vector<std::string>;
  EXPECT_EQ(Shown(), (Names{"1", "2", "3", "4"})) << "the keyboard, before anything is used";
  EXPECT_EQ(prompts->Text(Control::kFireball, InputSource::kKeyboardMouse), "Space");

  UsePad();
  EXPECT_EQ(Shown(), (Names{"X", "A", "B", "Y"}));
  EXPECT_EQ(prompts->Text(Control::kFireball, InputSource::kGamepad), "RT");

  world->System<engine::InputSystem>().InjectPointerDown(4, engine::Vec2(1200.0f, 400.0f));
  Frames(1);
  EXPECT_EQ(Shown(), (Names{"-", "-", "-", "-"})) << "a touch presses the buttons themselves";
  EXPECT_EQ(prompts->Text(Control::kFireball, InputSource::kTouch), "");
  world->System<engine::InputSystem>().InjectPointerUp(4, engine::Vec2(1200.0f, 400.0f));

  UseKeyboard();
  EXPECT_EQ(Shown(), (Names{"1", "2", "3", "4"}));
}

TEST_F(PromptArena, ThePromptsFollowARebindingOfTheActionSets) {
  using Names = std::vector<std::string>;
  UsePad();
  const engine::ActionMap& player = joystick->playerControls->Default();
  const engine::ActionMap& hudMap = controls->Actions()->FindMap("Hud");
  Rebind(player, "Talent1", ControlDevice::kGamepad, "<Gamepad>/leftShoulder");
  Rebind(player, "Fireball", ControlDevice::kGamepad, "<Gamepad>/rightShoulder");
  Rebind(hudMap, "AutoPick", ControlDevice::kGamepad, "<Gamepad>/dpad/up");
  Frames(1);
  EXPECT_EQ(Shown(), (Names{"LB", "A", "B", "D-pad Up"}));
  EXPECT_EQ(prompts->Text(Control::kFireball, InputSource::kGamepad), "RB");

  Rebind(hudMap, "AutoPick", ControlDevice::kKeyboard, "<Keyboard>/q");
  UseKeyboard();
  EXPECT_EQ(Shown(), (Names{"1", "2", "3", "Q"}));

  // A longer name widens its badge, up to its widest, and then shrinks.
  const ControlPrompts::Prompt& autoPick = prompts->prompts.back();
  const float narrow = autoPick.badge->Size().x;
  EXPECT_FLOAT_EQ(narrow, autoPick.minWidth);
  Rebind(hudMap, "AutoPick", ControlDevice::kKeyboard, "<Keyboard>/numpadEnter");
  Frames(1);
  EXPECT_EQ(autoPick.label->Text(), "Keypad Enter");
  EXPECT_GT(autoPick.badge->Size().x, narrow);
  EXPECT_LE(autoPick.badge->Size().x, autoPick.maxWidth);
  EXPECT_LE(autoPick.label->PreferredSize().x, autoPick.maxWidth - autoPick.padding + 0.5f);
}

// Where nothing draws the canvas the prompts keep what they showed; once it is drawn they catch up.
TEST_F(PromptArena, ThePromptsWaitWhileTheCanvasIsNotDrawn) {
  using Names = std::vector<std::string>;
  ASSERT_EQ(Shown(), (Names{"1", "2", "3", "4"}));
  world->System<engine::CanvasSystem>().SetBuildsGeometry(false);
  UsePad();
  EXPECT_EQ(Shown(), (Names{"1", "2", "3", "4"}));
  world->System<engine::CanvasSystem>().SetBuildsGeometry(true);
  Frames(1);
  EXPECT_EQ(Shown(), (Names{"X", "A", "B", "Y"}));
}
