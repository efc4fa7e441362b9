#pragma once
// The showcase's canvas: what the UI draws over the arena until the game's own HUD exists, and
// the fixture of the screenshot test's text and widget checks: along the top, one label each in
// English, Chinese and Korean; in the bottom-left corner, a cooldown ring whose radial fill sweeps
// back and forth, an experience bar that fills and empties, and a button whose caption counts its
// presses. Everything keeps clear of the spots the renderer's own screenshot checks look at.

#include "engine/core/math.h"

namespace engine {
class World;
}

namespace app {

// Where the pieces are, in the canvas's reference pixels (1920 x 1080, bottom-left origin): boxes
// as min x, min y, max x, max y.
struct ShowcaseCanvasLayout {
  static constexpr engine::Vec2 kReference{1920.0f, 1080.0f};
  static constexpr const char* kLabelTexts[3] = {"Fireball", "火球", "화염구"};
  static constexpr engine::Vec4 kLabelBoxes[3] = {
      {640, 960, 900, 1050}, {920, 960, 1180, 1050}, {1200, 960, 1460, 1050}};
  static constexpr engine::Vec4 kLabelColor{1.0f, 1.0f, 1.0f, 1.0f};
  static constexpr engine::Vec4 kCooldownBox{40, 150, 200, 310};
  // The sweep runs between these fill amounts, so the top-right quarter is always lit.
  static constexpr float kCooldownMin = 0.3f, kCooldownMax = 1.0f;
  static constexpr engine::Vec4 kCooldownColor{0.25f, 0.75f, 1.0f, 1.0f};
  static constexpr engine::Vec4 kBarBox{40, 60, 440, 100};
  // The bar fills from this amount to full every 4 seconds: its left end always shows the fill.
  static constexpr float kBarMin = 0.1f;
  static constexpr engine::Vec4 kButtonBox{230, 150, 530, 250};
};

// Adds the canvas to the current scene.
void BuildShowcaseCanvas(engine::World& world);

}  // namespace app
