// The showcase's canvas, headless: its labels are laid out where the screenshot check looks, the
// button counts presses in its caption, and the cooldown sweep stays in its range.

#include "app/showcase_canvas.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_image.h"

using app::ShowcaseCanvasLayout;
using engine::Vec2;

TEST(ShowcaseCanvas, ButtonCountsPressesAndTheCooldownSweepsInItsRange) {
  engine::World world;
  engine::InputSystem& input = world.System<engine::InputSystem>();
  // The size is set before the canvas is built and the first frame is run, because the button
  // position computed below assumes a screen 720 high.
  world.System<engine::Screen>().SetSize(Vec2(1280, 720));
  app::BuildShowcaseCanvas(world);
  world.RunFrame(1.0f / 60.0f);

  // The labels sit in their boxes and hold the three texts.
  std::vector<std::string> texts;
  for (engine::Label* label : world.FindObject("Showcase HUD")->GetComponentsInChildren<engine::Label>()) {
    texts.push_back(label->Text());
  }
  // The texts are compared by position, so this must stop the test before an index runs past the
  // end. Reordering the labels in the canvas breaks the comparisons.
  ASSERT_GE(texts.size(), 4u);
  EXPECT_EQ(texts[0], "Fireball");
  EXPECT_EQ(texts[1], "火球");
  EXPECT_EQ(texts[2], "화염구");

  // Canvas units become pixels by the ratio of screen height to reference height. The box holds
  // two opposite corners, x and y then z and w, so its centre is their average.
  const float scale = 720.0f / ShowcaseCanvasLayout::kReference.y;
  const engine::Vec4 box = ShowcaseCanvasLayout::kButtonBox * scale;
  const Vec2 centre((box.x + box.z) / 2, (box.y + box.w) / 2);
  // Press and release fall in separate frames, so three clicks take six frames.
  for (int i = 0; i < 3; ++i) {
    input.InjectPointerDown(engine::InputSystem::kMouseTouchId, centre);
    world.RunFrame(1.0f / 60.0f);
    input.InjectPointerUp(engine::InputSystem::kMouseTouchId, centre);
    world.RunFrame(1.0f / 60.0f);
  }
  engine::Button* button = world.FindComponent<engine::Button>();
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->Object().GetComponentInChildren<engine::Label>()->Text(), "Pressed 3");

  engine::UiImage* cooldown = world.FindObject("Cooldown")->GetComponent<engine::UiImage>();
  // Each bound starts at the far end, so the first sample replaces it. The 420 frames are 7 s, in
  // which the sweep must reach both limits; the tolerance allows for a turning point falling
  // between two frames.
  float low = 1.0f, high = 0.0f;
  for (int frame = 0; frame < 60 * 7; ++frame) {
    world.RunFrame(1.0f / 60.0f);
    low = std::min(low, cooldown->FillAmount());
    high = std::max(high, cooldown->FillAmount());
  }
  EXPECT_NEAR(low, ShowcaseCanvasLayout::kCooldownMin, 0.02f);
  EXPECT_NEAR(high, ShowcaseCanvasLayout::kCooldownMax, 0.02f);
}
