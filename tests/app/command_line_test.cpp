// The command line: every flag, and bad input reported rather than crashing.

#include "app/command_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string_view>

using app::Parse;

// An empty error means the line was accepted. ASSERT_EQ on it ends the test at once, so a refused
// line shows its message rather than a row of wrong option values.
TEST(CommandLine, FlagsAndValuesInBothForms) {
  // A value may come as the next argument (--seconds 3) or after an equals sign (--seed=42); this
  // line mixes both, so neither form may disturb the flag that follows it.
  const auto r = Parse({"--headless", "--seconds", "3", "--seed=42", "--frame-time", "0.02", "--data-dir",
                        "/tmp/x", "--assets=/a"});
  ASSERT_EQ(r.error, "");
  EXPECT_TRUE(r.options.headless);
  EXPECT_EQ(r.options.seconds, 3.0);
  EXPECT_EQ(r.options.seed, 42u);
  // The seed number alone cannot tell a chosen seed from a default one, so Parse reports
  // separately that the flag was present.
  EXPECT_TRUE(r.options.seedGiven);
  EXPECT_FLOAT_EQ(r.options.frameTime, 0.02f);
  EXPECT_EQ(r.options.dataDir, "/tmp/x");
  EXPECT_EQ(r.options.assetsDir, "/a");

  // --events, --max-characters and --autoplay are refused without --map, as the bad lines below
  // show, so this line has to name a map to be accepted.
  const auto match = Parse({"--map", "1", "--events", "e.jsonl", "--max-characters=40", "--headless", "--autoplay"});
  ASSERT_EQ(match.error, "");
  EXPECT_TRUE(match.options.autoplay);
  EXPECT_TRUE(Parse({"--profile"}).options.profile);
  EXPECT_TRUE(Parse({"--ads-fail"}).options.adsFail);
  EXPECT_EQ(match.options.mapId, 1);
  EXPECT_EQ(match.options.eventsPath, "e.jsonl");
  EXPECT_EQ(match.options.maxCharacters, 40);

  // No flag is required: an empty list is a valid line. mapId and seconds are optionals, which
  // keeps map 0 distinct from no map. A maxCharacters of 0 means the flag was absent, since the
  // flag itself refuses even 1.
  const auto defaults = Parse({});
  EXPECT_FALSE(defaults.options.mapId.has_value());
  EXPECT_EQ(defaults.options.maxCharacters, 0);
  EXPECT_EQ(defaults.error, "");
  EXPECT_FALSE(defaults.options.headless);
  EXPECT_FALSE(defaults.options.adsFail);
  EXPECT_FALSE(defaults.options.seconds.has_value());
  EXPECT_FLOAT_EQ(defaults.options.frameTime, 1.0f / 60.0f);
}

// --check-assets takes a folder when one follows, and leaves the folder to the run's own choice
// (--assets, else the search) when the next argument is a flag or there is none.
TEST(CommandLine, CheckAssetsTakesAFolderOrLeavesItOut) {
  const struct {
    std::vector<std::string> args;
    std::string dir;
    std::string assets;
  } cases[] = {
      {{"--check-assets"}, "", ""},
      {{"--check-assets", "/x"}, "/x", ""},
      {{"--check-assets=/x"}, "/x", ""},
      {{"--check-assets", "--assets", "/a"}, "", "/a"},
      {{"--assets", "/a", "--check-assets", "/x", "--headless"}, "/x", "/a"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.back());
    const auto r = Parse(c.args);
    ASSERT_EQ(r.error, "");
    EXPECT_TRUE(r.options.checkAssets);
    EXPECT_EQ(r.options.checkAssetsDir, c.dir);
    EXPECT_EQ(r.options.assetsDir, c.assets);
  }
  EXPECT_FALSE(Parse({}).options.checkAssets);
  EXPECT_EQ(Parse({"--check-assets="}).error, "--check-assets: '' is not a folder");
}

