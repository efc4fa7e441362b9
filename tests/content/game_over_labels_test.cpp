// Every text of the game-over screen in each of the seven languages, laid out headless with the
// real fonts and text layout: each fits its box at a readable size, and none runs into another
// text or into a button it does not belong to. The numbers are a long life's, wider than a first
// one's. The pause panel's texts, its line for a pause on focus loss among them, and the HUD's
// control prompts fit as well, in every window shape.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/label_fit.h"
#include "content/match_scene.h"
#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/core/world.h"
#include "engine/platform/device.h"
#include "engine/input/action_set.h"
#include "engine/input/control_path.h"
#include "engine/input/input_action_system.h"
#include "engine/input/input_system.h"
#include "engine/platform/platform.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "match/match_manager.h"
#include "match/player_manager.h"
#include "match_ui/control_prompts.h"
#include "match_ui/controls_window.h"
#include "match_ui/gui_manager.h"
#include "match_ui/hud_controls.h"
#include "match_ui/joystick.h"
#include "match_ui/player_controls.h"
#include "tests/platform/temp_dir.h"
#include "tests/ui/screen_box.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
// Below this share of its authored size a text reads as small print beside its neighbours.
constexpr float kSmallestShrink = 0.75f;
// The window shapes that matter: landscape, full HD, 4:3 and a tall phone's.
constexpr engine::Vec2 kWindows[] = {{1280.0f, 720.0f}, {1920.0f, 1080.0f}, {1024.0f, 768.0f}, {720.0f, 1280.0f}};

struct Language {
  const char* name;
  engine::SystemLanguage language;
};

class GameOverLabels : public ::testing::TestWithParam<Language> {
 protected:
  void SetUp() override {
    world = std::make_unique<engine::World>(4);
    engine::PlatformConfig config;
    config.dataDir = dataDir.Path();
    config.headless = true;
    auto& platform = world->AddSystem(std::make_unique<engine::Platform>(*world, config));
    platform.Device().SetLanguage(GetParam().language);
    world->System<engine::Screen>().SetSize(engine::Vec2(1280.0f, 720.0f));
    content::RegisterMatchScenes(*world);
    content::LoadMatch(*world, 0);
    Frames(150);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world->RunFrame(kFrame);
  }

  test::TempDir dataDir;
  std::unique_ptr<engine::World> world;
};

bool IsInside(const engine::GameObject& object, const engine::GameObject& ancestor) {
  return &object == &ancestor || object.IsChildOf(ancestor);
}

// Each text within its box and clear of the other texts and of the buttons it does not belong to;
// with kChecked, a label that shrinks to fit stays at kSmallestShrink of its size or more.
enum class Shrink { kChecked, kUnchecked };
void ExpectTextsFit(const std::vector<engine::Label*>& labels, const std::vector<engine::Button*>& buttons,
                    Shrink shrink) {
  for (engine::Label* label : labels) {
    SCOPED_TRACE(testing::Message() << label->Object().Name() << " \"" << label->Text() << "\"");
    EXPECT_NE(label->Text(), "LANGUAGE_ERROR");
    const content::LabelFit* fit = label->Object().GetComponent<content::LabelFit>();
    if (fit && shrink == Shrink::kChecked) {
      EXPECT_GE(label->FontSize(), kSmallestShrink * fit->fontSize) << "shrunk from " << fit->fontSize;
    }
    const test::ScreenBox text = test::TextBoxOf(*label);
    EXPECT_TRUE(text.Inside(test::BoxOf(*label->Rect()), 1.0f))
        << text << " outside its box " << test::BoxOf(*label->Rect());
    for (engine::Button* button : buttons) {
      if (IsInside(label->Object(), button->Object())) continue;
      EXPECT_FALSE(text.Overlaps(test::BoxOf(*button->Rect()))) << "runs into " << button->Object().Name();
    }
    for (engine::Label* other : labels) {
      if (other == label || other->Text().empty()) continue;
      EXPECT_FALSE(text.Overlaps(test::TextBoxOf(*other))) << "runs into \"" << other->Text() << "\"";
    }
  }
}

}  // namespace

