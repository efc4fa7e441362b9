/*
 * Keeps the last usable pixel size, refusing anything smaller, NaN included.
 */
#include "engine/core/screen.h"

namespace engine {

bool Screen::SetSize(Vec2 pixels) {
  if (!(pixels.x >= 1.0f) || !(pixels.y >= 1.0f)) return false;
  size_ = pixels;
  return true;
}

}  // namespace engine