TEST(CommandLine, BadInputGivesAMessage) {
  // Where a flag depends on another, the row supplies the other one with a good value, so that the
  // intended fault is what fails: --max-characters 1 and 201 come with --map 0. Other rows cover a
  // missing or empty value, a switch given a value with an equals sign, and flags that exclude
  // each other. "nan" is here because common number parsers accept it.
  const std::vector<std::vector<std::string>> bad = {
      {"--nope"},
      {"--seconds"},
      {"--seconds", "abc"},
      {"--seconds", "-1"},
      {"--seconds", "nan"},
      {"--seed", "1.5"},
      {"--seed", "-3"},
      {"--frame-time", "0"},
      {"--frame-time", "2"},
      {"--headless=yes"},
      {"--data-dir", ""},
      {"headless"},
      {"--window", "800"},
      {"--window", "0x600"},
      {"--window", "800x"},
      {"--window", "20000x600"},
      {"--window", "axb"},
      {"--fullscreen=1"},
      {"--screenshot", ""},
      {"--screenshot-frames", "0"},
      {"--screenshot-frames", "x"},
      {"--screenshot"},
      {"--gallery-shot"},
      {"--gallery-shot", ""},
      {"--gallery=1"},
      {"--gallery", "--headless"},
      {"--gallery-shot", "/tmp/g", "--headless"},
      {"--gallery", "--screenshot", "a.png"},
      {"--map", "2"},
      {"--map", "-1"},
      {"--map", "one"},
      {"--map"},
      {"--gallery", "--map", "0"},
      {"--events", "e.jsonl"},  // a journal needs a match
      {"--map", "0", "--events", ""},
      {"--map", "0", "--max-characters", "1"},
      {"--map", "0", "--max-characters", "201"},
      {"--max-characters", "20"},
      {"--autoplay"},  // needs a match
      {"--map", "1", "--autoplay=1"},
      {"--ads-fail=1"},
  };
  for (const auto& args : bad) {
    // A row must hold at least one argument. Parse accepts an empty list, so such a row would
    // fail, and the failure message would then read args[0] past the end.
    EXPECT_NE(Parse(args).error, "") << args[0] << (args.size() > 1 ? " " + args[1] : "");
  }
  EXPECT_NE(app::UsageText().find("--data-dir"), std::string::npos);
}

TEST(CommandLine, WindowAndScreenshotFlags) {
  const auto r =
      Parse({"--window", "800x600", "--fullscreen", "--screenshot", "shot.png", "--screenshot-frames=5"});
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.options.windowWidth, 800);
  EXPECT_EQ(r.options.windowHeight, 600);
  EXPECT_TRUE(r.options.fullscreen);
  EXPECT_EQ(r.options.screenshotPath, "shot.png");
  EXPECT_EQ(r.options.screenshotFrames, 5);

  const auto defaults = Parse({});
  EXPECT_EQ(defaults.options.windowWidth, 1280);
  EXPECT_EQ(defaults.options.windowHeight, 720);
  EXPECT_FALSE(defaults.options.fullscreen);
  // An empty path means no screenshot was asked for. It cannot be confused with a given path,
  // because --screenshot with an empty value is refused.
  EXPECT_EQ(defaults.options.screenshotPath, "");
  EXPECT_EQ(defaults.options.screenshotFrames, 60);

  // A screenshot is of the window, so it cannot be had headless.
  EXPECT_NE(Parse({"--headless", "--screenshot", "a.png"}).error, "");
  // The separator may be a capital X as well.
  EXPECT_EQ(Parse({"--window", "64X64"}).error, "");
}

TEST(CommandLine, GalleryFlags) {
  const auto shown = Parse({"--gallery"});
  ASSERT_EQ(shown.error, "");
  EXPECT_TRUE(shown.options.gallery);
  EXPECT_EQ(shown.options.galleryShotDir, "");

  // Writing the pictures implies the gallery.
  const auto shots = Parse({"--gallery-shot", "/tmp/shots", "--seed", "3"});
  ASSERT_EQ(shots.error, "");
  // --gallery was not on the line; --gallery-shot alone has to turn the option on.
  EXPECT_TRUE(shots.options.gallery);
  EXPECT_EQ(shots.options.galleryShotDir, "/tmp/shots");
  EXPECT_NE(app::UsageText().find("--gallery-shot DIR"), std::string::npos);

  EXPECT_FALSE(Parse({}).options.gallery);
}

