#pragma once
// Resources: packaged text resources and other data files under the assets folder.
//
// A resource path such as "Languages/english" names the file assets/Languages/english.txt (or the
// file with exactly that name), looked for in the assets folder and then in the fallback folders
// (files the build generates, such as synthesised sounds, live in one). Paths are relative and may not climb out of the assets folder: a
// path with a ".." part, a backslash, a NUL or a leading '/' reads as none.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Resources {
 public:
  explicit Resources(std::string assetsDir) : assetsDir_(std::move(assetsDir)) {}

  // A further folder searched after the assets folder, for files the build generates (sounds).
  void AddFallbackDir(std::string dir) { fallbackDirs_.push_back(std::move(dir)); }
  // "assets-generated" next to the executable or one folder up (a build tree), else none: an
  // installed game keeps the generated files in its data folder, among the authored ones.
  static std::string FindGeneratedDir();

  // The folder found for this run: FindAssetsDirFor with $EMBERWAKE_ASSETS and this process's
  // executable.
  static std::string FindAssetsDir(const std::string& explicitDir);
  // The assets folder, first found of: `explicitDir` (--assets) if given; `environmentDir` if given;
  // "assets" next to `executable` or one folder up (a build tree: the program, or a test in a
  // subfolder); the installed data folder, as the install rules place it from the program's folder
  // (../share/games/emberwake from <prefix>/games); else the source tree's assets folder. An empty
  // `executable` skips the three looked for beside it.
  static std::string FindAssetsDirFor(const std::string& explicitDir, const std::string& environmentDir,
                                      const std::string& executable);

  const std::string& AssetsDir() const { return assetsDir_; }
  // The whole text of a resource, or none when it is missing or the path is not allowed.
  std::optional<std::string> LoadText(std::string_view resourcePath) const;
  // Full file path of a resource file (exact name, no ".txt" added), or none.
  std::optional<std::string> FilePath(std::string_view resourcePath) const;

  static bool IsSafeRelativePath(std::string_view path);

 private:
  std::optional<std::string> FindFile(const std::string& relative) const;

  std::string assetsDir_;
  std::vector<std::string> fallbackDirs_;
};

// Reads a whole file; none if it cannot be read.
std::optional<std::string> ReadFileText(const std::string& path);

}  // namespace engine
