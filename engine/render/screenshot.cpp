#include "engine/render/screenshot.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "engine/core/log.h"

namespace engine {

bool WritePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height) {
  if (width <= 0 || height <= 0 ||
      rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
    log::Error("screenshot: no picture to write to " + path);
    return false;
  }
  if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
    log::Error("screenshot: cannot write " + path);
    return false;
  }
  log::Info("screenshot: wrote " + path + " (" + std::to_string(width) + " x " + std::to_string(height) +
            ")");
  return true;
}

}  // namespace engine
