#pragma once
// Runs the game: sets up the world and its systems from the options, then drives frames until the
// game asks to quit, --seconds of game time have passed, or the process is interrupted.

#include "app/command_line.h"

namespace app {

// Returns the process exit status.
int Run(const Options& options);

}  // namespace app