TEST_P(GameOverLabels, EachTextFitsItsBoxAndKeepsClearOfTheOthers) {
  PlayerManager::instance->TakeDamage(1.0e6f, nullptr);
  Frames(95);
  ASSERT_TRUE(MatchManager::instance->isGameOver);
  GUIManager& gui = *GUIManager::instance;
  gui.watchAdObject->SetActive(true);
  const struct {
    engine::Ref<engine::Label>& label;
    const char* text;
  } numbers[] = {{gui.currentGoldText, "128450"}, {gui.currentRatingText, "2315"},
                 {gui.xpEarnedText, "+12400"},    {gui.goldEarnedText, "+24800"},
                 {gui.ratingEarnedText, "-100"},  {gui.rewardGoldText, "+24800"},
                 {gui.rewardXpText, "+12400"}};
  for (const auto& n : numbers) n.label->SetText(n.text);
  Frames(2);

  engine::GameObject& card = *gui.currentXpFill->Object().Parent();
  std::vector<engine::Label*> labels = card.GetComponentsInChildren<engine::Label>();
  const std::vector<engine::Button*> buttons = card.GetComponentsInChildren<engine::Button>();
  ASSERT_GE(labels.size(), size_t{15});
  ASSERT_EQ(buttons.size(), size_t{3});
  ExpectTextsFit(labels, buttons, Shrink::kChecked);
}

// The pause panel's texts, the switches' and the volume rows' names and values and the line of a
// pause on focus loss among them, each within its box and clear of the others and of the buttons
// it does not belong to, with the box on the screen of every window shape.
TEST_P(GameOverLabels, PausePanelTextsFitTheirBoxes) {
  GUIManager& gui = *GUIManager::instance;
  gui.PauseForFocusLoss();
  Frames(2);
  engine::GameObject* box = gui.pausePanel->FindChild("Box");
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(gui.focusPauseLine && gui.focusPauseLine->ActiveInHierarchy());
  const engine::Label* line = gui.focusPauseLine->GetComponent<engine::Label>();
  ASSERT_TRUE(line && !line->Text().empty());
  for (const engine::Vec2 window : kWindows) {
    SCOPED_TRACE(testing::Message() << window.x << " x " << window.y);
    world->System<engine::Screen>().SetSize(window);
    Frames(2);
    std::vector<engine::Label*> labels = box->GetComponentsInChildren<engine::Label>();
    const std::vector<engine::Button*> buttons = box->GetComponentsInChildren<engine::Button>();
    ASSERT_GE(labels.size(), size_t{13});
    ExpectTextsFit(labels, buttons, Shrink::kUnchecked);
    EXPECT_TRUE(test::BoxOf(*box->GetComponent<engine::UiRect>()).Inside(test::WindowBox(window)));
  }
}

