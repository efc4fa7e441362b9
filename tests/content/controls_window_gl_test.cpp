// The Controls window drawn for real over the pause panel, on a virtual display: the window size
// comes from EMBERWAKE_WINDOW ("1280x720", "720x1280", "1024x768"), the system language from
// EMBERWAKE_LANGUAGE (a locale name such as "ko"; English when unset), and the picture is written
// to EMBERWAKE_SHOT when it is set, for looking at. The box lies inside the window and is drawn in
// its own dark colour, with light text in its rows.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "content/match_scene.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/platform/device.h"
#include "engine/platform/platform.h"
#include "engine/render/screenshot.h"
#include "engine/render/window.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_rect.h"
#include "match_ui/controls_window.h"
#include "match_ui/gui_manager.h"
#include "tests/platform/temp_dir.h"
#include "tests/render/gl_display.h"
#include "tests/ui/screen_box.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

TEST(ControlsWindowGl, DrawsInsideTheWindowOverThePausePanel) {
  int width = 1280, height = 720;
  ASSERT_TRUE(test::WindowSizeFromEnvironment(width, height)) << std::getenv("EMBERWAKE_WINDOW");
  test::TempDir dataDir;
  engine::World world(5);
  engine::PlatformConfig config;
  config.dataDir = dataDir.Path();
  auto& platform = world.AddSystem(std::make_unique<engine::Platform>(world, config));
  if (const char* language = std::getenv("EMBERWAKE_LANGUAGE"))
    platform.Device().SetLanguage(engine::LanguageFromLocaleName(language));
  world.System<engine::InputSystem>();
  engine::WindowOptions options;
  options.width = width;
  options.height = height;
  options.vsync = false;
  std::unique_ptr<engine::Window> window = engine::Window::Create(world, options);
  EMBERWAKE_REQUIRE_DISPLAY(window, "the window");
  content::RegisterMatchScenes(world);
  content::LoadMatch(world, 0);
  const auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) {
      world.RunFrame(kFrame);
      window->Present();
    }
  };
  frames(150);
  GUIManager::instance->OnPausePressed();
  frames(2);
  GUIManager::instance->pausePanel->FindInHierarchy("Controls")->GetComponent<engine::Button>()->Click();
  ASSERT_NE(ControlsWindow::instance.Get(), nullptr);
  ControlsWindow& controls = *ControlsWindow::instance;
  controls.Choose(5, engine::ControlDevice::kKeyboard);  // the cast's key, waiting for a key
  frames(10);

  std::vector<uint8_t> pixels;
  world.RunFrame(kFrame);
  ASSERT_TRUE(window->ReadPixels(pixels, width, height));
  window->Present();
  if (const char* shot = std::getenv("EMBERWAKE_SHOT")) {
    EXPECT_TRUE(engine::WritePng(shot, pixels, width, height));
  }

  const test::ScreenBox box = test::BoxOf(engine::UiRect::Of(*controls.Object().FindChild("Box")));
  EXPECT_TRUE(
      box.Inside(test::WindowBox(engine::Vec2(static_cast<float>(width), static_cast<float>(height)))))
      << box;
  const auto at = [&](engine::Vec2 p) {
    const int x = std::clamp(static_cast<int>(p.x), 0, width - 1);
    const int y = std::clamp(static_cast<int>(p.y), 0, height - 1);
    const uint8_t* px =
        &pixels[(static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width) + static_cast<size_t>(x)) *
                4];
    return std::array<int, 3>{px[0], px[1], px[2]};
  };
  // Just inside the box's left edge, level with the rows: the box's dark red-brown.
  const auto inside = at(engine::Vec2(box.min.x + 8.0f, (box.min.y + box.max.y) * 0.5f));
  EXPECT_LT(inside[0], 70);
  EXPECT_GE(inside[0], inside[2]);
  // Some of the row names' light text along the left column.
  int light = 0;
  for (float y = box.min.y; y < box.max.y; y += 1.0f) {
    for (float x = box.min.x + 0.05f * (box.max.x - box.min.x);
         x < box.min.x + 0.3f * (box.max.x - box.min.x); x += 2.0f) {
      const auto c = at(engine::Vec2(x, y));
      if (c[0] > 200 && c[1] > 190) ++light;
    }
  }
  EXPECT_GT(light, 200) << "the rows' names are not drawn";
}

}  // namespace
