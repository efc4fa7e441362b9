#pragma once
// Resources: packaged text resources and other data files under the assets folder.
//
// A resource path such as "Languages/english" names the file assets/Languages/english.txt (or the
// file with exactly that name). Paths are relative and may not climb out of the assets folder: a
// path with a ".." part, a backslash, a NUL or a leading '/' reads as none.

#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Resources {
 public:
  explicit Resources(std::string assetsDir) : assetsDir_(std::move(assetsDir)) {}

  // The folder found for this run: `explicitDir` if given, else $EMBERWAKE_ASSETS, else "assets"
  // next to the executable or one folder up, else the source tree's assets folder.
  static std::string FindAssetsDir(const std::string& explicitDir);

  const std::string& AssetsDir() const { return assetsDir_; }
  // The whole text of a resource, or none when it is missing or the path is not allowed.
  std::optional<std::string> LoadText(std::string_view resourcePath) const;
  // Full file path of a resource file (exact name, no ".txt" added), or none.
  std::optional<std::string> FilePath(std::string_view resourcePath) const;

  static bool IsSafeRelativePath(std::string_view path);

 private:
  std::string assetsDir_;
};

// Reads a whole file; none if it cannot be read.
std::optional<std::string> ReadFileText(const std::string& path);

}  // namespace engine
