// The canvas drawn for real: an SDL window with a GL 3.3 core context (Mesa's software renderer
// under Xvfb in CI), read back pixel by pixel. CTest runs it under xvfb-run; where a window does not
// open it fails or is skipped as tests/render/gl_display.h says.

#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/label.h"
#include "engine/ui/opacity_group.h"
#include "engine/ui/sprite_library.h"
#include "engine/ui/ui_factory.h"
#include "engine/ui/ui_image.h"
#include "tests/render/gl_display.h"
#include "tests/ui/png_writer.h"

using engine::Vec2;
using engine::Vec4;

namespace {

constexpr int kWidth = 640, kHeight = 360;

class CanvasGlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EMBERWAKE_REQUIRE_DISPLAY(SDL_Init(SDL_INIT_VIDEO) == 0, "SDL's video (" << SDL_GetError() << ")");
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    window_ = SDL_CreateWindow("canvas test", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    EMBERWAKE_REQUIRE_DISPLAY(window_, "the window (" << SDL_GetError() << ")");
    context_ = SDL_GL_CreateContext(window_);
    EMBERWAKE_REQUIRE_DISPLAY(context_, "a GL 3.3 context (" << SDL_GetError() << ")");
    world_ = std::make_unique<engine::World>();
    world_->System<engine::Screen>().SetSize(Vec2(kWidth, kHeight));  // as the game's window does
  }
  void TearDown() override {
    world_.reset();  // the canvas renderer's GL objects go while the context is current
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
  }

  // One frame over a dark grey background; returns the pixels, bottom row first.
  std::vector<uint8_t> Draw() {
    glViewport(0, 0, kWidth, kHeight);
    glClearColor(0.1f, 0.1f, 0.1f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    world_->RunFrame(1.0f / 60.0f);
    glFinish();
    std::vector<uint8_t> pixels(static_cast<size_t>(kWidth) * kHeight * 4);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
  }
  static Vec4 At(const std::vector<uint8_t>& pixels, int x, int y) {
    const uint8_t* p = &pixels[(static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)) * 4];
    return Vec4(p[0], p[1], p[2], p[3]) / 255.0f;
  }
  static bool Near(Vec4 a, Vec4 b) {
    return glm::all(glm::lessThan(glm::abs(Vec4(a.x, a.y, a.z, 0) - Vec4(b.x, b.y, b.z, 0)), Vec4(0.03f)));
  }

  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  std::unique_ptr<engine::World> world_;
};

}  // namespace

