#include "app/command_line.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

#include "engine/core/clock.h"
#include "engine/core/number_text.h"

// Sections: the flag table; the flags that do not go together; reading a value; the usage text and
// Parse.

namespace app {

namespace {

using Kind = ValueCheck::Kind;

// The shortest headless frame: ten thousand frames per second of game time.
constexpr float kMinFrameTime = 0.0001f;
constexpr double kNoLimit = std::numeric_limits<double>::infinity();

constexpr std::string_view kLanguages[] = {"english", "turkish", "french", "german",
                                           "spanish", "chinese", "korean"};

constexpr ValueCheck kSwitch = {};
constexpr ValueCheck Text(std::string_view expected) { return {Kind::kText, 0, 0, {}, expected}; }
constexpr ValueCheck Whole(double min, double max, std::string_view expected) {
  return {Kind::kWholeNumber, min, max, {}, expected};
}
constexpr ValueCheck Number(double min, double max, std::string_view expected) {
  return {Kind::kNumber, min, max, {}, expected};
}
constexpr ValueCheck Float(float min, float max, std::string_view expected) {
  return {Kind::kFloat, min, max, {}, expected};
}
constexpr ValueCheck Size(double min, double max, std::string_view expected) {
  return {Kind::kSize, min, max, {}, expected};
}
constexpr ValueCheck Choice(std::span<const std::string_view> choices, std::string_view expected) {
  return {Kind::kChoice, 0, 0, choices, expected};
}

// ---- The flag table ----

constexpr FlagSpec kFlags[] = {
    {"--help", "", "show this text and exit", kSwitch, [](Options& o, const FlagValue&) { o.help = true; }},
    {"--version", "", "print the version and exit", kSwitch,
     [](Options& o, const FlagValue&) { o.version = true; }},
    {"--headless", "", "run without a window or sound device, as fast as possible", kSwitch,
     [](Options& o, const FlagValue&) { o.headless = true; }},
    {"--seconds", "N", "quit after N seconds of game time",
     Number(0, kNoLimit, "a number of seconds (0 or more)"),
     [](Options& o, const FlagValue& v) { o.seconds = v.number; }},
    {"--seed", "S", "seed of the random numbers (a whole number); same seed, same match",
     Whole(0, kNoLimit, "a whole number (0 or more)"),
     [](Options& o, const FlagValue& v) {
       o.seed = static_cast<uint64_t>(v.whole);
       o.seedGiven = true;
     }},
    // Checked as the float the clock adds up: 1e-300 is a fine double but a float 0, and a frame
    // time of 0 (or close to it) never brings --seconds of game time round.
    {"--frame-time", "T", "headless frame length in seconds, 0.0001 to 0.1 (default 0.016667)",
     Float(kMinFrameTime, engine::Clock::kMaxFrameTime, "a frame length from 0.0001 to 0.1 s"),
     [](Options& o, const FlagValue& v) { o.frameTime = static_cast<float>(v.number); }},
    {"--data-dir", "DIR", "where the save and the log live (default $XDG_DATA_HOME/emberwake)",
     Text("a folder"), [](Options& o, const FlagValue& v) { o.dataDir = v.text; }},
    {"--assets", "DIR", "the assets folder (default: next to the executable)", Text("a folder"),
     [](Options& o, const FlagValue& v) { o.assetsDir = v.text; }},
    {"--window", "WxH", "window size in points (default: the last windowed size, first 1280x720)",
     Size(64, 16384, "a size WxH from 64x64 to 16384x16384"),
     [](Options& o, const FlagValue& v) {
       o.windowWidth = v.width;
       o.windowHeight = v.height;
       o.windowGiven = true;
     }},
    {"--fullscreen", "", "start fullscreen (F11 or Alt+Enter toggles; without it or --window, as last left)", kSwitch,
     [](Options& o, const FlagValue&) { o.fullscreen = true; }},
    {"--screenshot", "FILE", "write a PNG of the window after --screenshot-frames frames, then quit",
     Text("a file name"), [](Options& o, const FlagValue& v) { o.screenshotPath = v.text; }},
    {"--screenshot-frames", "N", "frames drawn before the screenshot (default 60)",
     Whole(1, 100000, "a number of frames from 1 to 100000"),
     [](Options& o, const FlagValue& v) { o.screenshotFrames = static_cast<int>(v.whole); }},
    {"--nav-debug", "", "draw the navigation mesh and the agents' paths", kSwitch,
     [](Options& o, const FlagValue&) { o.navDebug = true; }},
    {"--gallery", "", "show every character, weapon, effect and arena in turn", kSwitch,
     [](Options& o, const FlagValue&) { o.gallery = true; }},
    // Writing the pictures implies the gallery.
    {"--gallery-shot", "DIR", "write one PNG per gallery item into DIR, then quit", Text("a folder"),
     [](Options& o, const FlagValue& v) {
       o.galleryShotDir = v.text;
       o.gallery = true;
     }},
    {"--map", "ID", "start a match in arena 0 (GameScene) or 1 (GameSceneNewMap)",
     Whole(0, 1, "an arena: 0 or 1"),
     [](Options& o, const FlagValue& v) { o.mapId = static_cast<int>(v.whole); }},
    {"--showcase", "", "open the engine's showcase scene instead of the game", kSwitch,
     [](Options& o, const FlagValue&) { o.showcase = true; }},
    {"--menu-ready-time", "", "print the wall-clock time once the main menu takes input, then quit", kSwitch,
     [](Options& o, const FlagValue&) { o.menuReadyTime = true; }},
    // The Chinese identifier keeps its leading blank in the records; the flag takes it without.
    {"--language", "ID",
     "store the game's language (english, turkish, french, german, spanish, chinese, korean)",
     Choice(kLanguages, "a language: english, turkish, french, german, spanish, chinese or korean"),
     [](Options& o, const FlagValue& v) { o.language = v.text == "chinese" ? " chinese" : v.text; }},
    {"--events", "FILE", "write every match event to FILE, one JSON object per line", Text("a file name"),
     [](Options& o, const FlagValue& v) { o.eventsPath = v.text; }},
    {"--max-characters", "N", "characters an arena holds, 2 to 200, in place of its own 8 or 12",
     Whole(2, 200, "a number of characters from 2 to 200"),
     [](Options& o, const FlagValue& v) { o.maxCharacters = static_cast<int>(v.whole); }},
    {"--autoplay", "", "the game plays itself through the player's controls (needs --map)", kSwitch,
     [](Options& o, const FlagValue&) { o.autoplay = true; }},
    {"--profile", "", "at exit, print where the frames' time went (game code, each system)", kSwitch,
     [](Options& o, const FlagValue&) { o.profile = true; }},
    {"--ads-fail", "", "every rewarded ad fails to load, so the game's retries can be watched", kSwitch,
     [](Options& o, const FlagValue&) { o.adsFail = true; }},
    // Headless by nature: it loads the content the way a run would, with no window or sound device.
    {"--check-assets", "DIR",
     "check every authored file in DIR (default: the assets a run would use), one line a fault, then exit",
     Text("a folder"),
     [](Options& o, const FlagValue& v) {
       o.checkAssets = true;
       o.checkAssetsDir = v.text;
     },
     true},
    {"--write-icon", "FILE", "draw the game's icon as a PNG of --icon-size pixels a side, then quit",
     Text("a file name"), [](Options& o, const FlagValue& v) { o.iconPath = v.text; }},
    {"--icon-size", "N", "the side of the --write-icon picture in pixels, 16 to 1024 (default 256)",
     Whole(16, 1024, "a number of pixels from 16 to 1024"),
     [](Options& o, const FlagValue& v) { o.iconSize = static_cast<int>(v.whole); }},
};

// ---- The flags that do not go together ----

// Checked once every flag has parsed; the first that holds is the one reported.
struct Conflict {
  bool (*holds)(const Options& o);
  const char* message;
};

constexpr Conflict kConflicts[] = {
    {[](const Options& o) { return o.headless && !o.screenshotPath.empty(); },
     "--screenshot needs a window; leave out --headless"},
    {[](const Options& o) { return o.headless && o.gallery; },
     "the gallery needs a window; leave out --headless"},
    {[](const Options& o) { return o.gallery && !o.screenshotPath.empty(); },
     "--screenshot and the gallery do not go together; --gallery-shot DIR writes its pictures"},
    {[](const Options& o) { return o.gallery && o.mapId; }, "--map and the gallery do not go together"},
    {[](const Options& o) { return o.showcase && o.mapId; }, "--showcase and --map do not go together"},
    {[](const Options& o) { return o.showcase && o.gallery; },
     "--showcase and the gallery do not go together"},
    {[](const Options& o) { return o.menuReadyTime && o.headless; },
     "--menu-ready-time needs a window; leave out --headless"},
    {[](const Options& o) { return o.menuReadyTime && (o.mapId || o.gallery || o.showcase); },
     "--menu-ready-time times the main menu: leave out --map, --gallery and --showcase"},
    {[](const Options& o) { return !o.mapId && !o.eventsPath.empty(); },
     "--events needs a match: add --map 0 or 1"},
    {[](const Options& o) { return !o.mapId && o.autoplay; }, "--autoplay needs a match: add --map 0 or 1"},
    {[](const Options& o) { return !o.mapId && o.maxCharacters != 0; },
     "--max-characters needs a match: add --map 0 or 1"},
    {[](const Options& o) { return !o.iconPath.empty() && o.headless; },
     "--write-icon draws with the renderer; leave out --headless"},
    {[](const Options& o) {
       return !o.iconPath.empty() && (o.mapId || o.gallery || o.showcase || !o.screenshotPath.empty());
     },
     "--write-icon draws the icon alone: leave out --map, --gallery, --showcase and --screenshot"},
};

// ---- Reading a value ----

// Fills `value` from `text` as `check` reads it; false when the text is not such a value.
bool ReadValue(const ValueCheck& check, const std::string& text, FlagValue& value) {
  const auto inRange = [&](double v) { return v >= check.min && v <= check.max; };
  value.text = text;
  switch (check.kind) {
    case Kind::kNone:
      return true;
    case Kind::kText:
      return !text.empty();
    case Kind::kWholeNumber: {
      const auto v = engine::ParseInt(text);
      if (!v || !inRange(static_cast<double>(*v))) return false;
      value.whole = *v;
      return true;
    }
    case Kind::kNumber: {
      const auto v = engine::ParseDouble(text);
      if (!v || !std::isfinite(*v) || !inRange(*v)) return false;
      value.number = *v;
      return true;
    }
    case Kind::kFloat: {
      const auto v = engine::ParseDouble(text);
      const float f = v ? static_cast<float>(*v) : 0.0f;
      if (!v || !std::isfinite(f) || !inRange(f)) return false;
      value.number = f;
      return true;
    }
    case Kind::kSize: {
      const size_t x = text.find_first_of("xX");
      if (x == std::string::npos) return false;
      const auto w = engine::ParseInt(std::string_view(text).substr(0, x));
      const auto h = engine::ParseInt(std::string_view(text).substr(x + 1));
      if (!w || !h || !inRange(static_cast<double>(*w)) || !inRange(static_cast<double>(*h))) return false;
      value.width = static_cast<int>(*w);
      value.height = static_cast<int>(*h);
      return true;
    }
    case Kind::kChoice:
      return std::find(check.choices.begin(), check.choices.end(), text) != check.choices.end();
  }
  return false;
}

// Takes the value of `flag` (at args[i]) from after its '=' or from the next argument, which it
// then steps over. Returns the error, or an empty text.
std::string TakeValue(const FlagSpec& flag, const std::optional<std::string>& inlineValue,
                      const std::vector<std::string>& args, size_t& i, std::string& value) {
  const std::string name(flag.name);
  if (flag.valueName.empty()) return inlineValue ? name + " takes no value" : "";
  const std::string needs = name + " needs a value (" + std::string(flag.valueName) + ")";
  if (inlineValue) {
    value = *inlineValue;
  } else if (flag.valueOptional) {
    if (i + 1 < args.size() && !args[i + 1].starts_with("--")) value = args[++i];
    return "";
  } else if (i + 1 < args.size()) {
    value = args[++i];
  } else {
    return needs;
  }
  // "--data-dir --headless" is a forgotten value far more often than a folder of that name.
  if (value.starts_with("--")) return needs + ", not '" + value + "'";
  return "";
}

}  // namespace

// ---- The usage text and Parse ----

std::span<const FlagSpec> Flags() { return kFlags; }

std::string UsageText() {
  std::string text = "usage: emberwake [options]\n\noptions:\n";
  for (const FlagSpec& f : kFlags) {
    std::string left = "  ";
    left += f.name;
    if (!f.valueName.empty()) {
      left.append(f.valueOptional ? " [" : " ").append(f.valueName);
      if (f.valueOptional) left.append("]");
    }
    if (left.size() < 22) left.resize(22, ' ');
    text.append(left).append(" ").append(f.help).append("\n");
  }
  return text;
}

ParseResult Parse(const std::vector<std::string>& args) {
  ParseResult result;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::optional<std::string> inlineValue;
    if (const size_t eq = name.find('='); name.starts_with("--") && eq != std::string::npos) {
      inlineValue = name.substr(eq + 1);
      name.resize(eq);
    }
    const auto flag =
        std::find_if(std::begin(kFlags), std::end(kFlags), [&](const FlagSpec& f) { return f.name == name; });
    if (flag == std::end(kFlags)) {
      result.error = "unknown option '" + args[i] + "'";
      return result;
    }
    std::string text;
    result.error = TakeValue(*flag, inlineValue, args, i, text);
    if (!result.error.empty()) return result;
    FlagValue value;
    const bool leftOut = flag->valueOptional && !inlineValue && text.empty();
    if (!leftOut && !ReadValue(flag->check, text, value)) {
      result.error = name + ": '" + text + "' is not " + std::string(flag->check.expected);
      return result;
    }
    flag->apply(result.options, value);
  }
  for (const Conflict& c : kConflicts) {
    if (c.holds(result.options)) {
      result.error = c.message;
      break;
    }
  }
  return result;
}

}  // namespace app
