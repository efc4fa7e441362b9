// The main menu as the screenshots show it: `emberwake --menu` run under a virtual display once in
// English and once in Chinese (see CMakeLists.txt). This reads both PNGs and checks, by colour,
// that the stage, the model, the header's counters, the play button and the texts are drawn where
// the same scene, built headless at the picture's size, puts them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include "content/character_content.h"
#include "content/main_menu_scene.h"
#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/core/world.h"
#include "engine/platform/platform.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/ui_rect.h"
#include "front_end/menu/ui_manager.h"
#include "tests/render/png_picture.h"

using engine::Vec2;
using engine::Vec3;
using engine::Vec4;
using L = content::MainMenuLayout;

namespace {

using test::Channel;
using test::Picture;
using test::Rgb;

Picture Load(const char* variable) {
  Picture picture;
  const char* path = std::getenv(variable);
  if (!path) {
    ADD_FAILURE() << variable << " names a screenshot";
    return picture;
  }
  if (std::string error; !picture.Load(path, error)) ADD_FAILURE() << error;
  return picture;
}

class MenuPng : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    english_ = new Picture(Load("EMBERWAKE_MENU_PNG_ENGLISH"));
    chinese_ = new Picture(Load("EMBERWAKE_MENU_PNG_CHINESE"));
  }
  static void TearDownTestSuite() {
    delete english_;
    delete chinese_;
  }

  // The menu scene, headless at the picture's size, laid out as the window laid it out.
  void SetUp() override {
    ASSERT_FALSE(english_->pixels.empty());
    ASSERT_FALSE(chinese_->pixels.empty());
    engine::PlatformConfig config;
    config.assetsDir = EMBERWAKE_SOURCE_ASSETS;
    config.headless = true;
    config.dataDir = "";
    world.AddSystem(std::make_unique<engine::Platform>(world, config));
    world.System<engine::Screen>().SetSize(Vec2(static_cast<float>(english_->width), static_cast<float>(english_->height)));
    world.AddSystem(std::make_unique<content::CharacterContent>(world));
    world.System<engine::CanvasSystem>().SetBuildsGeometry(false);
    content::BuildMainMenuScene(world);
    for (int frame = 0; frame < 30; ++frame) world.RunFrame(1.0f / 60.0f);
    camera = world.System<engine::RenderSystem>().MainCamera();
    ASSERT_NE(camera, nullptr);
  }

  // The screen box of a canvas element found by name under the canvas (and under `child` in it).
  Vec4 Box(const char* name, const char* child = nullptr) {
    engine::GameObject* canvas = world.FindObject("Menu Canvas");
    engine::GameObject* element = canvas ? canvas->FindInHierarchy(name) : nullptr;
    if (element && child) element = element->FindInHierarchy(child);
    if (!element) {
      ADD_FAILURE() << "no element " << name;
      return Vec4(0.0f);
    }
    Vec2 corners[4];
    engine::UiRect::Of(*element).ScreenCorners(corners);
    Vec4 box(corners[0], corners[0]);
    for (const Vec2& c : corners) box = Vec4(std::min(box.x, c.x), std::min(box.y, c.y), std::max(box.z, c.x), std::max(box.w, c.y));
    return box;
  }
  static Vec2 Centre(Vec4 box) { return Vec2((box.x + box.z) / 2, (box.y + box.w) / 2); }

  static Picture* english_;
  static Picture* chinese_;
  engine::World world{1};
  engine::Camera* camera = nullptr;
};

Picture* MenuPng::english_ = nullptr;
Picture* MenuPng::chinese_ = nullptr;

const auto kInk = [](Rgb c) { return c.r > 215 && c.g > 200 && c.b > 180; };

}  // namespace

TEST_F(MenuPng, BothPicturesAreTheWholeWindow) {
  EXPECT_EQ(english_->width, 1280);
  EXPECT_EQ(english_->height, 720);
  EXPECT_EQ(chinese_->width, english_->width);
  EXPECT_EQ(chinese_->height, english_->height);
}

