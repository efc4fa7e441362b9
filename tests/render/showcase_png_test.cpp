// The showcase as the screenshot shows it: run after `emberwake --screenshot` under a virtual
// display, this reads the PNG and checks that the expected things are drawn where the match
// camera puts them. The positions come from the same scene, built headless.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include "app/showcase_canvas.h"
#include "app/showcase_scene.h"
#include "engine/core/screen.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "tests/render/png_picture.h"

using app::ShowcaseLayout;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

namespace {

using test::Channel;
using test::Picture;
using test::Rgb;

class ShowcasePng : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const char* path = std::getenv("EMBERWAKE_SHOWCASE_PNG");
    ASSERT_NE(path, nullptr) << "EMBERWAKE_SHOWCASE_PNG names the screenshot";
    std::string error;
    ASSERT_TRUE(picture_.Load(path, error)) << error;
    width_ = picture_.width;
    height_ = picture_.height;
  }

  void SetUp() override {
    ASSERT_FALSE(picture_.pixels.empty());
    world.System<engine::Screen>().SetSize(Vec2(static_cast<float>(width_), static_cast<float>(height_)));
    app::BuildShowcaseScene(world);
    camera = world.System<engine::RenderSystem>().MainCamera();
    ASSERT_NE(camera, nullptr);
  }

  // Pixels by screen coordinates (bottom-left origin), as the camera reports them.
  static Rgb At(int x, int y) { return picture_.At(x, y); }
  static Rgb Median(Vec2 centre, int radius) { return picture_.Median(centre, radius); }
  template <class F>
  static int Count(Vec2 centre, int radius, F test) {
    return picture_.Count(centre, radius, test);
  }
  Vec2 Screen(const Vec3& world) const { return Vec2(camera->WorldToScreen(world)); }

  static Picture picture_;
  static int width_, height_;
  engine::World world;
  engine::Camera* camera = nullptr;
};

Picture ShowcasePng::picture_;
int ShowcasePng::width_ = 0;
int ShowcasePng::height_ = 0;

}  // namespace

TEST_F(ShowcasePng, IsTheWholeWindow) {
  EXPECT_EQ(width_, 1280);
  EXPECT_EQ(height_, 720);
}

TEST_F(ShowcasePng, FloorIsLitByTheKeyLightAndAmbient) {
  // Bare floor faces straight up: base × (ambient + key × cos), no point light reaches the spot.
  const engine::LightingSettings& l = world.System<engine::RenderSystem>().Lighting();
  const float cosine = std::max(0.0f, -glm::normalize(l.direction).y);
  const Vec3 light = l.ambient + l.color * l.intensity * cosine;
  const Vec3 expected = Vec3(ShowcaseLayout::kFloorColor) * light;
  const Vec2 spot = Screen(ShowcaseLayout::kFloorSpot);
  EXPECT_LT(spot.y, height_ * 0.35f);  // the lower middle of the screen
  EXPECT_NEAR(spot.x, width_ * 0.5f, 1.0f);
  const Rgb c = Median(spot, 6);
  EXPECT_NEAR(c.r, Channel(expected.x), 10);
  EXPECT_NEAR(c.g, Channel(expected.y), 10);
  EXPECT_NEAR(c.b, Channel(expected.z), 10);
}

TEST_F(ShowcasePng, FireBurnsAboveTheBrazier) {
  const Vec2 fire = Screen(ShowcaseLayout::kFirePosition);
  const int bright = Count(fire + Vec2(0, 15), 30, [](Rgb c) { return c.r > 230 && c.g > 120 && c.b < c.g; });
  EXPECT_GT(bright, 60) << "no bright flame colours around the brazier";
  // Far from any fire or lava, nothing on the floor glows like that.
  const int elsewhere = Count(Screen(ShowcaseLayout::kFloorSpot), 30,
                              [](Rgb c) { return c.r > 230 && c.g > 120 && c.b < c.g; });
  EXPECT_EQ(elsewhere, 0);
}

TEST_F(ShowcasePng, LavaTilesGlowRedToOrange) {
  const Rgb c = Median(Screen(ShowcaseLayout::kLavaCentre), 4);
  EXPECT_GT(c.r, 120);
  EXPECT_GT(c.r, c.g + 40);
  EXPECT_LT(c.b, 60);
}

TEST_F(ShowcasePng, WaterIsBluerThanTheSandAroundIt) {
  const Rgb water = Median(Screen(ShowcaseLayout::kWaterCentre + Vec3(0.8f, 0, -0.6f)), 4);
  EXPECT_GT(water.b, water.r + 20);
  const Rgb sand = Median(Screen(ShowcaseLayout::kWaterCentre + Vec3(0, -0.3f, -2.6f)), 4);
  EXPECT_GT(sand.r, sand.b + 40);
}

