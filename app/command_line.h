#pragma once
// The runner's command line. Every flag has a default; Parse never exits or throws: it reports
// unknown flags and bad values through `error` (the runner prints usage and exits with status 2).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
  bool help = false;
  bool version = false;
  bool headless = false;
  std::optional<double> seconds;  // quit after this much game time
  uint64_t seed = 0;
  bool seedGiven = false;          // without --seed the seed comes from the clock
  float frameTime = 1.0f / 60.0f;  // headless frame length in seconds
  std::string dataDir;             // empty: the default data folder
  std::string assetsDir;           // empty: found next to the executable
  int windowWidth = 1280;          // window size in points, 64..16384
  int windowHeight = 720;
  bool fullscreen = false;
  std::string screenshotPath;  // empty: no screenshot
  int screenshotFrames = 60;   // frames drawn before the screenshot is taken (1..100000)
  bool navDebug = false;       // draw the navigation mesh and the agents' paths
  bool gallery = false;        // show the gallery of characters, weapons, effects and arenas
  std::string galleryShotDir;  // non-empty: write one PNG per gallery item there, then quit
  std::optional<int> mapId;    // start a match in this arena (0 or 1)
  bool showcase = false;       // open the engine's showcase instead of the start-up scene
  bool menuReadyTime = false;  // print the wall-clock time of the menu's first interactive frame, then quit
  std::string language;        // non-empty: a language identifier to store before the first scene
  std::string eventsPath;      // non-empty: the match's event journal goes there
  int maxCharacters = 0;       // 0: the arena's own cap
  bool autoplay = false;       // the game plays itself through the player's controls
  bool profile = false;        // print the frames' time split at exit
  bool adsFail = false;        // the local advertising layer fails every load
};

struct ParseResult {
  Options options;
  std::string error;  // empty when the command line was good
};

ParseResult Parse(const std::vector<std::string>& args);
std::string UsageText();

}  // namespace app
