/*
 * Turns a list of arguments into typed options or a single error line, and builds the usage text
 * from the same flag table. For each argument, Parse looks the name up in the table, settles its
 * value, then stores it through a chain of name comparisons. The first bad argument ends the
 * parse, while clashes between flags are judged after the loop, so their order on the command line
 * does not matter there. A new flag needs both a table row and a branch in the chain: with the row
 * alone it would be accepted and then ignored.
 */
#include <algorithm>
#include <iterator>
#include "app/command_line.h"

#include <cmath>

#include "engine/core/clock.h"
#include "engine/core/number_text.h"

namespace app {

namespace {

// The shortest headless frame: ten thousand frames per second of game time.
constexpr float kMinFrameTime = 0.0001f;

// The `value` text does two jobs: it is the placeholder shown in usage and error messages, and
// being non-null is what makes Parse demand a value.
struct Flag {
  const char* name;
  const char* value;  // nullptr for a switch
  const char* help;
};

// Row order is the order of the usage text. Names must stay unique, since the lookup in Parse runs
// through the whole table and a later duplicate would win.
const Flag kFlags[] = {
    {"--help", nullptr, "show this text and exit"},
    {"--version", nullptr, "print the version and exit"},
    {"--headless", nullptr, "run without a window or sound device, as fast as possible"},
    {"--seconds", "N", "quit after N seconds of game time"},
    {"--seed", "S", "seed of the random numbers (a whole number); same seed, same match"},
    {"--frame-time", "T", "headless frame length in seconds, 0.0001 to 0.1 (default 0.016667)"},
    {"--data-dir", "DIR", "where the save and the log live (default $XDG_DATA_HOME/emberwake)"},
    {"--assets", "DIR", "the assets folder (default: next to the executable)"},
    {"--window", "WxH", "window size in points (default 1280x720)"},
    {"--fullscreen", nullptr, "start fullscreen (F11 or Alt+Enter toggles)"},
    {"--screenshot", "FILE", "write a PNG of the window after --screenshot-frames frames, then quit"},
    {"--screenshot-frames", "N", "frames drawn before the screenshot (default 60)"},
    {"--nav-debug", nullptr, "draw the navigation mesh and the agents' paths"},
    {"--gallery", nullptr, "show every character, weapon, effect and arena in turn"},
    {"--gallery-shot", "DIR", "write one PNG per gallery item into DIR, then quit"},
    {"--map", "ID", "start a match in arena 0 (GameScene) or 1 (GameSceneNewMap)"},
    {"--showcase", nullptr, "open the engine's showcase scene instead of the game"},
    {"--menu-ready-time", nullptr, "print the wall-clock time once the main menu takes input, then quit"},
    {"--language", "ID", "store the game's language (english, turkish, french, german, spanish, chinese, korean)"},
    {"--events", "FILE", "write every match event to FILE, one JSON object per line"},
    {"--max-characters", "N", "characters an arena holds, 2 to 200, in place of its own 8 or 12"},
    {"--autoplay", nullptr, "the game plays itself through the player's controls (needs --map)"},
    {"--profile", nullptr, "at exit, print where the frames' time went (game code, each system)"},
    {"--ads-fail", nullptr, "every rewarded ad fails to load, so the game's retries can be watched"},
};

// "1280x720" to its two numbers, each 64..16384.
bool ParseWindowSize(const std::string& text, int& width, int& height) {
  // "1280x720" splits at index 4 into "1280" and "720"; a capital X works too.
  const size_t x = text.find_first_of("xX");
  if (x == std::string::npos) return false;
  const auto w = engine::ParseInt(text.substr(0, x));
  const auto h = engine::ParseInt(text.substr(x + 1));
  // The range is tested before the casts to int, so they cannot lose digits, and before the
  // outputs are written, so a refused size leaves width and height as they were.
  if (!w || !h || *w < 64 || *h < 64 || *w > 16384 || *h > 16384) return false;
  width = static_cast<int>(*w);
  height = static_cast<int>(*h);
  return true;
}

}  // namespace

std::string UsageText() {
  std::string text = "usage: emberwake [options]\n\noptions:\n";
  for (const Flag& f : kFlags) {
    std::string left = std::string("  ") + f.name + (f.value ? std::string(" ") + f.value : "");
    // Short entries are padded to 22 characters: "  --seed S" has 10 and gains 12 blanks. The size
    // test keeps resize from cutting longer ones, such as "  --screenshot-frames N" with 23, whose
    // help text simply starts one column further right.
    if (left.size() < 22) left.resize(22, ' ');
    text += left + " " + f.help + "\n";
  }
  return text;
}

// Expects the arguments without the program name, because reading starts at index 0. An empty list
// yields the defaults and no error. After an error the options still hold whatever was stored
// before it, so check `error` before using them.
ParseResult Parse(const std::vector<std::string>& args) {
  ParseResult result;
  Options& o = result.options;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::optional<std::string> inlineValue;
    // Accepts "--name=value" as well as two separate arguments. The cut is at the first '=', so
    // "--data-dir=a=b" gives the value "a=b", and "--data-dir=" gives a present but empty value,
    // which that flag's branch refuses.
    if (const size_t eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
      inlineValue = name.substr(eq + 1);
      name = name.substr(0, eq);
    }
    const Flag* flag = nullptr;
    for (const Flag& f : kFlags) {
      if (name == f.name) flag = &f;
    }
    if (!flag) {
      result.error = "unknown option '" + args[i] + "'";
      return result;
    }
    std::string value;
    if (flag->value) {
      if (inlineValue) {
        value = *inlineValue;
      } else if (i + 1 < args.size()) {
        // Stepping `i` here consumes the value, so the loop does not read it as the next flag.
        value = args[++i];
      } else {
        result.error = name + " needs a value (" + flag->value + ")";
        return result;
      }
      // "--data-dir --headless" is a forgotten value far more often than a folder of that name.
      if (value.rfind("--", 0) == 0) {
        result.error = name + " needs a value (" + flag->value + "), not '" + value + "'";
        return result;
      }
    } else if (inlineValue) {
      result.error = name + " takes no value";
      return result;
    }
    // Records the message and returns a copy of the result, so a branch can reject its value in
    // one statement with `return bad(...)`.
    const auto bad = [&](const char* what) {
      result.error = name + ": '" + value + "' is not " + what;
      return result;
    };
    // No branch ends the loop, not even --help: a bad argument after it is still reported. A
    // repeated flag with a value overwrites the earlier one, so "--seed 1 --seed 2" leaves 2.
    if (name == "--help") {
      o.help = true;
    } else if (name == "--version") {
      o.version = true;
    } else if (name == "--headless") {
      o.headless = true;
    } else if (name == "--seconds") {
      const auto v = engine::ParseDouble(value);
      // The finite test is needed for NaN, which would pass `*v < 0` because every ordered
      // comparison with it is false.
      if (!v || !std::isfinite(*v) || *v < 0) return bad("a number of seconds (0 or more)");
      o.seconds = *v;
    } else if (name == "--seed") {
      const auto v = engine::ParseInt(value);
      if (!v || *v < 0) return bad("a whole number (0 or more)");
      o.seed = static_cast<uint64_t>(*v);
      // Tells an explicit "--seed 0" from no seed at all, as both leave `seed` at 0.
      o.seedGiven = true;
    } else if (name == "--frame-time") {
      // Checked as the float the clock adds up: 1e-300 is a fine double but a float 0, and a frame
      // time of 0 (or close to it) never brings --seconds of game time round.
      const auto v = engine::ParseDouble(value);
      // Text that is not a number becomes 0, which the minimum below rejects, so one test covers
      // both cases.
      const float frameTime = v ? static_cast<float>(*v) : 0.0f;
      if (!std::isfinite(frameTime) || frameTime < kMinFrameTime || frameTime > engine::Clock::kMaxFrameTime)
        return bad("a frame length from 0.0001 to 0.1 s");
      o.frameTime = frameTime;
    } else if (name == "--data-dir") {
      if (value.empty()) return bad("a folder");
      o.dataDir = value;
    } else if (name == "--assets") {
      if (value.empty()) return bad("a folder");
      o.assetsDir = value;
    } else if (name == "--window") {
      if (!ParseWindowSize(value, o.windowWidth, o.windowHeight))
        return bad("a size WxH from 64x64 to 16384x16384");
    } else if (name == "--fullscreen") {
      o.fullscreen = true;
    } else if (name == "--nav-debug") {
      o.navDebug = true;
    } else if (name == "--screenshot") {
      if (value.empty()) return bad("a file name");
      o.screenshotPath = value;
    } else if (name == "--screenshot-frames") {
      const auto v = engine::ParseInt(value);
      if (!v || *v < 1 || *v > 100000) return bad("a number of frames from 1 to 100000");
      o.screenshotFrames = static_cast<int>(*v);
    } else if (name == "--gallery") {
      o.gallery = true;
    } else if (name == "--gallery-shot") {
      if (value.empty()) return bad("a folder");
      o.galleryShotDir = value;
      // Implies --gallery, so the gallery's clash checks after the loop cover this flag too.
      o.gallery = true;
    } else if (name == "--map") {
      const auto v = engine::ParseInt(value);
      if (!v || *v < 0 || *v > 1) return bad("an arena: 0 or 1");
      // Arena 0 is a real choice, so later tests of `o.mapId` ask whether the flag was given, not
      // which arena it named.
      o.mapId = static_cast<int>(*v);
    } else if (name == "--showcase") {
      o.showcase = true;
    } else if (name == "--menu-ready-time") {
      o.menuReadyTime = true;
    } else if (name == "--language") {
      // The Chinese identifier keeps its leading blank in the records; the flag takes it without.
      static constexpr const char* kLanguages[] = {"english", "turkish", "french", "german", "spanish", "chinese", "korean"};
      // Compares characters, not pointers, because `value` is a std::string; the match is exact,
      // so "English" is refused.
      if (std::find(std::begin(kLanguages), std::end(kLanguages), value) == std::end(kLanguages))
        return bad("a language: english, turkish, french, german, spanish, chinese or korean");
      o.language = value == "chinese" ? " chinese" : value;
    } else if (name == "--events") {
      if (value.empty()) return bad("a file name");
      o.eventsPath = value;
    } else if (name == "--autoplay") {
      o.autoplay = true;
    } else if (name == "--profile") {
      o.profile = true;
    } else if (name == "--ads-fail") {
      o.adsFail = true;
    } else if (name == "--max-characters") {
      const auto v = engine::ParseInt(value);
      // The lower bound of 2 keeps 0 free to mean that the flag was not given.
      if (!v || *v < 2 || *v > 200) return bad("a number of characters from 2 to 200");
      o.maxCharacters = static_cast<int>(*v);
    }
  }
  // Only the first clash that applies is reported: --headless with both --screenshot and --gallery
  // gets the screenshot message.
  if (o.headless && !o.screenshotPath.empty())
    result.error = "--screenshot needs a window; leave out --headless";
  else if (o.headless && o.gallery)
    result.error = "the gallery needs a window; leave out --headless";
  else if (o.gallery && !o.screenshotPath.empty())
    result.error = "--screenshot and the gallery do not go together; --gallery-shot DIR writes its pictures";
  else if (o.gallery && o.mapId)
    result.error = "--map and the gallery do not go together";
  else if (o.showcase && (o.mapId || o.gallery))
    result.error = o.mapId ? "--showcase and --map do not go together" : "--showcase and the gallery do not go together";
  else if (o.menuReadyTime && (o.headless || o.mapId || o.gallery || o.showcase))
    result.error = o.headless ? "--menu-ready-time needs a window; leave out --headless"
                              : "--menu-ready-time times the main menu: leave out --map, --gallery and --showcase";
  else if (!o.mapId && (!o.eventsPath.empty() || o.maxCharacters || o.autoplay))
    result.error = std::string(!o.eventsPath.empty() ? "--events" : o.autoplay ? "--autoplay" : "--max-characters") +
                   " needs a match: add --map 0 or 1";
  return result;
}

}  // namespace app
