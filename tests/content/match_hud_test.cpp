// The match HUD as a real match builds it, headless on a 1280 x 720 screen: what draws over what,
// how large its text comes out, and how much of the ranking fits above the joystick.

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "content/match_scene.h"
#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/core/world.h"
#include "engine/platform/platform.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/label.h"
#include "engine/ui/opacity_group.h"
#include "engine/ui/ui_rect.h"
#include "match/match_manager.h"
#include "match/powerup.h"
#include "match_ui/character_hud.h"
#include "match_ui/gui_manager.h"
#include "tests/platform/temp_dir.h"

namespace {

using engine::GameObject;
using engine::Vec2;

class MatchHud : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::log::SetMinimumLevel(engine::LogLevel::kWarn);
    MatchManager::SetCapOverride(Cap());
    engine::PlatformConfig config;
    config.headless = true;
    config.dataDir = data.Path();
    world.AddSystem(std::make_unique<engine::Platform>(world, config));
    world.System<engine::Screen>().SetSize(Vec2(1280.0f, 720.0f));
    content::RegisterMatchScenes(world);
    content::LoadMatch(world, 1);
    Run(1.5f);  // the start-up, the bots' and the player's arrival
    gui = GUIManager::instance.Get();
    ASSERT_NE(gui, nullptr);
    ASSERT_TRUE(gui->canvas);
  }
  void TearDown() override { MatchManager::SetCapOverride(0); }
  // The HUD shown whole, as the match's fade leaves it, and laid out.
  void ShowHud() {
    gui->canvas->SetActive(true);
    gui->canvas->GetComponent<engine::OpacityGroup>()->SetOpacity(1.0f);
    world.System<engine::CanvasSystem>().Layout();
  }
  // How many characters the arena holds; 0 for its own number.
  virtual int Cap() const { return 0; }
  void Run(float seconds) {
    for (float t = 0.0f; t < seconds; t += 1.0f / 60.0f) world.RunFrame(1.0f / 60.0f);
  }

  test::TempDir data;
  engine::World world{8};
  GUIManager* gui = nullptr;
};

// Overhead bars and the pick-up's countdown belong to the arena: every one of them lies before the
// ranking, the top-talent strip, the experience bar and the buttons in the HUD's drawing order,
// and the countdown lies under the bars, so it never covers a name.
TEST_F(MatchHud, BarsAndTheCountdownDrawBeneathTheRestOfTheHud) {
  Powerup* pickup = MatchManager::instance->avatarPowerup.Get();
  ASSERT_TRUE(pickup && pickup->cooldownText);
  pickup->OnPowerupPicked(*MatchManager::instance->characterList.front());  // away: counting down
  Run(0.2f);
  GameObject& root = *gui->canvas;
  std::vector<int> bars;
  for (size_t i = 0; i < root.ChildCount(); ++i) {
    if (root.Child(i).GetComponent<CharacterHUD>()) bars.push_back(static_cast<int>(i));
  }
  ASSERT_GE(bars.size(), 3u);
  const int countdown = pickup->cooldownText->Object().SiblingIndex();
  int firstOfTheRest = static_cast<int>(root.ChildCount());
  for (size_t i = 0; i < root.ChildCount(); ++i) {
    GameObject& child = root.Child(i);
    if (!child.GetComponent<CharacterHUD>() && &child != &pickup->cooldownText->Object()) {
      firstOfTheRest = static_cast<int>(i);
      break;
    }
  }
  EXPECT_EQ(root.Child(static_cast<size_t>(firstOfTheRest)).Name(), gui->rankingContainer->Name());
  EXPECT_LT(countdown, firstOfTheRest);
  for (int bar : bars) {
    EXPECT_LT(bar, firstOfTheRest);
    EXPECT_LT(countdown, bar) << "the countdown lies under every bar";
  }

  // A bar made later, while the countdown shows, goes under the rest too, and over the countdown.
  CharacterHUD* later = gui->RegisterCharacter(nullptr);
  ASSERT_NE(later, nullptr);
  Run(0.05f);
  EXPECT_LT(pickup->cooldownText->Object().SiblingIndex(), later->Object().SiblingIndex());
  EXPECT_LT(later->Object().SiblingIndex(), gui->rankingContainer->SiblingIndex());
}

