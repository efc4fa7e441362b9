// The match HUD drawn for real under a virtual display, with the talent panel open: a window at
// three shapes (landscape 1280 x 720, 4:3 and a tall phone's 720 x 1280), the match entered as a run enters
// it, the player's character given two level rises, and the picture checked by colours where the
// HUD's own rectangles say its pieces are: with the keyboard's prompts, then a gamepad's, then the
// pause panel opened by Escape and by the window's focus loss. Each picture is also written to
// $EMBERWAKE_HUD_SHOTS (when set) for looking at. CTest runs it under xvfb-run; where the window
// does not open it fails or is skipped as tests/render/gl_display.h says.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "content/master_scene.h"
#include "content/match_scene.h"
#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/input/gamepad.h"
#include "engine/input/input_action_system.h"
#include "engine/input/input_system.h"
#include "engine/platform/platform.h"
#include "engine/render/screenshot.h"
#include "engine/render/window.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "front_end/menu/master_manager.h"
#include "match/match_manager.h"
#include "match/match_vocabulary.h"
#include "match/player_manager.h"
#include "match_ui/gui_manager.h"
#include "match_ui/talent_button.h"
#include "tests/platform/temp_dir.h"
#include "tests/render/gl_display.h"

namespace {

using engine::Vec2;
using engine::Vec3;

struct Shot {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // top row first, as ReadPixels gives it

  // The colour at a screen point (bottom-left origin).
  Vec3 At(Vec2 p) const {
    const int x = std::clamp(static_cast<int>(p.x), 0, width - 1);
    const int y = std::clamp(height - 1 - static_cast<int>(p.y), 0, height - 1);
    const uint8_t* px =
        &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
    return Vec3(px[0], px[1], px[2]) / 255.0f;
  }
};

// The centre and the size on screen of a HUD element.
struct Box {
  Vec2 centre, size;
};
Box ScreenBox(const engine::GameObject& element) {
  Vec2 corners[4];
  element.GetComponent<engine::UiRect>()->ScreenCorners(corners);
  return {(corners[0] + corners[2]) * 0.5f, corners[2] - corners[0]};
}

// Some pixel of the box, in its inner 80 %, is the HUD's gold.
bool HasGold(const Shot& shot, const Box& box) {
  for (float dx = -0.4f; dx <= 0.4f; dx += 0.02f) {
    for (float dy = -0.4f; dy <= 0.4f; dy += 0.1f) {
      const Vec3 p = shot.At(box.centre + Vec2(dx * box.size.x, dy * box.size.y));
      if (p.x > 0.85f && p.y > 0.6f && p.y < 0.9f && p.z < 0.5f) return true;
    }
  }
  return false;
}

// Writes the picture to $EMBERWAKE_HUD_SHOTS as NAME_WxH.png, when set.
void WriteShot(const std::string& name, const Shot& shot) {
  if (const char* dir = std::getenv("EMBERWAKE_HUD_SHOTS")) {
    EXPECT_TRUE(engine::WritePng(std::string(dir) + "/" + name + "_" + std::to_string(shot.width) + "x" +
                                     std::to_string(shot.height) + ".png",
                                 shot.rgba, shot.width, shot.height));
  }
}

class HudShot : public ::testing::TestWithParam<Vec2> {
 protected:
  void SetUp() override {
    world = std::make_unique<engine::World>(11);
    engine::PlatformConfig config;
    config.dataDir = dataDir.Path();
    world->AddSystem(std::make_unique<engine::Platform>(*world, config));
    world->System<engine::InputSystem>();
    engine::WindowOptions options;
    options.width = static_cast<int>(GetParam().x);
    options.height = static_cast<int>(GetParam().y);
    options.vsync = false;
    window = engine::Window::Create(*world, options);
    EMBERWAKE_REQUIRE_DISPLAY(window, "the window with a GL 3.3 context");
    content::RegisterMasterScene(*world);
    content::RegisterMatchScenes(*world);
    world->LoadScene(SceneNames::kMaster);
  }
  // In the order a run ends: the window, which listens to the world, goes first.
  void TearDown() override {
    window.reset();
    world.reset();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      world->RunFrame(1.0f / 60.0f);
      window->AfterFrame();
      if (i + 1 < n) window->Present();
    }
  }

