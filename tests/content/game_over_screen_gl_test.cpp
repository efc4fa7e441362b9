// The game-over screen drawn for real, on a virtual display: a match in the first arena, the
// player's character killed, an ad loaded, and the screen checked by the colours where its parts
// stand. The window size comes from EMBERWAKE_WINDOW ("1280x720", "720x1280", "1024x768") and the
// system language from EMBERWAKE_LANGUAGE (a locale name such as "de" or "ko"; English when unset);
// the picture is written to EMBERWAKE_SHOT when it is set, for looking at.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "content/match_scene.h"
#include "engine/core/game_object.h"
#include "engine/core/number_text.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/platform/device.h"
#include "engine/platform/platform.h"
#include "engine/render/camera.h"
#include "engine/render/screenshot.h"
#include "engine/render/window.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "front_end/records/save_load_manager.h"
#include "match/match_manager.h"
#include "match/player_manager.h"
#include "match_ui/gui_manager.h"
#include "services/advertisement_manager.h"
#include "services/advertising_system.h"
#include "services/local_advertising.h"
#include "tests/platform/temp_dir.h"
#include "tests/render/gl_display.h"

using engine::Vec2;

namespace {

// The channels are ints so that they print as numbers, where uint8_t would print as characters,
// and can be added up without overflow.
struct Rgb {
  int r = 0, g = 0, b = 0;
};
// Lets the failure messages below show the colour that was found.
std::ostream& operator<<(std::ostream& os, const Rgb& c) {
  return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

constexpr float kFrame = 1.0f / 60.0f;

class GameOverScreenGl : public ::testing::Test {
 protected:
  void SetUp() override {
    int width = 1280, height = 720;
    ASSERT_TRUE(test::WindowSizeFromEnvironment(width, height)) << std::getenv("EMBERWAKE_WINDOW");
    world = std::make_unique<engine::World>(5);
    engine::PlatformConfig config;
    config.dataDir = dataDir.Path();
    auto& platform = world->AddSystem(std::make_unique<engine::Platform>(*world, config));
    if (const char* language = std::getenv("EMBERWAKE_LANGUAGE"))
      platform.Device().SetLanguage(engine::LanguageFromLocaleName(language));
    world->System<engine::InputSystem>();
    engine::WindowOptions options;
    options.width = width;
    options.height = height;
    options.vsync = false;
    window = engine::Window::Create(*world, options);
    EMBERWAKE_REQUIRE_DISPLAY(window, "the window");
    content::RegisterMatchScenes(*world);
    content::LoadMatch(*world, 0);
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      world->RunFrame(kFrame);
      window->Present();
    }
  }
  void Read() {
    world->RunFrame(kFrame);
    // The picture is read between drawing and presenting. After the buffers are swapped, the
    // content of the back buffer is no longer defined.
    ASSERT_TRUE(window->ReadPixels(pixels, width, height));
    window->Present();
  }
  Rgb At(Vec2 p) const {
    // Points outside the picture are moved to its nearest edge, which keeps the index valid. They
    // would return an edge pixel's colour without a warning, so the probes are checked with Inside
    // first.
    const int x = std::clamp(static_cast<int>(p.x), 0, width - 1);
    const int y = std::clamp(static_cast<int>(p.y), 0, height - 1);
    // Screen points count y from the bottom and the picture's rows run from the top, so y is
    // flipped; a pixel has 4 bytes, the last unused here. In 1280x720, the point (4, 4) is in row
    // 715 and starts at byte (715 * 1280 + 4) * 4 = 3660816.
    const uint8_t* px =
        &pixels[(static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width) + static_cast<size_t>(x)) *
                4];
    return Rgb{px[0], px[1], px[2]};
  }
  static Vec2 Centre(const engine::UiRect& rect) {
    Vec2 corners[4];
    rect.ScreenCorners(corners);
    // Corners 0 and 2 are opposite ones, lower left and upper right, so their mean is the middle.
    return (corners[0] + corners[2]) * 0.5f;
  }
  // A point at half height, the given fraction of the width in from the left. From x = 100 to 300,
  // 0.03 gives 106: just inside the edge, away from a label in the middle.
  static Vec2 InsideLeft(const engine::UiRect& rect, float fraction) {
    Vec2 corners[4];
    rect.ScreenCorners(corners);
    return Vec2(corners[0].x + (corners[2].x - corners[0].x) * fraction,
                (corners[0].y + corners[2].y) * 0.5f);
  }
  static bool Inside(Vec2 p, float w, float h) { return p.x >= 0 && p.y >= 0 && p.x < w && p.y < h; }

  // Members are destroyed in reverse order: the window goes before the world it was created for,
  // and the data folder outlasts both.
  test::TempDir dataDir;
  std::unique_ptr<engine::World> world;
  std::unique_ptr<engine::Window> window;
  std::vector<uint8_t> pixels;
  int width = 0, height = 0;
};

}  // namespace

