// Every text of the game-over screen in each of the seven languages, laid out headless with the
// real fonts and text layout: each fits its box at a readable size, and none runs into another
// text or into a button it does not belong to. The numbers are a long life's, wider than a first
// one's.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/label_fit.h"
#include "content/match_scene.h"
#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/core/world.h"
#include "engine/platform/device.h"
#include "engine/platform/platform.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_image.h"
#include "match/match_manager.h"
#include "match/player_manager.h"
#include "match_ui/controls_window.h"
#include "match_ui/gui_manager.h"
#include "tests/platform/temp_dir.h"
#include "tests/ui/screen_box.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
// Below this share of its authored size a text reads as small print beside its neighbours.
constexpr float kSmallestShrink = 0.75f;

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

// The pause panel's texts, the switches' and the volume rows' names and values among them, each
// within its box and clear of the others and of the buttons it does not belong to.
TEST_P(GameOverLabels, PausePanelTextsFitTheirBoxes) {
  GUIManager& gui = *GUIManager::instance;
  gui.OnPausePressed();
  Frames(2);
  engine::GameObject* box = gui.pausePanel->FindChild("Box");
  ASSERT_NE(box, nullptr);
  std::vector<engine::Label*> labels = box->GetComponentsInChildren<engine::Label>();
  const std::vector<engine::Button*> buttons = box->GetComponentsInChildren<engine::Button>();
  ASSERT_GE(labels.size(), size_t{12});
  ExpectTextsFit(labels, buttons, Shrink::kUnchecked);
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
