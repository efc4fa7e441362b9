#pragma once
// The window as the desktop settings keep it: the run opens it as the player last left it
// (fullscreen or windowed, and the last windowed size) unless the command line says otherwise, and
// each fullscreen toggle and windowed resize of the run goes back into the settings.

#include <optional>

#include "app/command_line.h"
#include "engine/render/window.h"
#include "front_end/records/desktop_settings.h"

namespace engine {
class PreferenceStore;
}

namespace app {

// The stored desktop settings as the window needs them before the start-up scene loads the records
// (SaveLoadManager reads them again there, and reports and backs up a damaged text). Defaults for
// whatever cannot be read; nothing is written.
DesktopSettings PeekDesktopSettings(engine::PreferenceStore& store);

// The window's options: --window (windowed at its size) and --fullscreen win; otherwise the stored
// settings decide both the mode and the windowed size.
engine::WindowOptions WindowOptionsFor(const Options& options, const DesktopSettings& stored);

// Follows the window after each frame. A toggle is stored at once; a windowed size once it has held
// for kSizeSettleSeconds, so that dragging a border is one save and not one a frame. Nothing is
// stored while the window stays as it opened (a --window run leaves the stored size alone).
class DisplayKeeper {
 public:
  static constexpr double kSizeSettleSeconds = 0.5;

  DisplayKeeper(bool fullscreen, int width, int height);
  // The window's state after a frame, at `realTime` seconds; true when `settings` changed and
  // should be saved now.
  bool Note(DesktopSettings& settings, bool fullscreen, int width, int height, double realTime);

 private:
  bool fullscreen_;
  int width_;
  int height_;
  std::optional<double> sizeChangedAt_;  // a windowed size not yet in the settings
};

}  // namespace app
