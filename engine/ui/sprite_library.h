#pragma once
// SpriteLibrary: the sprites of the canvas — images loaded from PNG files and shapes drawn in
// code (rounded rectangles for panels and buttons, circles and rings for the joystick and the
// cooldown overlay). Shapes are anti-aliased and made once per size; files are loaded once per
// path. Everything lives in the UI atlas, so sprites batch with text.

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

#include "engine/ui/ui_sprite.h"

namespace engine {

class UiAtlas;

class SpriteLibrary {
 public:
  explicit SpriteLibrary(UiAtlas& atlas) : atlas_(atlas) {}

  // A white rounded rectangle for nine-slicing, corners of `radiusPx` (1 to 256) pixels.
  UiSprite RoundedRect(int radiusPx);
  // A white disc `diameterPx` (2 to 1024) pixels across.
  UiSprite Circle(int diameterPx);
  // A white ring: a disc with a hole, `thicknessPx` wide.
  UiSprite Ring(int diameterPx, int thicknessPx);
  // An image of width × height RGBA8 pixels (top row first), with nine-slice borders.
  UiSprite FromPixels(int width, int height, const uint8_t* rgba, Vec4 border = Vec4(0.0f));
  // A PNG file (such as one under assets/); none, logged, if it cannot be read or is not a PNG.
  std::optional<UiSprite> Load(const std::string& path, Vec4 border = Vec4(0.0f));

 private:
  UiSprite Shape(uint64_t key, int size, float radius, float hole, bool sliced);

  UiAtlas& atlas_;
  std::unordered_map<uint64_t, UiSprite> shapes_;
  std::unordered_map<std::string, UiSprite> files_;
};

}  // namespace engine