TEST(CommandLine, MenuAndShowcaseFlags) {
  const auto menu = Parse({"--language", "chinese", "--menu-ready-time"});
  ASSERT_EQ(menu.error, "");
  EXPECT_FALSE(menu.options.showcase);
  EXPECT_TRUE(menu.options.menuReadyTime);
  // The stored identifier has a leading space that the user does not type. Typing it is an error,
  // as the first bad row with " chinese" shows, so the match is against the plain word and the
  // result is the record's form.
  EXPECT_EQ(menu.options.language, " chinese");  // the identifier as the records keep it
  EXPECT_EQ(Parse({"--language", "korean"}).options.language, "korean");
  EXPECT_EQ(Parse({}).options.language, "");
  EXPECT_TRUE(Parse({"--showcase"}).options.showcase);

  // Apart from the three language rows, these are pairs of modes that cannot share a run, each
  // flag being good by itself.
  const std::vector<std::vector<std::string>> bad = {
      {"--language", "klingon"},        {"--language", " chinese"}, {"--language", ""},
      {"--showcase", "--map", "0"},     {"--showcase", "--gallery"}, {"--menu-ready-time", "--headless"},
      {"--menu-ready-time", "--map", "1"}, {"--menu-ready-time", "--showcase"},
  };
  for (const auto& args : bad) {
    SCOPED_TRACE(testing::PrintToString(args));
    EXPECT_NE(Parse(args).error, "");
  }
}

// The icon is drawn alone, with the renderer, at a size the desktop's icon themes use.
TEST(CommandLine, IconFlags) {
  const auto icon = Parse({"--write-icon", "i.png", "--icon-size", "64"});
  ASSERT_EQ(icon.error, "");
  EXPECT_EQ(icon.options.iconPath, "i.png");
  EXPECT_EQ(icon.options.iconSize, 64);
  EXPECT_EQ(Parse({"--write-icon=i.png"}).options.iconSize, 256);
  EXPECT_EQ(Parse({}).options.iconPath, "");

  const struct {
    std::vector<std::string> args;
    const char* error;
  } bad[] = {
      {{"--write-icon", "i.png", "--icon-size", "15"},
       "--icon-size: '15' is not a number of pixels from 16 to 1024"},
      {{"--write-icon", "i.png", "--icon-size=1025"},
       "--icon-size: '1025' is not a number of pixels from 16 to 1024"},
      {{"--write-icon", ""}, "--write-icon: '' is not a file name"},
      {{"--write-icon", "i.png", "--headless"}, "--write-icon draws with the renderer; leave out --headless"},
      {{"--write-icon", "i.png", "--map", "0"},
       "--write-icon draws the icon alone: leave out --map, --gallery, --showcase and --screenshot"},
      {{"--gallery", "--write-icon", "i.png"},
       "--write-icon draws the icon alone: leave out --map, --gallery, --showcase and --screenshot"},
      {{"--write-icon", "i.png", "--screenshot", "s.png"},
       "--write-icon draws the icon alone: leave out --map, --gallery, --showcase and --screenshot"},
  };
  for (const auto& c : bad) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    EXPECT_EQ(Parse(c.args).error, c.error);
  }
}

