#pragma once
// PNG files of the screen.

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Writes RGBA8 pixels (rows top first) as a PNG; false (logged) unless every byte reached the file
// (a full disk included); a file cut short is removed.
bool WritePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height);

}  // namespace engine
