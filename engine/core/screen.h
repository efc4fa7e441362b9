#pragma once
// Screen: the one owner of the screen size in pixels. The window sets it from its drawable size
// when it opens, resizes, or switches fullscreen; headless runs keep the default and tests set it
// by hand. Everything that turns between pixels and something else reads it here, in the same
// frame: the camera's viewport and world-to-screen mapping, the input system's finger and mouse
// positions, and the canvas's layout and scale. A resize therefore reaches all of them at once.

#include "engine/core/math.h"
#include "engine/core/world.h"

namespace engine {

class Screen : public WorldSystem {
 public:
  static constexpr Vec2 kDefaultSize{1280.0f, 720.0f};

  explicit Screen(World& world) : WorldSystem(world) {}
  // Below every reader's order, so that it is destroyed after all of them.
  int Order() const override { return kInputOrder - 100; }

  // Width and height in pixels, each at least 1.
  Vec2 Size() const { return size_; }
  // A size below one pixel either way (a minimised window reports 0 x 0) is ignored: the last real
  // size stays, so projections and layouts stay sensible. Returns whether the size was taken.
  bool SetSize(Vec2 pixels);

 private:
  Vec2 size_ = kDefaultSize;
};

}  // namespace engine