// A flag's value is never the next flag, and a number is checked as the type the game keeps it in.
TEST(CommandLine, ValuesThatAreFlagsOrOutOfReach) {
  struct Case {
    std::vector<std::string> args;
    const char* error;  // a part of the message; empty when the line is good
  };
  const Case cases[] = {
      {{"--data-dir", "--headless"}, "--data-dir needs a value (DIR), not '--headless'"},
      {{"--assets", "--gallery"}, "--assets needs a value"},
      {{"--screenshot", "--fullscreen"}, "--screenshot needs a value"},
      {{"--gallery-shot", "--seed", "1"}, "--gallery-shot needs a value"},
      {{"--seconds", "--seed", "4"}, "--seconds needs a value"},
      {{"--data-dir=--headless"}, "--data-dir needs a value"},
      {{"--seconds", "-1"}, "is not a number of seconds"},
      {{"--data-dir", "-d"}, ""},
      // A double that rounds to a float 0, a float below the shortest frame, one above the longest.
      {{"--frame-time", "1e-300"}, "is not a frame length"},
      {{"--frame-time", "1e-40"}, "is not a frame length"},
      {{"--frame-time", "0.00001"}, "is not a frame length"},
      {{"--frame-time", "1e300"}, "is not a frame length"},
      {{"--frame-time", "0.11"}, "is not a frame length"},
      {{"--frame-time", "0.0001"}, ""},
      {{"--frame-time", "0.1"}, ""},
      // Past the bounds as doubles, on them as the floats the clock keeps.
      {{"--frame-time", "0.100000005"}, ""},
      {{"--frame-time", "9.9999997e-05"}, ""},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const std::string& a : c.args) line += a + " ";
    const auto r = Parse(c.args);
    if (*c.error == '\0') {
      EXPECT_EQ(r.error, "") << line;
    } else {
      EXPECT_NE(r.error.find(c.error), std::string::npos) << line << "-> '" << r.error << "'";
    }
  }
  const auto kept = Parse({"--data-dir", "-d", "--headless", "--frame-time", "0.0001"});
  EXPECT_EQ(kept.options.dataDir, "-d");
  EXPECT_TRUE(kept.options.headless);
  EXPECT_GT(kept.options.frameTime, 0.0f);
}

