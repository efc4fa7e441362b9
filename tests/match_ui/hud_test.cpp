// The match HUD's experience bar through level-ups, and the pause panel with its keys and gamepad
// controls over a running match.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/pause_panel.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/input/input_action_system.h"
#include "engine/input/input_system.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/label.h"
#include "engine/ui/opacity_group.h"
#include "engine/ui/ui_image.h"
#include "match_ui/gui_manager.h"
#include "match_ui/hud_controls.h"
#include "match_ui/joystick.h"
#include "tests/match_ui/talent_fixture.h"

namespace {

struct BarCase {
  const char* what;
  float startFill;
  std::vector<int32_t> levels;  // UpdateXpBarLevel calls, counted from 1
  float endFill;
  std::vector<float> labelTimes;  // when the label counts up, seconds after the gain
  float settleTime;               // when the trailing fill arrives
};

TEST(ExperienceBar, TheTrailingFillGlidesThroughEveryLevelCrossedInAboutOneSecond) {
  const BarCase cases[] = {
      {"half a level, then into the next", 0.5f, {2}, 0.25f, {0.667f}, 1.0f},
      {"two levels in one gain", 0.5f, {2, 3}, 0.5f, {0.25f, 0.75f}, 1.0f},
      {"a gain within the level", 0.2f, {}, 0.6f, {}, 1.0f},
  };
  for (const BarCase& c : cases) {
    SCOPED_TRACE(c.what);
    engine::World world(1);
    engine::GameObject& hud = world.CreateObject("HUD");
    GUIManager& gui = hud.AddComponent<GUIManager>();
    gui.xpFill = &world.CreateObject("Fill", &hud).AddComponent<engine::UiImage>();
    gui.xpDelayedFill = &world.CreateObject("Delayed", &hud).AddComponent<engine::UiImage>();
    gui.levelText = &world.CreateObject("Level", &hud).AddComponent<engine::Label>();
    gui.xpFill->SetFillAmount(0.0f);
    gui.xpDelayedFill->SetFillAmount(0.0f);
    gui.UpdateXpBarXP(c.startFill * 100.0f, 100.0f);
    for (int i = 0; i < 90; ++i) world.RunFrame(1.0f / 60.0f);
    ASSERT_FLOAT_EQ(gui.xpFill->FillAmount(), c.startFill);
    ASSERT_FLOAT_EQ(gui.xpDelayedFill->FillAmount(), c.startFill);

    for (int32_t level : c.levels) gui.UpdateXpBarLevel(level);
    gui.UpdateXpBarXP(c.endFill * 100.0f, 100.0f);
    EXPECT_FLOAT_EQ(gui.xpFill->FillAmount(), c.levels.empty() ? c.endFill : 1.0f)
        << "the leading fill jumps";

    std::vector<float> labelTimes;
    std::vector<std::string> labels;
    float settled = -1.0f;
    for (int frame = 1; frame <= 120; ++frame) {
      const std::string before = gui.levelText->Text();
      world.RunFrame(1.0f / 60.0f);
      const float t = static_cast<float>(frame) / 60.0f;
      if (gui.levelText->Text() != before) {
        labelTimes.push_back(t);
        labels.push_back(gui.levelText->Text());
        // Full until the last level is reached, then the remainder.
        const bool last = labels.size() == c.levels.size();
        EXPECT_FLOAT_EQ(gui.xpFill->FillAmount(), last ? c.endFill : 1.0f) << labels.back();
      }
      if (settled < 0.0f && gui.xpDelayedFill->FillAmount() == c.endFill && labels.size() == c.levels.size())
        settled = t;
    }
    ASSERT_EQ(labelTimes.size(), c.levels.size());
    for (size_t i = 0; i < c.levels.size(); ++i) {
      EXPECT_EQ(labels[i], "LVL " + std::to_string(c.levels[i]));
      // The label counts up in the frame after the trailing fill reached the end.
      EXPECT_NEAR(labelTimes[i], c.labelTimes[i], 2.5f / 60.0f) << labels[i];
    }
    EXPECT_NEAR(settled, c.settleTime, 3.5f / 60.0f);
    EXPECT_EQ(gui.currentLevel, c.levels.empty() ? 1 : c.levels.back());
  }
}

class PauseArena : public test::TalentArena {
 protected:
  void SetUp() override {
    TalentArena::SetUp();
    panel = &content::BuildPausePanel(*world, *hud, *gui);
    SaveLoadManager::instance->settingsSaveData.musicOn = false;
    SaveLoadManager::instance->SaveSettingsData();
    fade = &world->CreateObject("Fade").AddComponent<engine::OpacityGroup>();
    Match().canvasGroup = fade;
    controls = &hud->AddComponent<HudControls>();
    controls->talentPanel = hud->FindChild("Talent Panel");
    world->CreateObject("Joystick").AddComponent<Joystick>();
    Frames(1);
  }
  void Key(engine::Key key) {
    world->System<engine::InputSystem>().InjectKey(key, true);
    Frames(1);
    world->System<engine::InputSystem>().InjectKey(key, false);
    Frames(1);
  }
  void Pad(engine::GamepadControl button) {
    engine::GamepadState& pad = world->System<engine::InputActionSystem>().VirtualGamepad();
    pad.SetButton(button, true);
    Frames(1);
    pad.Clear();
    Frames(1);
  }
  engine::Button* Focused() {
    return dynamic_cast<engine::Button*>(world->System<engine::CanvasSystem>().Focused());
  }
  // Whether the settings record in the store holds `musicOn`.
  bool StoredMusicOn() {
    SaveLoadManager& save = *SaveLoadManager::instance;
    const bool live = save.settingsSaveData.musicOn;
    save.LoadSettingsData();
    const bool stored = save.settingsSaveData.musicOn;
    save.settingsSaveData.musicOn = live;
    return stored;
  }

