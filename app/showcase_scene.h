#pragma once
// The showcase: a small lit arena that shows what the engine draws, opened until the game's own
// scenes exist, and kept afterwards as the fixture of the renderer's screenshot test.
//
// The match camera looks at the origin from MatchCamera::Offset(). On the floor: two characters built
// from primitives with blob shadows and a trail of footprints, trees, rocks, a pool of water
// shaded from the depth texture, a strip of pulsing lava tiles, a brazier with a looping fire, and
// in the top-right corner of the screen the game-over model, drawn by its own camera on its layer.
// Over it all, the canvas of app/showcase_canvas.h.

#include "engine/core/math.h"
#include "match/match_vocabulary.h"

namespace engine {
class World;
}

namespace app {

inline constexpr const char* kShowcaseScene = "Showcase";

// Where things are, for the screenshot test.
struct ShowcaseLayout {
  static constexpr engine::Vec3 kCameraOffset = MatchCamera::Offset();
  static constexpr engine::Vec4 kFloorColor{0.76f, 0.62f, 0.44f, 1.0f};
  static constexpr engine::Vec3 kFloorSpot{0.0f, 0.0f, -3.5f};  // bare floor, lower middle of the screen
  static constexpr engine::Vec3 kFirePosition{0.0f, 0.9f, 1.2f};
  static constexpr engine::Vec3 kLavaCentre{-6.0f, 0.02f, 4.0f};
  static constexpr engine::Vec3 kWaterCentre{6.0f, 0.3f, -3.2f};
  static constexpr int kGameOverLayer = Layers::kGameOverModel;
  static constexpr engine::Vec3 kGameOverModelPosition{-6.5f, 0.0f, -2.5f};  // in the main camera's view too
  static constexpr engine::Vec4 kGameOverModelColor{0.95f, 0.25f, 0.85f, 1.0f};
  static constexpr engine::Vec4 kGameOverBackdrop{0.10f, 0.06f, 0.18f, 1.0f};
  // The game-over camera's corner, in fractions of the screen from the bottom-left.
  static constexpr float kGameOverX = 0.76f, kGameOverY = 0.56f, kGameOverWidth = 0.22f,
                         kGameOverHeight = 0.40f;
};

void RegisterShowcaseScene(engine::World& world);
// Builds the showcase into the current scene.
void BuildShowcaseScene(engine::World& world);

}  // namespace app
