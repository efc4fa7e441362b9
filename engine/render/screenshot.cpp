#include "engine/render/screenshot.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "engine/core/log.h"

namespace engine {

namespace {

void AppendBytes(void* context, void* data, int size) {
  auto& out = *static_cast<std::vector<uint8_t>*>(context);
  const auto* bytes = static_cast<const uint8_t*>(data);
  out.insert(out.end(), bytes, bytes + size);
}

// Writes all of `bytes` to `path`; on failure, the reason. A full disk often only shows when the
// buffered bytes are flushed at fclose, so its result counts as much as fwrite's. A file cut short
// is removed, so that it cannot pass for a picture; a device such as /dev/full stays.
std::string WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return std::strerror(errno);
  errno = 0;
  int error = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) error = errno != 0 ? errno : EIO;
  if (std::fclose(file) != 0 && error == 0) error = errno != 0 ? errno : EIO;
  if (error == 0) return {};
  std::error_code ec;
  if (std::filesystem::is_regular_file(path, ec)) std::filesystem::remove(path, ec);
  return std::strerror(error);
}

}  // namespace

bool WritePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height) {
  if (width <= 0 || height <= 0 ||
      rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
    log::Error("screenshot: no picture to write to " + path);
    return false;
  }
  std::vector<uint8_t> png;
  if (!stbi_write_png_to_func(AppendBytes, &png, width, height, 4, rgba.data(), width * 4)) {
    log::Error("screenshot: cannot encode the picture for " + path);
    return false;
  }
  if (const std::string failure = WriteWholeFile(path, png); !failure.empty()) {
    log::Error("screenshot: cannot write " + path + ": " + failure);
    return false;
  }
  log::Info("screenshot: wrote " + path + " (" + std::to_string(width) + " x " + std::to_string(height) +
            ")");
  return true;
}

}  // namespace engine