// The height on screen of a capital letter in the label's own style, size and place, from the
// real text layout: what the label's text is drawn at.
float CapHeightPx(engine::Label& label) {
  const std::string text = label.Text();
  label.SetText("H");
  const engine::TextLayout& layout = label.Layout();
  float height = 0.0f;
  for (const engine::PlacedGlyph& g : layout.glyphs) {
    if (!g.outline) height = std::max(height, g.max.y - g.min.y);
  }
  const float pixelsPerUnit = glm::length(engine::Vec3(label.Object().transform.WorldMatrix()[1]));
  label.SetText(text);
  return height * pixelsPerUnit;
}

// Every text of the match HUD, the panels open and a bar for every character, comes out at least
// kLegibleCapPx tall on a 1280 x 720 screen: a capital letter of 12 pixels (text of about 17
// pixels) is as small as the HUD's numbers and names may read at arm's length on a phone.
TEST_F(MatchHud, NoTextOfTheHudIsDrawnBelowALegibleSizeAt720p) {
  constexpr float kLegibleCapPx = 12.0f;
  gui->pausePanel->SetActive(true);
  gui->talentAnimator->Object().GetComponent<engine::OpacityGroup>()->SetOpacity(1.0f);
  for (const auto& count : gui->topTalentTexts) count->Object().Parent()->SetActive(true);
  ShowHud();
  int measured = 0;
  for (engine::Label* label : gui->canvas->GetComponentsInChildren<engine::Label>(true)) {
    if (!label->Object().ActiveInHierarchy()) continue;
    SCOPED_TRACE(label->Object().Parent()->Name() + "/" + label->Object().Name() + " \"" + label->Text() + "\"");
    EXPECT_GE(CapHeightPx(*label), kLegibleCapPx);
    ++measured;
  }
  EXPECT_GT(measured, 30);
}

class CrowdedMatchHud : public MatchHud {
 protected:
  int Cap() const override { return 24; }
};

// With more characters than rows fit, the ranking stops above the joystick: the rows past that
// are neither drawn nor pressable, and every row keeps its rank's place in the list.
TEST_F(CrowdedMatchHud, TheRankingEndsAboveTheJoystick) {
  GameObject& ranking = *gui->rankingContainer;
  for (int i = 0; i < 1200 && ranking.ChildCount() < 24; ++i) Run(0.1f);
  ASSERT_EQ(ranking.ChildCount(), 24u);
  ShowHud();
  engine::CanvasSystem& ui = world.System<engine::CanvasSystem>();
  Vec2 stick[4];
  gui->canvas->FindChild("Joystick")->GetComponent<engine::UiRect>()->ScreenCorners(stick);
  const float stickTop = std::max(stick[0].y, stick[2].y);
  size_t shown = 0;
  for (size_t i = 0; i < ranking.ChildCount(); ++i) {
    GameObject& row = ranking.Child(i);
    engine::UiRect& rect = *row.GetComponent<engine::UiRect>();
    Vec2 c[4];
    rect.ScreenCorners(c);
    if (rect.ClippedByLayout()) {
      EXPECT_GE(i, shown) << "only the rows after the last one shown";
      GameObject* hit = ui.ElementAt((c[0] + c[2]) * 0.5f);
      EXPECT_FALSE(hit && (hit == &row || hit->IsChildOf(row))) << "row " << i << " is not drawn";
      continue;
    }
    ++shown;
    EXPECT_GT(std::min(c[0].y, c[2].y), stickTop) << "row " << i << " clear of the joystick";
  }
  EXPECT_GE(shown, 12u);
  EXPECT_LT(shown, ranking.ChildCount());
}

}  // namespace
