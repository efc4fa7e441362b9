#include "app/desktop_display.h"

#include <algorithm>

#include "engine/platform/preference_store.h"
#include "front_end/records/save_load_manager.h"

namespace app {

DesktopSettings PeekDesktopSettings(engine::PreferenceStore& store) {
  DesktopSettings settings;
  const engine::StoreRead read = store.Read(SaveLoadManager::kDesktopSettingsKey);
  if (!read.Failed() && !read.value.empty()) DesktopSettings::FromJson(read.value, settings);
  return settings;
}

engine::WindowOptions WindowOptionsFor(const Options& options, const DesktopSettings& stored) {
  engine::WindowOptions window;
  if (options.windowGiven) {
    window.width = options.windowWidth;
    window.height = options.windowHeight;
  } else {
    window.width = std::clamp(stored.windowWidth, DesktopSettings::kMinWindowSide, DesktopSettings::kMaxWindowSide);
    window.height = std::clamp(stored.windowHeight, DesktopSettings::kMinWindowSide, DesktopSettings::kMaxWindowSide);
  }
  window.fullscreen = options.fullscreen || (!options.windowGiven && stored.fullscreen);
  return window;
}

DisplayKeeper::DisplayKeeper(bool fullscreen, int width, int height)
    : fullscreen_(fullscreen), width_(width), height_(height) {}

bool DisplayKeeper::Note(DesktopSettings& settings, bool fullscreen, int width, int height, double realTime) {
  bool save = false;
  if (!fullscreen && (width != width_ || height != height_) && width > 0 && height > 0) {
    width_ = width;
    height_ = height;
    sizeChangedAt_ = realTime;
  }
  const bool sizeSettled = sizeChangedAt_ && realTime - *sizeChangedAt_ >= kSizeSettleSeconds;
  if (fullscreen != fullscreen_) {
    fullscreen_ = fullscreen;
    settings.fullscreen = fullscreen;
    save = true;
  }
  // A toggle takes a windowed size still settling with it.
  if (sizeChangedAt_ && (save || sizeSettled)) {
    settings.windowWidth = std::clamp(width_, DesktopSettings::kMinWindowSide, DesktopSettings::kMaxWindowSide);
    settings.windowHeight = std::clamp(height_, DesktopSettings::kMinWindowSide, DesktopSettings::kMaxWindowSide);
    sizeChangedAt_.reset();
    save = true;
  }
  return save;
}

}  // namespace app