// Each message the runner prints word for word, the first fault of a line being the one reported:
// unknown and misspelt flags, missing and forgotten values, each flag's bad value, and each pair of
// flags that do not go together, in the order they are checked.
TEST(CommandLine, EveryMessageWordForWord) {
  struct Case {
    std::vector<std::string> args;
    const char* error;
  };
  const Case cases[] = {
      {{"--nope"}, "unknown option '--nope'"},
      {{"--nope=1"}, "unknown option '--nope=1'"},
      {{"headless"}, "unknown option 'headless'"},
      {{"-h"}, "unknown option '-h'"},
      {{"--Map", "0"}, "unknown option '--Map'"},
      {{"--seconds"}, "--seconds needs a value (N)"},
      {{"--map", "0", "--events"}, "--events needs a value (FILE)"},
      {{"--data-dir", "--headless"}, "--data-dir needs a value (DIR), not '--headless'"},
      {{"--window=--800x600"}, "--window needs a value (WxH), not '--800x600'"},
      {{"--headless=yes"}, "--headless takes no value"},
      {{"--help="}, "--help takes no value"},
      {{"--seconds", "nan"}, "--seconds: 'nan' is not a number of seconds (0 or more)"},
      {{"--seed=-3"}, "--seed: '-3' is not a whole number (0 or more)"},
      {{"--frame-time", "1e-40"}, "--frame-time: '1e-40' is not a frame length from 0.0001 to 0.1 s"},
      {{"--data-dir", ""}, "--data-dir: '' is not a folder"},
      {{"--assets="}, "--assets: '' is not a folder"},
      {{"--window", "64x16385"}, "--window: '64x16385' is not a size WxH from 64x64 to 16384x16384"},
      {{"--window", "800xX600"}, "--window: '800xX600' is not a size WxH from 64x64 to 16384x16384"},
      {{"--screenshot", ""}, "--screenshot: '' is not a file name"},
      {{"--screenshot-frames", "100001"},
       "--screenshot-frames: '100001' is not a number of frames from 1 to 100000"},
      {{"--gallery-shot", ""}, "--gallery-shot: '' is not a folder"},
      {{"--map=x=1"}, "--map: 'x=1' is not an arena: 0 or 1"},
      {{"--language", " chinese"},
       "--language: ' chinese' is not a language: english, turkish, french, german, spanish, chinese or "
       "korean"},
      {{"--map", "0", "--events", ""}, "--events: '' is not a file name"},
      {{"--max-characters", "201"}, "--max-characters: '201' is not a number of characters from 2 to 200"},
      // The first fault wins, and a bad value is reported before any pair that does not go together.
      {{"--map", "5", "--nope"}, "--map: '5' is not an arena: 0 or 1"},
      {{"--nope", "--map", "5"}, "unknown option '--nope'"},
      {{"--headless", "--screenshot", "a.png", "--map", "9"}, "--map: '9' is not an arena: 0 or 1"},
      {{"--gallery", "--headless", "--screenshot", "a.png"},
       "--screenshot needs a window; leave out --headless"},
      {{"--gallery-shot", "/g", "--headless"}, "the gallery needs a window; leave out --headless"},
      {{"--map", "0", "--gallery", "--screenshot", "a.png"},
       "--screenshot and the gallery do not go together; --gallery-shot DIR writes its pictures"},
      {{"--showcase", "--map", "0", "--gallery"}, "--map and the gallery do not go together"},
      {{"--showcase", "--map", "1", "--menu-ready-time"}, "--showcase and --map do not go together"},
      {{"--menu-ready-time", "--showcase", "--gallery"}, "--showcase and the gallery do not go together"},
      {{"--menu-ready-time", "--headless", "--map", "0"},
       "--menu-ready-time needs a window; leave out --headless"},
      {{"--menu-ready-time", "--showcase"},
       "--menu-ready-time times the main menu: leave out --map, --gallery and --showcase"},
      {{"--max-characters", "5", "--autoplay", "--events", "e"}, "--events needs a match: add --map 0 or 1"},
      {{"--max-characters", "5", "--autoplay"}, "--autoplay needs a match: add --map 0 or 1"},
      {{"--max-characters", "5"}, "--max-characters needs a match: add --map 0 or 1"},
      // Spellings that are good.
      {{"--window", "64X64", "--seed", "+5", "--frame-time=0.1", "--language=chinese", "--data-dir=a=b"}, ""},
      {{"--map=1", "--max-characters=2", "--events=e", "--autoplay", "--headless", "--seconds=0"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    EXPECT_EQ(Parse(c.args).error, c.error);
  }
}

// The table is the one description of the flags: the usage text lists its rows in order, and the
// parser takes each flag as its row says, with a value of the name the usage text gives or none.
TEST(CommandLine, UsageAndParserFollowTheTable) {
  const std::string usage = app::UsageText();
  std::set<std::string_view> names;
  size_t at = 0;
  for (const app::FlagSpec& f : app::Flags()) {
    const std::string name(f.name);
    SCOPED_TRACE(name);
    EXPECT_TRUE(names.insert(f.name).second) << "listed twice";
    std::string left = "\n  " + name;
    if (!f.valueName.empty())
      left.append(f.valueOptional ? " [" : " ").append(f.valueName).append(f.valueOptional ? "]" : "");
    left += " ";
    at = usage.find(left, at);
    ASSERT_NE(at, std::string::npos) << "not in the usage text, or out of order";
    EXPECT_TRUE(usage.substr(at, usage.find('\n', at + 1) - at).ends_with(f.help));
    EXPECT_EQ(f.valueName.empty(), f.check.kind == app::ValueCheck::Kind::kNone);
    if (f.valueName.empty()) {
      EXPECT_EQ(Parse({name + "=1"}).error, name + " takes no value");
    } else if (f.valueOptional) {
      EXPECT_EQ(Parse({name}).error, "");
    } else {
      EXPECT_EQ(Parse({name}).error, name + " needs a value (" + std::string(f.valueName) + ")");
      EXPECT_FALSE(f.check.expected.empty());
    }
  }
  EXPECT_EQ(static_cast<size_t>(std::count(usage.begin(), usage.end(), '\n')), 3 + app::Flags().size());
}