TEST_F(GameOverScreenGl, LooksLikeAFinishedGame) {
  Frames(150);  // the match's start-up: bots and the player's character spawned
  PlayerManager* player = PlayerManager::instance.Get();
  ASSERT_NE(player, nullptr);
  // The record is filled before the character dies, so that the game-over screen has known numbers
  // to show. The expected state of the progress bar follows from them.
  PlayerData& record = SaveLoadManager::instance->playerData;
  record.accountLevel = 2;
  record.accountXp = 1500;
  record.goldOwned = 4200;
  record.rating = 35;
  player->TakeDamage(1.0e6f, nullptr);
  // 330 frames are 5.5 s of game time.
  Frames(330);  // the HUD fades, the screen appears, the count-ups run to their end

  GUIManager& gui = *GUIManager::instance;
  ASSERT_TRUE(gui.isAdReady) << "the local ad has loaded by now";
  Read();
  if (const char* shot = std::getenv("EMBERWAKE_SHOT")) {
    EXPECT_TRUE(engine::WritePng(shot, pixels, width, height));
  }

  const float w = static_cast<float>(width), h = static_cast<float>(height);
  // The screen's card is reached as the parent of the progress bar's fill, and its buttons are
  // then found by name beneath it.
  engine::GameObject* screen = gui.currentXpFill->Object().Parent();
  ASSERT_NE(screen, nullptr);
  auto button = [screen](const char* name) {
    return screen->FindChild(name) ? screen->FindChild(name) : nullptr;
  };
  engine::GameObject* play = button("play_again");
  engine::GameObject* menu = button("menu");
  ASSERT_TRUE(play && menu);
  engine::GameObject* watch = gui.watchAdObject->FindChild("watch_ad");
  ASSERT_NE(watch, nullptr);

  struct Probe {
    const char* what;
    Vec2 at;
    // A plain function pointer is enough, as the lambdas in the table capture nothing.
    bool (*looks)(const Rgb&);
  };
  // The colours are given as ranges, not exact values, and each is looked up close to an element's
  // edge. The two progress probes use the same rectangle: it keeps its full width however full the
  // bar is, so 3% across must be lit and 97% dark.
  const Probe probes[] = {
      {"play again: ember orange", InsideLeft(*play->GetComponent<engine::UiRect>(), 0.03f),
       [](const Rgb& c) { return c.r > 200 && c.g > 90 && c.g < 170 && c.b < 80; }},
      {"menu: warm brown", InsideLeft(*menu->GetComponent<engine::UiRect>(), 0.03f),
       [](const Rgb& c) { return c.r > 110 && c.r < 180 && c.g > 70 && c.g < 130 && c.b > 50 && c.b < 110; }},
      {"watch ad: green", InsideLeft(*watch->GetComponent<engine::UiRect>(), 0.03f),
       [](const Rgb& c) { return c.g > 150 && c.r < 120 && c.b < 120; }},
      {"bonus offer: purple", InsideLeft(*gui.watchAdObject->GetComponent<engine::UiRect>(), 0.03f),
       [](const Rgb& c) { return c.r > 60 && c.b > 80 && c.g < 60; }},
      // 1500 of the 3000 of level 2 (the life earned nothing): half the bar.
      {"account progress: filled",
       InsideLeft(*gui.currentXpFill->Object().GetComponent<engine::UiRect>(), 0.03f),
       [](const Rgb& c) { return c.r > 200 && c.g > 100 && c.g < 170 && c.b < 60; }},
      {"account progress: empty",
       InsideLeft(*gui.currentXpFill->Object().GetComponent<engine::UiRect>(), 0.97f),
       [](const Rgb& c) { return c.r < 40 && c.g < 30 && c.b < 30; }},
  };
  for (const Probe& p : probes) {
    ASSERT_TRUE(Inside(p.at, w, h)) << p.what << " lies off the screen at " << p.at.x << ", " << p.at.y;
    EXPECT_TRUE(p.looks(At(p.at))) << p.what << ": " << At(p.at) << " at " << p.at.x << ", " << p.at.y;
  }
  // The card stands inside the window whatever its shape.
  Vec2 card[4];
  screen->GetComponent<engine::UiRect>()->ScreenCorners(card);
  // Corner 0 gives the least x and y and corner 2 the greatest, so these four checks cover the
  // whole card.
  EXPECT_GE(card[0].x, 0.0f);
  EXPECT_GE(card[0].y, 0.0f);
  EXPECT_LE(card[2].x, w);
  EXPECT_LE(card[2].y, h);

  // The offer pressed: the local advert covers the screen, its close button at the top right.
  gui.OnWatchAdPressed();
  Frames(30);
  // A cast to a reference throws std::bad_cast if another kind of advertising is in use, which
  // ends the test here.
  auto& ads = dynamic_cast<LocalAdvertising&>(world->System<AdvertisingSystem>().Ads());
  ASSERT_TRUE(ads.IsShowing());
  Read();
  if (const char* shot = std::getenv("EMBERWAKE_SHOT")) {
    std::string advertShot = shot;
    // Goes in before the last four characters, so "shot.png" becomes "shot_advert.png" and the
    // first picture isn't overwritten. The path has to end in a three-letter extension.
    advertShot.insert(advertShot.size() - 4, "_advert");
    EXPECT_TRUE(engine::WritePng(advertShot, pixels, width, height));
  }
  const Vec2 close = Centre(*ads.CloseButton()->Rect());
  // With y counted upwards, the top right quarter of each axis is meant: in 1280x720, beyond x =
  // 960 and y = 540.
  EXPECT_GT(close.x, w * 0.75f);
  EXPECT_GT(close.y, h * 0.75f);
  const Rgb corner = At(Vec2(4.0f, 4.0f));
  // The three channels together must stay under 60, which is below 20 each on average: nearly
  // black.
  EXPECT_LT(corner.r + corner.g + corner.b, 60) << "the backdrop covers the game: " << corner;
  // Half-way across and 40% up from the bottom, (640, 288) in 1280x720, where the advert has to
  // show a bright yellow.
  const Rgb sun = At(Vec2(w * 0.5f, h * 0.4f));
  EXPECT_GT(sun.r, 200) << sun;
  EXPECT_GT(sun.g, 150) << sun;
}
