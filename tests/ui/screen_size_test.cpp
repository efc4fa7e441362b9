// One screen size for everything that works in pixels: the camera's world-to-screen mapping, the
// input system's finger and mouse positions and the canvas's layout all follow the Screen, through
// every resize, in the frame it happens.

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_factory.h"
#include "engine/ui/ui_rect.h"

using engine::Vec2;
using engine::Vec3;

namespace {

class ScreenSizeTest : public ::testing::Test {
 protected:
  ScreenSizeTest() {
    engine::GameObject& eye = world.CreateObject("Camera");
    camera = &eye.AddComponent<engine::Camera>();  // at the origin, looking along +z
    engine::Canvas& canvas = engine::ui::CreateCanvas(world, "hud");
    // A 100 × 100 reference-pixel square in the top-right corner.
    corner =
        &engine::ui::CreateElement(world, canvas.Object(), "corner", {{1, 1}, {1, 1}, {0, 0}, {100, 100}});
    world.RunFrame(1.0f / 60.0f);
  }

  // A finger put down at a place normalised over the window (SDL's form: top-left origin).
  void FingerDown(int64_t finger, float x, float y) {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_FINGERDOWN;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    input.InjectEvent(e);
  }
  // The left mouse button pressed at a place in window coordinates (top-left origin).
  void MouseDown(int x, int y) {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    input.InjectEvent(e);
  }
  const engine::Touch* TouchWithId(int64_t id) const {
    for (const engine::Touch& t : input.Touches()) {
      if (t.id == id) return &t;
    }
    return nullptr;
  }
  // The corner square's screen box: (left, bottom, right, top) in pixels.
  glm::vec4 CornerBox() const {
    Vec2 c[4];
    engine::UiRect::Of(*corner).ScreenCorners(c);
    return glm::vec4(std::min(c[0].x, c[2].x), std::min(c[0].y, c[2].y), std::max(c[0].x, c[2].x),
                     std::max(c[0].y, c[2].y));
  }

  engine::World world;
  engine::Screen& screen = world.System<engine::Screen>();
  engine::InputSystem& input = world.System<engine::InputSystem>();
  engine::Camera* camera = nullptr;
  engine::GameObject* corner = nullptr;
};

}  // namespace

TEST_F(ScreenSizeTest, CameraInputAndCanvasReadTheSameSizeThroughResizes) {
  EXPECT_EQ(screen.Size(), engine::Screen::kDefaultSize);  // headless, until something sets it
  const Vec2 sizes[] = {{800, 600}, {1920, 1080}, {720, 1280}, {3, 2}};
  int64_t finger = 1;
  for (const Vec2 size : sizes) {
    SCOPED_TRACE(testing::Message() << size.x << " x " << size.y);
    ASSERT_TRUE(screen.SetSize(size));
    // A finger near the top-right corner, and the mouse a little left of the bottom centre.
    FingerDown(finger, 0.99f, 0.01f);
    const int mouseX = static_cast<int>(size.x / 2) - 1;
    MouseDown(mouseX, static_cast<int>(size.y) - 1);
    world.RunFrame(1.0f / 60.0f);

    // The camera: a point straight ahead lands on the centre of the screen.
    const Vec3 ahead = camera->WorldToScreen(Vec3(0, 0, 10));
    EXPECT_NEAR(ahead.x, size.x / 2, 1e-3f);
    EXPECT_NEAR(ahead.y, size.y / 2, 1e-3f);
    EXPECT_NEAR(camera->Aspect(), size.x / size.y, 1e-5f);
    // Input: SDL's top-left coordinates are turned up with the same height.
    const engine::Touch* touch = TouchWithId(finger);
    ASSERT_NE(touch, nullptr);
    EXPECT_NEAR(touch->position.x, 0.99f * size.x, 1e-3f);
    EXPECT_NEAR(touch->position.y, 0.99f * size.y, 1e-3f);
    const engine::Touch* mouse = TouchWithId(engine::InputSystem::kMouseTouchId);
    ASSERT_NE(mouse, nullptr);
    EXPECT_EQ(mouse->position, Vec2(static_cast<float>(mouseX), 1.0f));
    // The canvas: the corner square ends exactly at the screen's top-right corner.
    const glm::vec4 box = CornerBox();
    EXPECT_NEAR(box.z, size.x, 1e-3f);
    EXPECT_NEAR(box.w, size.y, 1e-3f);
    ++finger;
  }
}

TEST_F(ScreenSizeTest, SizesBelowOnePixelKeepTheLastRealSize) {
  ASSERT_TRUE(screen.SetSize(Vec2(1024, 768)));
  for (const Vec2 size :
       {Vec2(0, 0), Vec2(0, 768), Vec2(1024, 0.5f), Vec2(-5, 10), Vec2(std::nanf(""), 100)}) {
    EXPECT_FALSE(screen.SetSize(size)) << size.x << " x " << size.y;
    EXPECT_EQ(screen.Size(), Vec2(1024, 768));
  }
  world.RunFrame(1.0f / 60.0f);
  EXPECT_NEAR(camera->WorldToScreen(Vec3(0, 0, 10)).x, 512.0f, 1e-3f);
  EXPECT_NEAR(CornerBox().w, 768.0f, 1e-3f);
}
