/*
 * Assembles the platform services from one configuration: resource folders first, then the
 * preference store, then the device's address handler. A data folder that can't be used costs
 * persistence but doesn't stop construction.
 */
#include "engine/platform/platform.h"

#include <cstdlib>
#include <filesystem>

#include "engine/core/log.h"

namespace engine {

namespace fs = std::filesystem;

Platform::Platform(World& world) : Platform(world, PlatformConfig{}) {}

Platform::Platform(World& world, const PlatformConfig& config)
    : WorldSystem(world), config_(config), resources_(Resources::FindAssetsDir(config.assetsDir)) {
  if (const std::string generated = Resources::FindGeneratedDir(); !generated.empty()) {
    resources_.AddFallbackDir(generated);
  }
  // The folder must exist before Open, which creates the database file but not its parent. An
  // empty dataDir short-circuits to memory without an error, because it is a valid choice.
  if (!config_.dataDir.empty() && EnsureDirectory(config_.dataDir)) {
    preferences_ = PreferenceStore::Open((fs::path(config_.dataDir) / "preferences.sqlite").string());
  } else {
    if (!config_.dataDir.empty()) log::Error("platform: no usable data folder; progress is kept in memory only");
    preferences_ = PreferenceStore::InMemory();
  }
  if (config_.headless) {
    device_.SetOpenHandler([](const std::string& address) { log::Info("device: would open " + address); });
  }
}

std::string Platform::DefaultDataDir() {
  // A relative XDG_DATA_HOME is ignored, as the XDG convention asks, and HOME is tried next.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && fs::path(xdg).is_absolute()) {
    return (fs::path(xdg) / "emberwake").string();
  }
  if (const char* home = std::getenv("HOME"); home && *home) {
    return (fs::path(home) / ".local" / "share" / "emberwake").string();
  }
  return "emberwake-data";
}

bool Platform::EnsureDirectory(const std::string& dir) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  // The folder's presence decides, not the result of creating it, so an existing one succeeds.
  if (fs::is_directory(dir, ec)) return true;
  log::Error("platform: cannot make the folder \"" + dir + "\"");
  return false;
}

}  // namespace engine