TEST_F(CanvasGlTest, DrawsImagesFillsAndTextInOneBatch) {
  engine::World& world = *world_;
  engine::CanvasSystem& ui = world.System<engine::CanvasSystem>();
  engine::Canvas& canvas = engine::ui::CreateCanvas(world, "hud");
  engine::GameObject& root = canvas.Object();
  // 640 x 360 shows the 1920 x 1080 design at a third.
  engine::ui::CreateImage(world, root, "red", {{0, 0}, {0, 0}, {60, 60}, {300, 300}}, Vec4(1, 0, 0, 1));
  engine::UiImage& cooldown = engine::ui::CreateImage(
      world, root, "cooldown", {{1, 0}, {1, 0}, {-60, 60}, {300, 300}}, Vec4(0, 1, 0, 1));
  cooldown.Object().GetComponent<engine::UiRect>()->SetPivot(Vec2(1, 0));
  cooldown.SetSprite(ui.Sprites().Circle(128));
  cooldown.SetFill(engine::FillMethod::kRadial360);
  cooldown.SetFillAmount(0.25f);
  engine::Label& label = engine::ui::CreateLabel(
      world, root, "label", {{0.5f, 1}, {0.5f, 1}, {0, -60}, {1200, 200}}, "火球 Fire 화염구", 120);
  label.SetAlignment(engine::TextAlign::kCenter);
  label.SetOutline(2, Vec4(0, 0, 0, 1));
  // A faded panel draws at its group's opacity.
  engine::UiImage& faded = engine::ui::CreateImage(
      world, root, "faded", {{0.5f, 0}, {0.5f, 0}, {0, 60}, {300, 300}}, Vec4(0, 0, 1, 1));
  faded.Object().AddComponent<engine::OpacityGroup>().SetOpacity(0.5f);

  std::vector<uint8_t> pixels = Draw();
  pixels = Draw();  // the second frame has every glyph in the atlas already
  if (const char* dump = std::getenv("EMBERWAKE_UI_GL_DUMP")) {
    // For looking at it: the picture, top row first.
    stbi_flip_vertically_on_write(1);
    stbi_write_png(dump, kWidth, kHeight, 4, pixels.data(), kWidth * 4);
  }
  EXPECT_EQ(canvas.ScreenSize(), Vec2(kWidth, kHeight));
  EXPECT_EQ(ui.DrawCallCount(), 1);

  // The red square: 20..120 in both directions at a third.
  EXPECT_TRUE(Near(At(pixels, 70, 70), Vec4(1, 0, 0, 1)));
  EXPECT_TRUE(Near(At(pixels, 10, 10), Vec4(0.1f, 0.1f, 0.1f, 1)));
  // The cooldown circle (520..620): its top-right quarter is lit, the top-left is not.
  EXPECT_TRUE(Near(At(pixels, 590, 100), Vec4(0, 1, 0, 1)));
  EXPECT_TRUE(Near(At(pixels, 550, 100), Vec4(0.1f, 0.1f, 0.1f, 1)));
  EXPECT_TRUE(Near(At(pixels, 590, 50), Vec4(0.1f, 0.1f, 0.1f, 1)));
  // Half the blue over the grey.
  EXPECT_TRUE(Near(At(pixels, 320, 70), Vec4(0.05f, 0.05f, 0.55f, 1)));

  // The text band (y 273..340): bright glyph pixels and dark outline pixels, spread across it.
  int bright = 0, outline = 0, columnsWithInk = 0;
  for (int x = 100; x < 540; ++x) {
    bool ink = false;
    for (int y = 273; y < 340; ++y) {
      const Vec4 c = At(pixels, x, y);
      if (c.x > 0.9f && c.y > 0.9f && c.z > 0.9f) {
        ++bright;
        ink = true;
      }
      if (c.x < 0.05f && c.y < 0.05f && c.z < 0.05f) ++outline;
    }
    columnsWithInk += ink;
  }
  EXPECT_GT(bright, 500);
  EXPECT_GT(outline, 200);
  EXPECT_GT(columnsWithInk, 150);
}

// The page texture starts a few hundred rows tall and grows when the atlas packs past it: what was
// drawn before the growth still draws, and what lands below the old height draws too.
TEST_F(CanvasGlTest, ImagesDrawRightAcrossAPageTextureGrowing) {
  engine::World& world = *world_;
  engine::CanvasSystem& ui = world.System<engine::CanvasSystem>();
  engine::Canvas& canvas = engine::ui::CreateCanvas(world, "hud");
  const auto solid = [&](int size, uint8_t r, uint8_t g, uint8_t b) {
    std::vector<uint8_t> rgba(static_cast<size_t>(size) * static_cast<size_t>(size) * 4, 255);
    for (size_t i = 0; i < rgba.size(); i += 4) {
      rgba[i] = r;
      rgba[i + 1] = g;
      rgba[i + 2] = b;
    }
    return ui.Sprites().FromPixels(size, size, rgba.data());
  };
  engine::ui::CreateImage(world, canvas.Object(), "before", {{0, 0}, {0, 0}, {60, 60}, {300, 300}}, Vec4(1))
      .SetSprite(solid(8, 255, 0, 0));
  Draw();
  // Taller than the first texture and its first doubling: its rows end far below both.
  const engine::UiSprite big = solid(700, 0, 255, 0);
  ASSERT_GT(big.region.y + big.region.height, 512);
  engine::UiImage& after = engine::ui::CreateImage(world, canvas.Object(), "after",
                                                   {{1, 0}, {1, 0}, {-60, 60}, {300, 300}}, Vec4(1));
  after.Object().GetComponent<engine::UiRect>()->SetPivot(Vec2(1, 0));
  after.SetSprite(big);
  const std::vector<uint8_t> pixels = Draw();
  EXPECT_TRUE(Near(At(pixels, 70, 70), Vec4(1, 0, 0, 1)));
  EXPECT_TRUE(Near(At(pixels, 570, 70), Vec4(0, 1, 0, 1)));
  EXPECT_TRUE(Near(At(pixels, 320, 70), Vec4(0.1f, 0.1f, 0.1f, 1)));
}