  test::TempDir dataDir;
  std::unique_ptr<engine::World> world;
  std::unique_ptr<engine::Window> window;
};

}  // namespace

TEST_P(HudShot, TheTalentPanelReadsOverTheArenaWithTheRestOfTheHudInPlace) {
  Frames(1);
  ASSERT_NE(MasterManager::instance.Get(), nullptr);
  MasterManager::instance->StartGame(0);
  for (int i = 0; i < 600 && !(PlayerManager::instance && !PlayerManager::instance->isSpawning); ++i)
    Frames(1);
  PlayerManager* player = PlayerManager::instance.Get();
  ASSERT_NE(player, nullptr);
  Frames(90);  // the HUD has faded in and the loading overlay is gone
  player->LevelUp();
  player->LevelUp();
  Frames(40);  // the panel's appearance, 0.35 s

  Shot shot;
  ASSERT_TRUE(window->ReadPixels(shot.rgba, shot.width, shot.height));
  WriteShot("hud", shot);
  GUIManager& gui = *GUIManager::instance;
  const engine::GameObject& panel = gui.talentAnimator->Object();
  const Box box = ScreenBox(panel);
  const Vec2 screen(static_cast<float>(shot.width), static_cast<float>(shot.height));
  // Wholly on the screen, and readable: at least 60 % of a 1280-wide window's size on this one.
  EXPECT_GE(box.centre.x - box.size.x / 2.0f, 0.0f);
  EXPECT_LE(box.centre.x + box.size.x / 2.0f, screen.x);
  EXPECT_GE(box.centre.y - box.size.y / 2.0f, 0.0f);
  EXPECT_GT(box.size.x, 0.6f * 780.0f * 720.0f / 1080.0f * std::min(1.0f, screen.x / 1280.0f));

  // The cards: their dark ember face, their gold key badge and a bright icon.
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE("card " + std::to_string(i + 1));
    const engine::GameObject& card = gui.talentButtons[static_cast<size_t>(i)]->Object();
    const Box c = ScreenBox(card);
    const Vec3 face = shot.At(c.centre + Vec2(0.0f, -0.12f * c.size.y));
    EXPECT_GT(face.x, face.y + 0.08f) << "ember face";
    EXPECT_LT(face.x, 0.6f);
    const Box badge = ScreenBox(*card.FindChild("Key"));
    const Vec3 key = shot.At(badge.centre + Vec2(badge.size.x * 0.3f, 0.0f));  // beside the digit
    EXPECT_GT(key.x, 0.85f) << "gold badge";
    EXPECT_GT(key.y, 0.6f);
    EXPECT_LT(key.z, 0.5f);
    // The icon: some pixel of it is bright, well above the face.
    const Box icon = ScreenBox(*card.FindChild("Icon"));
    float brightest = 0.0f;
    for (float dx = -0.4f; dx <= 0.4f; dx += 0.05f) {
      for (float dy = -0.4f; dy <= 0.4f; dy += 0.05f) {
        const Vec3 p = shot.At(icon.centre + Vec2(dx * icon.size.x, dy * icon.size.y));
        brightest = std::max(brightest, p.x + p.y + p.z);
      }
    }
    EXPECT_GT(brightest, 1.8f);
  }
  // The count badge shows the two pending picks in gold.
  EXPECT_EQ(gui.talentCountText->Text(), "2");

  // The experience bar stays at the top inside the screen and clear of the ranking.
  const Box bar = ScreenBox(gui.xpFill->Object());
  EXPECT_GE(bar.centre.x - bar.size.x / 2.0f, 0.0f);
  EXPECT_LE(bar.centre.x + bar.size.x / 2.0f, screen.x);
  EXPECT_GT(bar.centre.y, 0.85f * screen.y);
  const Box ranking = ScreenBox(*gui.rankingContainer);
  const bool beside = ranking.centre.x + ranking.size.x / 2.0f <= bar.centre.x - bar.size.x / 2.0f;
  const bool below = ranking.centre.y + ranking.size.y / 2.0f <= bar.centre.y - bar.size.y / 2.0f;
  EXPECT_TRUE(beside || below);

  // The pause panel over all of it: the box in the middle, its buttons on the screen.
  gui.OnPausePressed();
  Frames(3);
  Shot paused;
  ASSERT_TRUE(window->ReadPixels(paused.rgba, paused.width, paused.height));
  WriteShot("pause", paused);
  const engine::GameObject& pauseBox = *gui.pausePanel->FindChild("Box");
  const Box pb = ScreenBox(pauseBox);
  EXPECT_GE(pb.centre.x - pb.size.x / 2.0f, 0.0f);
  EXPECT_LE(pb.centre.x + pb.size.x / 2.0f, screen.x);
  const Vec3 inside = paused.At(pb.centre + Vec2(0.0f, 0.05f * pb.size.y));
  EXPECT_NEAR(inside.x, 0.14f, 0.05f);
  EXPECT_NEAR(inside.y, 0.07f, 0.05f);
  for (const char* name : {"Yes", "No"}) {
    const Box b = ScreenBox(*pauseBox.FindChild(name));
    const Vec3 face = paused.At(b.centre + Vec2(0.42f * b.size.x, 0.0f));
    EXPECT_GT(face.x + face.y, 0.5f) << name << " shows its coloured face";
  }

  // A gamepad used: the cards and the cast button name its buttons, still on their gold badges.
  gui.OnPauseMenuNoPressed();
  engine::GamepadState& pad = world->System<engine::InputActionSystem>().VirtualGamepad();
  pad.SetButton(engine::GamepadControl::kLeftShoulder, true);  // nothing in a match
  Frames(1);
  pad.Clear();
  Frames(3);
  Shot padShot;
  ASSERT_TRUE(window->ReadPixels(padShot.rgba, padShot.width, padShot.height));
  WriteShot("hud_pad", padShot);
  const char* const padNames[] = {"X", "A", "B"};
  for (int i = 0; i < 3; ++i) {
    const engine::GameObject& badge = *gui.talentButtons[static_cast<size_t>(i)]->Object().FindChild("Key");
    EXPECT_EQ(badge.FindChild("Name")->GetComponent<engine::Label>()->Text(), padNames[i]);
    EXPECT_TRUE(HasGold(padShot, ScreenBox(badge))) << "card " << i + 1;
  }

  // The window left: the pause panel opens with its line saying so, gold, inside the box.
  world->System<engine::InputSystem>().InjectFocus(false);
  Frames(3);
  Shot away;
  ASSERT_TRUE(window->ReadPixels(away.rgba, away.width, away.height));
  WriteShot("pause_away", away);
  ASSERT_TRUE(gui.IsPauseOpen());
  const Box line = ScreenBox(*gui.focusPauseLine);
  EXPECT_LE(std::abs(line.centre.x - pb.centre.x), 1.0f);
  EXPECT_LT(line.size.x, pb.size.x);
  EXPECT_TRUE(HasGold(away, line));
}

INSTANTIATE_TEST_SUITE_P(WindowShapes, HudShot,
                         ::testing::Values(Vec2(1280.0f, 720.0f), Vec2(1024.0f, 768.0f),
                                           Vec2(720.0f, 1280.0f)),
                         [](const auto& info) {
                           return std::to_string(static_cast<int>(info.param.x)) + "x" +
                                  std::to_string(static_cast<int>(info.param.y));
                         });
