#pragma once
// A headless World with a canvas at a known screen size, and helpers to press and type.

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/input_field.h"
#include "engine/ui/label.h"
#include "engine/ui/opacity_group.h"
#include "engine/ui/ui_factory.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/vertical_list.h"

namespace test {

using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

class UiFixture : public ::testing::Test {
 protected:
  UiFixture() {
    screen.SetSize(Vec2(1920.0f, 1080.0f));
    canvas = &engine::ui::CreateCanvas(world, "hud");
  }

  void Frame() { world.RunFrame(1.0f / 60.0f); }
  void SetScreen(Vec2 size) {
    screen.SetSize(size);
    Frame();
  }
  // A press and a release, each in a frame of its own.
  void Press(Vec2 at, int64_t touch = engine::InputSystem::kMouseTouchId) {
    input.InjectPointerDown(touch, at);
    Frame();
  }
  void Release(Vec2 at, int64_t touch = engine::InputSystem::kMouseTouchId) {
    input.InjectPointerUp(touch, at);
    Frame();
  }
  void Click(Vec2 at) {
    Press(at);
    Release(at);
  }
  void Key(engine::Key key) {
    input.InjectKey(key, true);
    input.InjectKey(key, false);
    Frame();
  }
  engine::GameObject& Root() { return canvas->Object(); }

  engine::World world;
  engine::Screen& screen = world.System<engine::Screen>();
  engine::InputSystem& input = world.System<engine::InputSystem>();
  engine::CanvasSystem& ui = world.System<engine::CanvasSystem>();
  engine::Canvas* canvas = nullptr;
};

// Where an element is on screen: its corners' bounding box in pixels.
inline Vec4 ScreenBox(engine::GameObject& object) {
  Vec2 c[4];
  engine::UiRect::Of(object).ScreenCorners(c);
  return Vec4(std::min(c[0].x, c[2].x), std::min(c[0].y, c[2].y), std::max(c[0].x, c[2].x),
              std::max(c[0].y, c[2].y));
}

}  // namespace test
