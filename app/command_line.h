#pragma once
// The runner's command line. Every flag has a default; Parse never exits or throws: it reports
// unknown flags and bad values through `error` (the runner prints usage and exits with status 2).
//
// Every flag is one row of the table that Flags() returns: its name, its value's name, its help
// line, what its value must be and what it sets in Options. Parse, UsageText and anything else
// that lists the flags read that one table, so they cannot tell different stories. A flag takes
// its value as the next argument or after '=' ("--seed 3", "--seed=3"); a value never starts
// with "--", which is taken for a forgotten value. A flag whose value may be left out
// ("--check-assets [DIR]") takes the next argument only when it does not start with "--".

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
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
  bool windowGiven = false;  // --window: windowed at that size, whatever the desktop settings hold
  bool fullscreen = false;   // --fullscreen; without either flag the desktop settings decide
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
  bool checkAssets = false;    // check the authored content and exit instead of running
  std::string checkAssetsDir;  // the folder to check; empty: the one a run would use (--assets)
  std::string iconPath;        // non-empty: draw the game's icon into this PNG, then quit
  int iconSize = 256;          // the icon's side in pixels (16..1024)
};

struct ParseResult {
  Options options;
  std::string error;  // empty when the command line was good
};

// What a flag's value has to be before its action sees it.
struct ValueCheck {
  enum class Kind {
    kNone,         // a switch: it takes no value
    kText,         // any text but the empty one
    kWholeNumber,  // a whole number from min to max
    kNumber,       // a finite number from min to max
    kFloat,        // a number from min to max once it is rounded to the float it is kept in
    kSize,         // "WxH" or "WXH", each side a whole number from min to max
    kChoice,       // one of `choices`, spelt exactly
  };
  Kind kind = Kind::kNone;
  double min = 0;  // inclusive bounds of the number kinds (an infinite max: no upper bound)
  double max = 0;
  std::span<const std::string_view> choices;
  // Ends the message for a value that fails the check: "--map: '2' is not an arena: 0 or 1".
  std::string_view expected;
};

// A value that passed its check, as its kind reads it.
struct FlagValue {
  std::string text;   // the value as given, for every kind
  int64_t whole = 0;  // kWholeNumber
  double number = 0;  // kNumber, kFloat (already the float's value)
  int width = 0;      // kSize
  int height = 0;
};

// One flag: everything the parser, the usage text and a manual page know of it.
struct FlagSpec {
  std::string_view name;       // "--seed"
  std::string_view valueName;  // "S" in "--seed S"; empty for a switch (whose check is kNone)
  std::string_view help;       // one line, lower case, no full stop
  ValueCheck check;
  void (*apply)(Options& options, const FlagValue& value);  // sets what the flag stands for
  bool valueOptional = false;  // the value may be left out: `apply` then sees an empty text
};

// Every flag, in the order the usage text lists them.
std::span<const FlagSpec> Flags();

ParseResult Parse(const std::vector<std::string>& args);
std::string UsageText();

}  // namespace app
