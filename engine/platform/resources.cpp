#include "engine/platform/resources.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace engine {

namespace fs = std::filesystem;

// EMBERWAKE_INSTALLED_DATA_DIR comes from the install rules (cmake/Install.cmake): where they put
// the data, seen from the program's folder.

std::optional<std::string> ReadFileText(const std::string& path) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  // Read into a string of the file's size: no stream buffer that grows by doubling beside it.
  in.seekg(0, std::ios::end);
  // tellg gives -1 on failure, which must be caught before the cast to size_t turns it into a huge
  // length.
  const std::streamoff size = in.tellg();
  if (size < 0) return std::nullopt;
  in.seekg(0, std::ios::beg);
  std::string text(static_cast<size_t>(size), '\0');
  in.read(text.data(), size);
  // A short read gives none, so callers don't get text padded with NULs.
  if (in.gcount() != size) return std::nullopt;
  return text;
}

bool Resources::IsSafeRelativePath(std::string_view path) {
  if (path.empty() || path.front() == '/') return false;
  if (path.find('\\') != std::string_view::npos || path.find('\0') != std::string_view::npos) return false;
  size_t start = 0;
  // Each part between slashes is compared whole, so "a/../b" is refused but "a..b" passes. After
  // the last part, start becomes size + 1 and the loop ends.
  while (start <= path.size()) {
    const size_t end = std::min(path.find('/', start), path.size());
    const std::string_view part = path.substr(start, end - start);
    if (part == "..") return false;
    start = end + 1;
  }
  return true;
}

std::string Resources::FindAssetsDir(const std::string& explicitDir) {
  const char* env = std::getenv("EMBERWAKE_ASSETS");
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return FindAssetsDirFor(explicitDir, env ? env : "", ec ? std::string() : exe.string());
}

std::string Resources::FindAssetsDirFor(const std::string& explicitDir, const std::string& environmentDir,
                                        const std::string& executable) {
  if (!explicitDir.empty()) return explicitDir;
  if (!environmentDir.empty()) return environmentDir;
  if (!executable.empty()) {
    const fs::path bin = fs::path(executable).parent_path();
    std::error_code ec;
    const fs::path installed = (bin / EMBERWAKE_INSTALLED_DATA_DIR).lexically_normal();
    for (const fs::path& candidate : {bin / "assets", bin.parent_path() / "assets", installed}) {
      if (fs::is_directory(candidate, ec)) return candidate.string();
    }
  }
#ifdef EMBERWAKE_SOURCE_ASSETS
  return EMBERWAKE_SOURCE_ASSETS;
#else
  return "assets";
#endif
}

std::string Resources::FindGeneratedDir() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  for (const fs::path& candidate : {exe.parent_path() / "assets-generated",
                                    exe.parent_path().parent_path() / "assets-generated"}) {
    if (fs::is_directory(candidate, ec)) return candidate.string();
  }
  return {};
}

std::optional<std::string> Resources::FindFile(const std::string& relative) const {
  std::error_code ec;
  // Joins the path unchecked, so callers must validate it first. A file in the assets folder hides
  // one of the same name in a fallback.
  std::string full = assetsDir_ + "/" + relative;
  if (fs::is_regular_file(full, ec)) return full;
  for (const std::string& dir : fallbackDirs_) {
    full = dir + "/" + relative;
    if (fs::is_regular_file(full, ec)) return full;
  }
  return std::nullopt;
}

std::optional<std::string> Resources::FilePath(std::string_view resourcePath) const {
  if (!IsSafeRelativePath(resourcePath)) return std::nullopt;
  return FindFile(std::string(resourcePath));
}

std::optional<std::string> Resources::LoadText(std::string_view resourcePath) const {
  if (!IsSafeRelativePath(resourcePath)) return std::nullopt;
  const std::string relative(resourcePath);
  // The ".txt" name is tried in all folders before the exact name, so a fallback's "a.txt" wins
  // over "a" in the assets folder.
  if (auto path = FindFile(relative + ".txt")) return ReadFileText(*path);
  if (auto path = FindFile(relative)) return ReadFileText(*path);
  return std::nullopt;
}

}  // namespace engine
