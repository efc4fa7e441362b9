#pragma once
// A 320 x 240 window with the GL renderer and a camera named "Camera" at the origin, looking along
// +z over a blue background. Frame() draws one frame and keeps what it drew in `pixels` (top row
// first, as Window::ReadPixels gives them). Where the window does not open the test fails or is
// skipped as tests/render/gl_display.h says.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/render/camera.h"
#include "engine/render/window.h"
#include "tests/render/gl_display.h"

namespace test {

class GlWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.System<engine::InputSystem>();  // the window takes its events through it
    engine::WindowOptions options;
    options.width = 320;
    options.height = 240;
    options.vsync = false;
    window = engine::Window::Create(world, options);
    EMBERWAKE_REQUIRE_DISPLAY(window, "the window");
    camera = &world.CreateObject("Camera").AddComponent<engine::Camera>();
    camera->clearColor = engine::Vec4(0, 0, 1, 1);
  }

  // Draws a frame, reads it back into `pixels` and presents it.
  const std::vector<uint8_t>& Frame() {
    world.RunFrame(1.0f / 60.0f);
    EXPECT_TRUE(window->ReadPixels(pixels, width, height));
    window->Present();
    return pixels;
  }

  engine::World world;
  std::unique_ptr<engine::Window> window;
  engine::Camera* camera = nullptr;
  std::vector<uint8_t> pixels;
  int width = 0, height = 0;
};

}  // namespace test