  engine::GameObject* panel = nullptr;
  engine::OpacityGroup* fade = nullptr;
  HudControls* controls = nullptr;
};

}  // namespace

// Play again with the pause panel still open from before the death: the new life starts with
// the panel closed and its switch change saved.
TEST_F(PauseArena, PlayingAgainClosesAPausePanelLeftOpen) {
  gui->OnPausePressed();
  SaveLoadManager::instance->settingsSaveData.musicOn = true;
  gui->isSettingsChanged = true;
  gui->RestartGame();
  EXPECT_FALSE(gui->IsPauseOpen());
  EXPECT_TRUE(StoredMusicOn());
}

// A switch changed on the pause panel, and the match left through the game-over screen's menu
// button (the player died with the panel open): the change is saved on the way out.
TEST_F(PauseArena, TheGameOverMenuButtonSavesASwitchChangedOnThePausePanel) {
  ASSERT_FALSE(StoredMusicOn());
  gui->OnPausePressed();
  SaveLoadManager::instance->settingsSaveData.musicOn = true;
  gui->isSettingsChanged = true;  // what pressing a switch does
  gui->OnMenuPressed();
  EXPECT_TRUE(StoredMusicOn());
  EXPECT_FALSE(gui->isSettingsChanged);
}

TEST_F(PauseArena, ThePanelLeavesTheMatchRunningAndSavesTheSettingsOnlyWhenASwitchChangedThem) {
  struct Case {
    const char* what;
    bool leave;
    bool changed;
  } const cases[] = {{"stay", false, false},
                     {"stay after a switch", false, true},
                     {"leave", true, false},
                     {"leave after a switch", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_FALSE(StoredMusicOn());
    fade->SetOpacity(1.0f);
    gui->OnPausePressed();
    EXPECT_TRUE(gui->IsPauseOpen());
    const double before = world->GetClock().NowPrecise();
    const size_t bots = Characters().size();
    Seconds(0.5f);
    EXPECT_GT(world->GetClock().NowPrecise(), before + 0.49) << "the match runs on behind the panel";
    EXPECT_EQ(Characters().size(), bots);

    SaveLoadManager::instance->settingsSaveData.musicOn = true;
    gui->isSettingsChanged = c.changed;
    if (c.leave) {
      gui->OnPauseMenuYesPressed();
    } else {
      gui->OnPauseMenuNoPressed();
    }
    EXPECT_FALSE(gui->IsPauseOpen());
    EXPECT_FALSE(gui->isSettingsChanged);
    EXPECT_EQ(StoredMusicOn(), c.changed);
    EXPECT_FLOAT_EQ(fade->Opacity(), c.leave ? 0.0f : 1.0f);
    EXPECT_FALSE(Match().isGameOver) << "leaving is no game over: the life earns nothing";
    // Back to a record with music off in the store for the next case.
    SaveLoadManager::instance->settingsSaveData.musicOn = false;
    SaveLoadManager::instance->SaveSettingsData();
  }
}

TEST_F(PauseArena, EscapeAndStartToggleThePanelWhoseButtonsTheDpadAndSouthReach) {
  Key(engine::Key::kEscape);
  EXPECT_TRUE(gui->IsPauseOpen());
  Key(engine::Key::kEscape);
  EXPECT_FALSE(gui->IsPauseOpen());
  Pad(engine::GamepadControl::kStart);
  ASSERT_TRUE(gui->IsPauseOpen());

  // The first d-pad press shows the focus on the first control, the music switch's knob; the
  // d-pad walks the sound switch, its volume row, "No" and "Yes", and South presses what it rests on.
  auto at = [&] {
    engine::Button* b = Focused();
    if (!b) return std::string("nothing");
    return b->Object().Parent()->Name() + "/" + b->Object().Name();
  };
  Pad(engine::GamepadControl::kDpadDown);
  EXPECT_EQ(at(), "Music Switch/Track");
  EXPECT_TRUE(Focused()->HasFocus());
  Pad(engine::GamepadControl::kDpadRight);
  EXPECT_EQ(at(), "Sound Switch/Track");
  const bool soundOn = SaveLoadManager::instance->settingsSaveData.soundOn;
  gui->isSettingsChanged = false;
  Pad(engine::GamepadControl::kButtonSouth);
  EXPECT_NE(SaveLoadManager::instance->settingsSaveData.soundOn, soundOn) << "South flipped the switch";
  EXPECT_TRUE(gui->isSettingsChanged);
  // Under the switch its volume row, whose buttons South presses as well.
  Pad(engine::GamepadControl::kDpadDown);
  EXPECT_EQ(at(), "Sound Volume/Lower");
  Pad(engine::GamepadControl::kButtonSouth);
  EXPECT_EQ(SaveLoadManager::instance->desktopSettings.soundVolume, 90);
  Pad(engine::GamepadControl::kDpadRight);
  EXPECT_EQ(at(), "Sound Volume/Raise");
  Pad(engine::GamepadControl::kButtonSouth);
  EXPECT_EQ(SaveLoadManager::instance->desktopSettings.soundVolume, 100);
  Pad(engine::GamepadControl::kDpadDown);
  EXPECT_EQ(at(), "Box/No");
  Pad(engine::GamepadControl::kDpadLeft);
  EXPECT_EQ(at(), "Box/Yes");
  Pad(engine::GamepadControl::kDpadRight);
  EXPECT_EQ(at(), "Box/No");

  // South presses "No" and takes no talent from under the panel.
  GainLevels(1);
  Pad(engine::GamepadControl::kButtonSouth);
  EXPECT_FALSE(gui->IsPauseOpen());
  EXPECT_EQ(TalentsTaken(), 0);
  EXPECT_EQ(player->talentsReady, 1);
  // With the panel closed, the keys and the gamepad pick again; North makes the picks at once.
  Pad(engine::GamepadControl::kButtonNorth);
  EXPECT_EQ(TalentsTaken(), 1);
  EXPECT_EQ(player->talentsReady, 0);
}

// The pause panel says it opened because the window was left only when it did: not when Escape,
// Start or its button opened it, and not when the window is left with it already open.
TEST_F(PauseArena, ThePanelSaysSoOnlyWhenTheWindowsFocusLossOpenedIt) {
  engine::InputSystem& input = world->System<engine::InputSystem>();
  ASSERT_TRUE(gui->focusPauseLine);
  const auto lineShown = [&] { return gui->IsPauseOpen() && gui->focusPauseLine->ActiveInHierarchy(); };
  const auto away = [&] {
    input.InjectFocus(false);
    Frames(1);
    input.InjectFocus(true);
    Frames(1);
  };
  const struct {
    const char* what;
    std::function<void()> open;
    bool said;
  } cases[] = {
      {"Escape", [&] { Key(engine::Key::kEscape); }, false},
      {"Start", [&] { Pad(engine::GamepadControl::kStart); }, false},
      {"the pause button", [&] { gui->OnPausePressed(); }, false},
      {"the window left", away, true},
      {"the window left with the panel open by Escape",
       [&] {
         Key(engine::Key::kEscape);
         away();
       },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.open();
    ASSERT_TRUE(gui->IsPauseOpen());
    EXPECT_EQ(lineShown(), c.said);
    Key(engine::Key::kEscape);
    ASSERT_FALSE(gui->IsPauseOpen());
  }
}

TEST_F(PauseArena, TheDpadReachesTheTalentCardsAndTheAutomaticPickWhileAPickIsPending) {
  Pad(engine::GamepadControl::kDpadRight);
  EXPECT_EQ(Focused(), nullptr) << "no panel in front";
  GainLevels(1);
  Frames(30);
  Pad(engine::GamepadControl::kDpadRight);
  ASSERT_NE(Focused(), nullptr);
  std::vector<std::string> reached{Focused()->Object().Name()};
  for (int i = 0; i < 3; ++i) {
    Pad(engine::GamepadControl::kDpadRight);
    reached.push_back(Focused()->Object().Name());
  }
  EXPECT_EQ(reached, (std::vector<std::string>{"Card 1", "Card 2", "Card 3", "Card 3"}));
  Pad(engine::GamepadControl::kDpadDown);
  EXPECT_EQ(Focused()->Object().Name(), "Auto Pick");
  // Enter presses what the focus is on, through the canvas.
  world->System<engine::CanvasSystem>().SetFocus(Focused(), true);
  Key(engine::Key::kReturn);
  EXPECT_EQ(TalentsTaken(), 1);
  EXPECT_EQ(PanelState(), "Picked4");
}
