#pragma once
// Platform: the engine system that gives the game its preference store, packaged resources and
// device facts. The runner configures it from the command line; made on first use without
// configuration it has an in-memory store and the default assets folder.

#include <memory>
#include <string>

#include "engine/core/world.h"
#include "engine/platform/device.h"
#include "engine/platform/preference_store.h"
#include "engine/platform/resources.h"

namespace engine {

struct PlatformConfig {
  std::string dataDir;    // where the store and the log live; empty: in-memory store, no log file
  std::string assetsDir;  // empty: Resources::FindAssetsDir's search
  bool headless = false;  // no window, no sound device, addresses are logged instead of opened
};

class Platform : public WorldSystem {
 public:
  explicit Platform(World& world);
  Platform(World& world, const PlatformConfig& config);

  // $XDG_DATA_HOME/emberwake, else ~/.local/share/emberwake, else ./emberwake-data.
  static std::string DefaultDataDir();
  // Makes the folder (and its parents) if missing. Returns false and logs when it can't.
  static bool EnsureDirectory(const std::string& dir);

  PreferenceStore& Preferences() { return *preferences_; }
  const Resources& GetResources() const { return resources_; }
  DeviceInfo& Device() { return device_; }
  const PlatformConfig& Config() const { return config_; }

 private:
  PlatformConfig config_;
  std::unique_ptr<PreferenceStore> preferences_;
  Resources resources_;
  DeviceInfo device_;
};

}  // namespace engine