TEST_F(ShowcasePng, GameOverModelIsDrawnOnlyByItsOwnCameraInItsCorner) {
  const float x0 = ShowcaseLayout::kGameOverX * static_cast<float>(width_);
  const float y0 = ShowcaseLayout::kGameOverY * static_cast<float>(height_);
  const float x1 = x0 + ShowcaseLayout::kGameOverWidth * static_cast<float>(width_);
  const float y1 = y0 + ShowcaseLayout::kGameOverHeight * static_cast<float>(height_);
  const Vec4 backdrop = ShowcaseLayout::kGameOverBackdrop;
  for (const Vec2 corner : {Vec2(x0 + 4, y0 + 4), Vec2(x1 - 5, y1 - 5)}) {
    const Rgb c = At(static_cast<int>(corner.x), static_cast<int>(corner.y));
    EXPECT_NEAR(c.r, Channel(backdrop.x), 3);
    EXPECT_NEAR(c.g, Channel(backdrop.y), 3);
    EXPECT_NEAR(c.b, Channel(backdrop.z), 3);
  }
  // Just outside the corner the arena shows: the clear stayed in the camera's rectangle.
  const Rgb outside = At(static_cast<int>(x0 - 6), static_cast<int>((y0 + y1) / 2));
  EXPECT_GT(std::abs(outside.r - Channel(backdrop.x)) + std::abs(outside.g - Channel(backdrop.y)), 60);

  const auto magenta = [](Rgb c) { return c.r > 2 * c.g + 20 && c.b > 2 * c.g + 10; };
  const Vec2 middle((x0 + x1) / 2, y0 + (y1 - y0) * 0.35f);
  EXPECT_GT(Count(middle, 12, magenta), 200) << "the model's robe fills the middle of its corner";
  // The main camera leaves layer 18 out: where the model stands in the arena, the floor shows.
  EXPECT_EQ(Count(Screen(ShowcaseLayout::kGameOverModelPosition + Vec3(0, 0.6f, 0)), 15, magenta), 0);
}

// The canvas over the arena: the three labels have ink in their boxes (white glyphs with a dark
// outline), the cooldown ring is lit in its top-right quarter, the counter button shows its face
// and the bar its fill.
TEST_F(ShowcasePng, CanvasTextAndWidgetsAreDrawn) {
  using C = app::ShowcaseCanvasLayout;
  const float scale = static_cast<float>(height_) / C::kReference.y;
  const auto white = [](Rgb c) { return c.r > 215 && c.g > 215 && c.b > 215; };
  const auto dark = [](Rgb c) { return c.r < 70 && c.g < 60 && c.b < 50; };
  for (int i = 0; i < 3; ++i) {
    const Vec4 box = C::kLabelBoxes[i] * scale;
    int ink = 0, outline = 0, columns = 0;
    for (int x = static_cast<int>(box.x); x < static_cast<int>(box.z); ++x) {
      bool any = false;
      for (int y = static_cast<int>(box.y); y < static_cast<int>(box.w); ++y) {
        const Rgb c = At(x, y);
        if (white(c)) {
          ++ink;
          any = true;
        }
        outline += dark(c);
      }
      columns += any;
    }
    EXPECT_GT(ink, 150) << C::kLabelTexts[i];
    EXPECT_GT(outline, 50) << C::kLabelTexts[i];
    EXPECT_GT(columns, 30) << C::kLabelTexts[i] << ": the glyphs spread across the box";
  }
  // Nothing else on the floor is that white: the bare floor spot has no such pixels.
  EXPECT_EQ(Count(Screen(ShowcaseLayout::kFloorSpot), 30, white), 0);

  const Vec4 ring = C::kCooldownBox * scale;
  const Vec2 centre((ring.x + ring.z) / 2, (ring.y + ring.w) / 2);
  const float radius = (ring.z - ring.x) * 0.5f * 0.82f;  // in the middle of the ring's band
  const Rgb lit = Median(centre + Vec2(radius, radius) * 0.7071f, 1);
  EXPECT_NEAR(lit.r, Channel(C::kCooldownColor.x), 12);
  EXPECT_NEAR(lit.g, Channel(C::kCooldownColor.y), 12);
  EXPECT_NEAR(lit.b, Channel(C::kCooldownColor.z), 12);

  const Vec4 button = C::kButtonBox * scale;
  const Rgb face = Median(Vec2(button.x + 10, (button.y + button.w) / 2), 2);
  EXPECT_GT(face.r, 200);
  EXPECT_LT(face.b, 90);
  const Vec4 bar = C::kBarBox * scale;
  const Rgb fill = Median(Vec2(bar.x + 8, (bar.y + bar.w) / 2), 2);
  EXPECT_GT(fill.g, 180);
  EXPECT_GT(fill.g, fill.b + 60);
}