TEST_F(MenuPng, ModelStandsLitInTheMiddleAboveTheItemPanel) {
  const Vec3 feet = UIManager::instance->characterContainer->transform.Position();
  const Vec2 base = Vec2(camera->WorldToScreen(feet));
  const Vec4 panel = Box("Item Panel");
  EXPECT_GT(base.y, panel.y) << "the feet stand above the bottom of the item panel";
  EXPECT_NEAR(base.x, english_->width * 0.5f, 2.0f);
  const Rgb backdrop{Channel(L::kBackdrop.x), Channel(L::kBackdrop.y), Channel(L::kBackdrop.z)};
  const auto figure = [&](Rgb c) {
    return std::abs(c.r - backdrop.r) + std::abs(c.g - backdrop.g) + std::abs(c.b - backdrop.b) > 90;
  };
  // A column through the figure's middle, between the top of the item panel and the model's top.
  const float top = english_->height * L::kModelTop;
  const Vec4 column(base.x - 20, panel.w + 10, base.x + 20, top - 20);
  const int area = static_cast<int>((column.z - column.x) * (column.w - column.y));
  for (const Picture* picture : {english_, chinese_}) {
    EXPECT_GT(picture->Count(column, figure), area / 2) << "the figure fills the middle of the view";
  }
  // Above the figure's top the stage is dark.
  const Rgb above = english_->Median(Vec2(base.x, top + 40), 4);
  EXPECT_LT(above.r + above.g + above.b, 160);
}

TEST_F(MenuPng, HeaderCountersAndPlayButtonShowTheirColours) {
  for (const Picture* picture : {english_, chinese_}) {
    const Rgb coin = picture->Median(Centre(Box("Gold", "Icon")), 3);
    EXPECT_GT(coin.r, 200);
    EXPECT_GT(coin.g, 150);
    EXPECT_LT(coin.b, 110);
    const Rgb gem = picture->Median(Centre(Box("Gems", "Icon")), 3);
    EXPECT_GT(gem.b, 180);
    EXPECT_GT(gem.g, 150);
    EXPECT_LT(gem.r, 150);
    const Vec4 play = Box("Play");
    const Rgb face = picture->Median(Vec2(play.x + 14, (play.y + play.w) / 2), 3);
    EXPECT_GT(face.r, 190);
    EXPECT_GT(face.g, 80);
    EXPECT_LT(face.g, 170);
    EXPECT_LT(face.b, 90);
    EXPECT_GT(picture->Count(play, kInk), 60) << "the play caption is drawn";
  }
}

TEST_F(MenuPng, TextsAreDrawnInBothLanguagesAndDiffer) {
  for (const char* name : {"Title", "Play", "Weapons Tab"}) {
    SCOPED_TRACE(name);
    const Vec4 box = Box(name);
    const int englishInk = english_->Count(box, kInk);
    const int chineseInk = chinese_->Count(box, kInk);
    EXPECT_GT(englishInk, 60);
    EXPECT_GT(chineseInk, 60) << "the Chinese glyphs come from the fallback face";
    int differing = 0;
    for (int y = static_cast<int>(box.y); y < static_cast<int>(box.w); ++y) {
      for (int x = static_cast<int>(box.x); x < static_cast<int>(box.z); ++x) {
        differing += kInk(english_->At(x, y)) != kInk(chinese_->At(x, y));
      }
    }
    EXPECT_GT(differing, 40) << "the two languages write different texts";
  }
}

// The character tab is open at the start: its caption is darkened, the weapon tab's is white.
TEST_F(MenuPng, OpenTabIsDarkenedAndTheOtherLight) {
  for (const Picture* picture : {english_, chinese_}) {
    EXPECT_LT(picture->Count(Box("Characters Tab"), kInk), 10);
    EXPECT_GT(picture->Count(Box("Weapons Tab"), kInk), 60);
  }
}