// The control prompts of the cast button, the talent cards and the automatic pick, for the
// keyboard, a gamepad and a gamepad rebound to long names: each name inside its badge, each badge
// inside its button (the automatic pick's beside it, inside the panel, clear of its other texts)
// and on the screen, in every window shape.
TEST_P(GameOverLabels, ControlPromptsFitTheirButtons) {
  GUIManager& gui = *GUIManager::instance;
  PlayerManager::instance->LevelUp();  // the talent panel shows
  Frames(40);
  engine::GameObject& panel = gui.talentAnimator->Object();
  const std::vector<ControlPrompts*> owners = gui.canvas->GetComponentsInChildren<ControlPrompts>();
  ASSERT_EQ(owners.size(), 2u) << "the cast button's and the talent panel's";
  const auto usePad = [&] {
    world->System<engine::InputActionSystem>().VirtualGamepad().SetButton(engine::GamepadControl::kLeftShoulder,
                                                                          true);
    Frames(1);
    world->System<engine::InputActionSystem>().VirtualGamepad().Clear();
    Frames(1);
  };
  const auto useKeys = [&] {
    world->System<engine::InputSystem>().InjectKey(engine::Key::kF5, true);
    Frames(1);
    world->System<engine::InputSystem>().InjectKey(engine::Key::kF5, false);
    Frames(1);
  };
  // Every pad button the HUD names, moved to one with a long name.
  const auto rebindPadToLongNames = [&] {
    const ControlPrompts& cards = *panel.GetComponent<ControlPrompts>();
    for (const engine::ActionMap* map : {&Joystick::instance->playerControls->asset->FindMap("Default"),
                                         &cards.hudControls->Actions()->FindMap("Hud")}) {
      for (const std::unique_ptr<engine::InputBinding>& binding : map->Bindings()) {
        const std::string& action = binding->action->Name();
        if (action == "Fireball" || action.starts_with("Talent") || action == "AutoPick")
          binding->control = *engine::ParseControlPath("<Gamepad>/dpad/right");
      }
    }
    Frames(1);
  };
  const struct {
    const char* what;
    std::function<void()> use;
  } devices[] = {{"keyboard", useKeys}, {"gamepad", usePad}, {"gamepad with long names", rebindPadToLongNames}};
  for (const auto& device : devices) {
    device.use();
    for (const engine::Vec2 window : kWindows) {
      SCOPED_TRACE(testing::Message() << device.what << ", " << window.x << " x " << window.y);
      world->System<engine::Screen>().SetSize(window);
      Frames(2);
      std::vector<engine::Label*> panelTexts;
      for (engine::Label* label : panel.GetComponentsInChildren<engine::Label>()) {
        if (label->Object().Name() != "Name" || !label->Object().Parent() ||
            label->Object().Parent()->Name() != "Key")
          panelTexts.push_back(label);
      }
      for (ControlPrompts* owner : owners) {
        for (const ControlPrompts::Prompt& prompt : owner->prompts) {
          ASSERT_TRUE(prompt.badge->Object().ActiveSelf());
          SCOPED_TRACE(prompt.label->Text());
          EXPECT_GE(prompt.label->FontSize(), 0.5f * prompt.fontSize) << "still readable";
          const test::ScreenBox badge = test::BoxOf(*prompt.badge);
          EXPECT_TRUE(test::TextBoxOf(*prompt.label).Inside(badge, 1.0f)) << test::TextBoxOf(*prompt.label) << " outside " << badge;
          EXPECT_TRUE(badge.Inside(test::WindowBox(window)));
          const engine::GameObject& button = *prompt.badge->Object().Parent();
          const test::ScreenBox home =
              test::BoxOf(*(prompt.control == ControlPrompts::Control::kAutoPick ? panel : button)
                               .GetComponent<engine::UiRect>());
          EXPECT_TRUE(badge.Inside(home)) << badge << " outside " << home;
          if (prompt.control != ControlPrompts::Control::kAutoPick) continue;
          for (engine::Label* other : panelTexts) {
            if (other->Text().empty()) continue;
            EXPECT_FALSE(badge.Overlaps(test::TextBoxOf(*other))) << "runs into \"" << other->Text() << "\"";
          }
        }
      }
    }
  }
}

// The Controls window's texts over the pause panel: the title, the column heads, every row's name,
// the key and pad names in the cells, the message at its longest (the stick's prompt) and the two
// buttons, each within its box at a readable size and clear of the others.
TEST_P(GameOverLabels, ControlsWindowTextsFitTheirBoxes) {
  GUIManager& gui = *GUIManager::instance;
  gui.OnPausePressed();
  Frames(1);
  gui.pausePanel->FindInHierarchy("Controls")->GetComponent<engine::Button>()->Click();
  Frames(1);
  ControlsWindow& controls = *ControlsWindow::instance;
  ASSERT_TRUE(controls.IsOpen());
  // With the hint, then with the stick's prompt (Move's pad cell), the longest message.
  for (const bool prompting : {false, true}) {
    SCOPED_TRACE(prompting ? "prompting" : "the hint");
    if (prompting) controls.Choose(0, engine::ControlDevice::kGamepad);
    Frames(2);
    engine::GameObject* box = controls.Object().FindChild("Box");
    ASSERT_NE(box, nullptr);
    std::vector<engine::Label*> labels = box->GetComponentsInChildren<engine::Label>();
    const std::vector<engine::Button*> buttons = box->GetComponentsInChildren<engine::Button>();
    ASSERT_GE(labels.size(), size_t{30});
    ExpectTextsFit(labels, buttons, Shrink::kChecked);
  }
  controls.CancelPrompt();
}

INSTANTIATE_TEST_SUITE_P(Languages, GameOverLabels,
                         ::testing::Values(Language{"English", engine::SystemLanguage::kEnglish},
                                           Language{"Turkish", engine::SystemLanguage::kTurkish},
                                           Language{"French", engine::SystemLanguage::kFrench},
                                           Language{"German", engine::SystemLanguage::kGerman},
                                           Language{"Spanish", engine::SystemLanguage::kSpanish},
                                           Language{"Chinese", engine::SystemLanguage::kChinese},
                                           Language{"Korean", engine::SystemLanguage::kKorean}),
                         [](const ::testing::TestParamInfo<Language>& info) { return info.param.name; });
