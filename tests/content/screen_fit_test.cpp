// Every screen of the game fits every window it may be shown in, from 16:9 to 4:3 and phone-tall:
// the scenes built as the game builds them, headless, laid out at each window size, and each
// panel's screen rectangle checked to lie inside the window.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/character_content.h"
#include "content/main_menu_scene.h"
#include "content/match_scene.h"
#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/core/world.h"
#include "engine/platform/platform.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "match/match_manager.h"
#include "match/player_manager.h"
#include "match_ui/controls_window.h"
#include "match_ui/gui_manager.h"
#include "services/local_leaderboard_screen.h"
#include "tests/platform/temp_dir.h"
#include "tests/ui/screen_box.h"

using engine::Vec2;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
const Vec2 kWindows[] = {Vec2(1280, 720), Vec2(1920, 1080), Vec2(1024, 768), Vec2(720, 1280)};

class ScreenFit : public ::testing::Test {
 protected:
  void SetUp() override {
    world = std::make_unique<engine::World>(3);
    engine::PlatformConfig config;
    config.dataDir = dataDir.Path();
    config.headless = true;
    world->AddSystem(std::make_unique<engine::Platform>(*world, config));
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world->RunFrame(kFrame);
  }
  // An active object by name, or a child of it by path.
  engine::GameObject* Find(const char* name, const char* path = nullptr) {
    engine::GameObject* found = world->FindObject(name);
    if (found && path) found = found->FindChild(path);
    EXPECT_NE(found, nullptr) << "no " << name << (path ? std::string("/") + path : "");
    return found;
  }
  // Lays out at each window size and checks that each of `panels` lies inside the window.
  void ExpectInsideEveryWindow(const std::vector<engine::GameObject*>& panels) {
    for (const Vec2 size : kWindows) {
      SCOPED_TRACE(testing::Message() << size.x << " x " << size.y);
      world->System<engine::Screen>().SetSize(size);
      Frames(2);
      for (engine::GameObject* panel : panels) {
        if (!panel) continue;
        const test::ScreenBox box = test::BoxOf(engine::UiRect::Of(*panel));
        EXPECT_TRUE(box.Inside(test::WindowBox(size))) << panel->Name() << " at " << box;
      }
    }
  }

  // Opens the Controls window through the Controls button under `panel` and checks its box and
  // every button in it, then closes it again.
  void ExpectControlsWindowInsideEveryWindow(engine::GameObject& panel) {
    engine::GameObject* button = panel.FindInHierarchy("Controls");
    ASSERT_NE(button, nullptr);
    button->GetComponent<engine::Button>()->Click();
    Frames(1);
    ControlsWindow* controls = ControlsWindow::instance.Get();
    ASSERT_TRUE(controls && controls->IsOpen());
    std::vector<engine::GameObject*> parts = {controls->Object().FindChild("Box")};
    for (engine::Button* b : controls->Object().GetComponentsInChildren<engine::Button>())
      parts.push_back(&b->Object());
    EXPECT_GE(parts.size(), size_t{19});
    ExpectInsideEveryWindow(parts);
    controls->Close();
  }

  test::TempDir dataDir;
  std::unique_ptr<engine::World> world;
};

}  // namespace

// The match's HUD panels while the match runs, then the game-over card.
TEST_F(ScreenFit, TheMatchScreens) {
  content::RegisterMatchScenes(*world);
  content::LoadMatch(*world, 0);
  Frames(150);
  GUIManager& gui = *GUIManager::instance;
  gui.OnPausePressed();
  ExpectInsideEveryWindow({Find("Pause Panel", "Box"), Find("Talent Panel")});
  ExpectControlsWindowInsideEveryWindow(*gui.pausePanel);
  gui.OnPauseMenuNoPressed();

  PlayerManager::instance->TakeDamage(1.0e6f, nullptr);
  Frames(95);
  ASSERT_TRUE(MatchManager::instance->isGameOver);
  engine::GameObject* card = gui.currentXpFill->Object().Parent();
  ASSERT_NE(card, nullptr);
  gui.watchAdObject->SetActive(true);  // the card at its fullest
  ExpectInsideEveryWindow({card, gui.watchAdObject.Get()});
}

// The main menu with each of its windows, and the leaderboard over it.
TEST_F(ScreenFit, TheMenuScreens) {
  world->AddSystem(std::make_unique<content::CharacterContent>(*world));
  content::BuildMainMenuScene(*world);
  Frames(30);
  engine::GameObject* canvas = Find("Menu Canvas");
  ASSERT_NE(canvas, nullptr);
  std::vector<engine::GameObject*> main = {Find("Menu Canvas", "Main Menu/Item Panel"),
                                           Find("Menu Canvas", "Account")};
  for (engine::Button* button : Find("Main Menu")->GetComponentsInChildren<engine::Button>())
    main.push_back(&button->Object());
  ExpectInsideEveryWindow(main);

  for (const char* window : {"Settings Menu", "Map Selection Menu", "Rate Menu"}) {
    SCOPED_TRACE(window);
    engine::GameObject* shown = canvas->FindChild(window);
    ASSERT_NE(shown, nullptr);
    shown->SetActive(true);
    std::vector<engine::GameObject*> parts = {shown->FindChild("Back")};
    // The settings panel's volume rows, whose buttons sit at the panel's widest.
    for (const char* row : {"Music Volume", "Sound Volume"})
      if (engine::GameObject* found = shown->FindChild(row)) parts.push_back(found);
    ExpectInsideEveryWindow(parts);
    shown->SetActive(false);
  }

  // The Controls window over the settings panel, with its every cell and button.
  engine::GameObject* settings = canvas->FindChild("Settings Menu");
  ASSERT_NE(settings, nullptr);
  settings->SetActive(true);
  ExpectControlsWindowInsideEveryWindow(*settings);
  settings->SetActive(false);

  LocalLeaderboardScreen& board = LocalLeaderboardScreen::Open(*world, LocalBoard({"Smolder"}, "You", 1000));
  ExpectInsideEveryWindow({board.Object().FindChild("Panel")});
}
