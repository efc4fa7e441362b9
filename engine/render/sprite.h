#pragma once
// Sprite: a flat quad in the world (footprints, lava tiles, blob shadows, markers). The quad lies in
// its object's local x-y plane, centred on the origin, and is seen from both sides; turn the
// object by (90, 0, 0) to lay it flat on the floor. Sprites are unlit, depth-tested and never
// write depth; they draw after the opaque meshes, in ascending `sortingOrder`, far to near.
// Colour and transform may change every frame: sprites are batched anew each frame.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

// The sprite's image; every shape is drawn in code into the renderer's atlas.
enum class SpriteShape : uint8_t {
  kPlain,      // a solid quad
  kSoftRound,  // a disc with a soft rim
  kFootprint,  // a sole with toes, pointing along local +y
  kBlob,       // a shadow: dark in the middle, fading to nothing at the rim
};

enum class SpriteBlend : uint8_t { kAlpha, kAdditive };

class Sprite : public Component {
 public:
  Sprite() = default;
  Sprite(SpriteShape shape, Vec2 size, Vec4 color) : shape(shape), size(size), color(color) {}

  SpriteShape shape = SpriteShape::kPlain;
  Vec2 size{1.0f};   // world units along local x and y (before the object's scale)
  Vec4 color{1.0f};  // rgba 0..1
  SpriteBlend blend = SpriteBlend::kAlpha;
  int sortingOrder = 0;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RenderSystem;
  int registryIndex_ = -1;
};

}  // namespace engine
