#pragma once
// UiSprite: an image in the UI atlas that UiImage draws, with optional nine-slice borders.

#include "engine/core/math.h"
#include "engine/ui/ui_atlas.h"

namespace engine {

struct UiSprite {
  AtlasRegion region;  // invalid: the plain white block (a solid colour)
  // Nine-slice borders in image pixels: left, bottom, right, top. Drawn at one local unit per
  // image pixel, so a rounded corner keeps its radius whatever the element's size.
  Vec4 border{0.0f};

  bool Valid() const { return region.Valid(); }
  Vec2 PixelSize() const { return Vec2(static_cast<float>(region.width), static_cast<float>(region.height)); }
};

}  // namespace engine
