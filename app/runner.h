#pragma once
// Runs the game: sets up the world and its systems from the options, then drives frames until the
// game asks to quit, --seconds of game time have passed, or the process is interrupted.

#include "app/command_line.h"

namespace engine {
class World;
}

namespace app {

// What a headless run switches off, since nothing will draw: the canvas builds no geometry and lays
// out only for input, and particle systems keep their playback without particles. The benchmarks
// that stand for a headless run call it too.
void SetUpHeadless(engine::World& world);

// The exit status of a headless run that ended with a save the store never took (a windowed run,
// which a player ends by closing the window, says it in the log only).
constexpr int kExitStatusUnsaved = 3;

// Returns the process exit status.
int Run(const Options& options);

}  // namespace app
