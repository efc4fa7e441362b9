// The game binary itself, run as a user runs it: exit status and what it says on standard error.
// RunHeadless needs nothing; RunOnDisplay runs under xvfb-run (see CMakeLists.txt).

#include <fcntl.h>
#include <gtest/gtest.h>
#include <iconv.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/platform/foreign_connection.h"
#include "tests/platform/temp_dir.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Outcome {
  bool exited = false;  // false: killed by a signal (an abort among them)
  int status = -1;      // the exit status, when it exited
  std::string errors;   // standard error
  std::string output;   // standard output
};

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs the game in `dir`, with a data folder of its own there; `dir` also keeps its standard error.
Outcome RunGame(const test::TempDir& dir, std::vector<std::string> args) {
  args.insert(args.begin(), {EMBERWAKE_BINARY, "--seed", "1", "--data-dir", dir.File("data")});
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const std::string errorsPath = dir.File("stderr.txt");
  const std::string outputPath = dir.File("stdout.txt");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, dir.Path().c_str());
  posix_spawn_file_actions_addopen(&actions, 1, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, errorsPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  Outcome outcome;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    ADD_FAILURE() << "cannot start " << argv[0];
    return outcome;
  }
  int wait = 0;
  waitpid(pid, &wait, 0);
  outcome.exited = WIFEXITED(wait);
  if (outcome.exited) outcome.status = WEXITSTATUS(wait);
  outcome.errors = ReadText(errorsPath);
  outcome.output = ReadText(outputPath);
  return outcome;
}

void Touch(const fs::path& file) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << "x\n";
}

// The real assets, copied so that one file can be spoiled.
std::string CopyOfAssets(const test::TempDir& dir) {
  const fs::path copy = dir.File("assets");
  fs::copy(EMBERWAKE_SOURCE_ASSETS, copy, fs::copy_options::recursive);
  return copy.string();
}

TEST(RunHeadless, AssetsFolderThatIsNotOursStopsAtOnce) {
  test::TempDir dir;
  fs::create_directories(dir.File("empty"));
  Touch(dir.File("partial/Languages/english.txt"));
  Touch(dir.File("partial/BotNames/names4.txt"));
  const struct {
    std::string assets;
    std::string message;
  } cases[] = {
      {dir.File("missing"), "assets: there is no folder " + dir.File("missing")},
      {dir.File("empty"), "assets: " + dir.File("empty") + " has no Languages/english.txt"},
      {dir.File("partial"), "assets: " + dir.File("partial") + " has no Catalogue/characters.json"},
  };
  for (const auto& c : cases) {
    const Outcome run = RunGame(dir, {"--headless", "--seconds", "0.5", "--assets", c.assets});
    EXPECT_TRUE(run.exited) << c.assets;
    EXPECT_EQ(run.status, 1) << c.assets;
    EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
  }
  const Outcome good = RunGame(dir, {"--headless", "--seconds", "0.5", "--assets", CopyOfAssets(dir)});
  EXPECT_EQ(good.status, 0) << good.errors;
}

// A save the store has not taken by the end of the run gets its last tries; when those meet the lock
// too, the run says which record was not saved and why, and a headless run exits with status 3. The
// stored record is left as it was. With the store free the same save lands.
TEST(RunHeadless, ASaveTheStoreNeverTookFailsTheRun) {
  for (const bool locked : {true, false}) {
    SCOPED_TRACE(locked ? "locked" : "free");
    test::TempDir dir;
    fs::create_directories(dir.File("data"));
    const std::string earlier = R"({"soundOn":true,"musicOn":false,"languageString":"french"})";
    test::ForeignConnection other(dir.File("data/preferences.sqlite"));
    other.Exec("CREATE TABLE preferences (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)");
    other.Exec(("INSERT INTO preferences VALUES ('settingsData', '" + earlier + "')").c_str());
    // Another program writing: the records are read as usual, and --language's save waits for it.
    if (locked) other.LockWrites();
    const Outcome run = RunGame(dir, {"--headless", "--seconds", "0.5", "--language", "german"});
    if (locked) other.Unlock();
    EXPECT_TRUE(run.exited) << run.errors;
    const std::string line =
        "save: the settings record was not saved: the store is locked by another program";
    std::ifstream in(dir.File("data/emberwake.log"));
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (locked) {
      EXPECT_EQ(run.status, 3) << run.errors;
      const size_t at = run.errors.find(line);
      EXPECT_NE(at, std::string::npos) << run.errors;
      EXPECT_EQ(run.errors.find(line, at + 1), std::string::npos) << run.errors;
      EXPECT_NE(log.find(line), std::string::npos) << log;
      EXPECT_EQ(other.Value("settingsData"), earlier);
    } else {
      EXPECT_EQ(run.status, 0) << run.errors;
      EXPECT_EQ(run.errors.find("save:"), std::string::npos) << run.errors;
      EXPECT_NE(other.Value("settingsData").find("\"languageString\":\"german\""), std::string::npos);
    }
  }
}

// One authored file of a copy of the assets, spoiled: `from` (which must be there) becomes `to`,
// or, with `from` empty, the whole file becomes `to`.
struct Spoil {
  const char* what;
  const char* file;
  const char* from;
  const char* to;
};

void SpoilFile(const std::string& assets, const Spoil& spoil) {
  const fs::path path = fs::path(assets) / spoil.file;
  std::string text = ReadText(path.string());
  if (std::string_view(spoil.from).empty()) {
    text = spoil.to;
  } else {
    const size_t at = text.find(spoil.from);
    ASSERT_NE(at, std::string::npos) << spoil.file << " no longer holds " << spoil.from;
    text.replace(at, std::string_view(spoil.from).size(), spoil.to);
  }
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

bool HasLineStartingWith(const std::string& text, const std::string& start) {
  return text.starts_with(start) || text.find("\n" + start) != std::string::npos;
}

// The four kinds of content that loaded silently before, then references that lead nowhere.
const Spoil kSpoils[] = {
    {"a collision matrix that keeps everything apart", "Physics/collision_matrix.json", "",
     R"({"default": false, "collide": []})"},
    {"a fireball with no nodes", "Effects/fireball.json", "", R"({"body": {"radius": 0.35, "layer": 10}})"},
    {"a clip with no curves", "Animations/Character/run.json", "", R"({"length": 0.6, "loop": true})"},
    {"an empty bot-name file", "BotNames/names4.txt", "", ""},
    {"a catalogue entry naming a missing look", "Catalogue/characters.json", "\"AshNovice.Bot\"",
     "\"AshNovize.Bot\""},
    {"an effect without the node the game finds", "Effects/fireball.json", "\"flameTrail\"", "\"flameTrial\""},
    {"an arena naming a missing effect", "Arenas/game_scene.json", "\"effect\": \"trap\"",
     "\"effect\": \"trapz\""},
    {"a controller naming a missing clip", "Animations/spawn_portal.json", "portal_open.json",
     "portal_opened.json"},
    {"a sound manifest entry with no file", "Sounds/sounds.json", "\"Sounds/buy_fail.wav\"",
     "\"Sounds/buy_failed.wav\""},
    {"a translation missing a key", "Languages/german.txt", "\nplay,", "\nplai,"},
};

TEST(RunHeadless, CheckAssetsNamesEachSpoiledFile) {
  test::TempDir dir;
  const Outcome shipped = RunGame(dir, {"--check-assets", CopyOfAssets(dir)});
  EXPECT_TRUE(shipped.exited && shipped.status == 0) << shipped.output << shipped.errors;
  EXPECT_EQ(std::count(shipped.output.begin(), shipped.output.end(), '\n'), 1) << shipped.output;

  for (const Spoil& spoil : kSpoils) {
    SCOPED_TRACE(spoil.what);
    test::TempDir caseDir;
    const std::string assets = CopyOfAssets(caseDir);
    SpoilFile(assets, spoil);
    const Outcome run = RunGame(caseDir, {"--check-assets", assets});
    EXPECT_TRUE(run.exited) << run.errors;
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_TRUE(HasLineStartingWith(run.output, std::string(spoil.file) + ": ")) << run.output;
  }
}

// What a normal run makes of the four: an authoring fault ends it with one line naming the file;
// a clip that animates nothing is a warning, and the match plays on.
TEST(RunHeadless, ARunRefusesContentThatCannotPlayAndWarnsOfAStillClip) {
  const struct {
    const Spoil& spoil;
    int status;
    std::string line;
  } cases[] = {
      {kSpoils[0], 1, "authored content: Physics/collision_matrix.json: collide: Character and Fireball must meet"},
      {kSpoils[1], 1, "authored content: Effects/fireball.json: shows nothing"},
      {kSpoils[2], 0, "warn  animation: Animations/Character/run.json: curves: the clip animates nothing"},
      {kSpoils[3], 1, "authored content: BotNames/names4.txt: holds no name"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.spoil.what);
    test::TempDir dir;
    const std::string assets = CopyOfAssets(dir);
    SpoilFile(assets, c.spoil);
    const Outcome run = RunGame(dir, {"--headless", "--map", "0", "--seconds", "1", "--assets", assets});
    EXPECT_TRUE(run.exited) << run.errors;
    EXPECT_EQ(run.status, c.status) << run.errors;
    EXPECT_NE(run.errors.find(c.line), std::string::npos) << run.errors;
  }
}

// The lines of the log at error level.
std::vector<std::string> ErrorLines(const std::string& errors) {
  std::vector<std::string> lines;
  std::istringstream in(errors);
  for (std::string line; std::getline(in, line);) {
    const size_t level = line.find_first_not_of(" 0123456789.");  // after the time
    if (level != std::string::npos && line.compare(level, 6, "error ") == 0) lines.push_back(line);
  }
  return lines;
}

bool IsUtf8(std::string text) {
  iconv_t check = iconv_open("UTF-8", "UTF-8");
  std::string out(text.size(), '\0');
  char* from = text.data();
  char* to = out.data();
  size_t fromLeft = text.size(), toLeft = out.size();
  const bool valid = iconv(check, &from, &fromLeft, &to, &toLeft) != static_cast<size_t>(-1);
  iconv_close(check);
  return valid;
}

// One spoiled file of the assets is one fault, and the run that refuses it says it once, on one
// line that names the file and is printable whatever the file held.
TEST(RunHeadless, ASpoiledAssetFileStopsTheRunWithOneLineNamingIt) {
  enum class Spoil { kHalf, kGone, kNoise };
  const struct {
    const char* file;
    Spoil spoil;
  } cases[] = {
      {"Characters/looks.json", Spoil::kHalf},         {"Characters/rig.json", Spoil::kGone},
      {"Catalogue/characters.json", Spoil::kNoise},    {"Effects/fireball.json", Spoil::kNoise},
      {"Animations/Character/run.json", Spoil::kGone}, {"Physics/collision_matrix.json", Spoil::kHalf},
  };
  test::TempDir dir;
  const std::string assets = CopyOfAssets(dir);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const fs::path path = fs::path(assets) / c.file;
    const fs::path kept = dir.File("kept");
    fs::copy_file(path, kept, fs::copy_options::overwrite_existing);
    if (c.spoil == Spoil::kHalf) {
      fs::resize_file(path, fs::file_size(path) / 2);
    } else if (c.spoil == Spoil::kGone) {
      fs::remove(path);
    } else {
      // Bytes no text editor wrote, starting with one that is never UTF-8.
      std::minstd_rand noise(7);
      std::string bytes = "\xff";
      for (int i = 0; i < 300; ++i) bytes += static_cast<char>(noise() & 0xff);
      std::ofstream(path, std::ios::binary) << bytes;
    }

    const Outcome run = RunGame(dir, {"--headless", "--map", "0", "--seconds", "1", "--assets", assets});
    fs::copy_file(kept, path, fs::copy_options::overwrite_existing);
    EXPECT_TRUE(run.exited && run.status == 1) << run.errors;
    const std::vector<std::string> errors = ErrorLines(run.errors);
    EXPECT_EQ(errors.size(), 1u) << run.errors;
    if (!errors.empty()) {
      EXPECT_NE(errors[0].find(c.file), std::string::npos) << errors[0];
    }
    EXPECT_TRUE(IsUtf8(run.errors)) << run.errors;
  }
}

TEST(RunHeadless, FlagIsNotTakenForAValue) {
  test::TempDir dir;
  const Outcome run = RunGame(dir, {"--data-dir", "--headless", "--seconds", "0.1"});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.errors.find("usage: emberwake"), std::string::npos) << run.errors;
  EXPECT_FALSE(fs::exists(dir.File("--headless")));
}

TEST(RunOnDisplay, AuthoringFaultEndsTheRunWithItsFileAndEntry) {
  test::TempDir dir;
  const std::string assets = CopyOfAssets(dir);
  const fs::path looks = fs::path(assets) / "Characters/looks.json";
  std::string text;
  {
    std::ifstream in(looks);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  const std::string good = "\"name\": \"EmberAcolyte\", \"headwear\": \"pointedHat\", \"defaultWeapon\": 0";
  const size_t at = text.find(good);
  ASSERT_NE(at, std::string::npos) << "the fixture expects the first character as authored";
  text.replace(at, good.size(),
               "\"name\": \"EmberAcolyte\", \"headwear\": \"pointedHat\", \"defaultWeapon\": 99");
  std::ofstream(looks) << text;

  const Outcome run = RunGame(dir, {"--gallery", "--assets", assets});
  EXPECT_TRUE(run.exited) << run.errors;
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.errors.find(
                "authored content: Characters/looks.json: character \"EmberAcolyte\": defaultWeapon 99"),
            std::string::npos)
      << run.errors;
}

TEST(RunOnDisplay, ScreenshotOnAFullDiskFails) {
  test::TempDir dir;
  const Outcome full = RunGame(dir, {"--screenshot", "/dev/full", "--screenshot-frames", "2"});
  EXPECT_TRUE(full.exited) << full.errors;
  EXPECT_EQ(full.status, 1);
  EXPECT_NE(full.errors.find("screenshot: cannot write /dev/full: No space left on device"),
            std::string::npos)
      << full.errors;

  const Outcome written = RunGame(dir, {"--screenshot", dir.File("shot.png"), "--screenshot-frames", "2"});
  EXPECT_EQ(written.status, 0) << written.errors;
  EXPECT_GT(fs::file_size(dir.File("shot.png")), 1000u);
}

// The width and height of a PNG, from its header; 0x0 when it is none.
std::pair<uint32_t, uint32_t> PngSize(const std::string& path) {
  const std::string bytes = ReadText(path);
  if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) return {0, 0};
  const auto be32 = [&](size_t at) {
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
    return v;
  };
  return {be32(16), be32(20)};
}

// The window opens at the last windowed size of the desktop settings; --window still wins.
TEST(RunOnDisplay, WindowOpensAtTheStoredSize) {
  test::TempDir dir;
  fs::create_directories(dir.File("data"));
  {
    test::ForeignConnection store(dir.File("data/preferences.sqlite"));
    store.Exec("CREATE TABLE preferences (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)");
    store.Exec(
        "INSERT INTO preferences VALUES ('desktopSettings', "
        "'{\"fullscreen\":false,\"windowWidth\":640,\"windowHeight\":480}')");
  }
  const Outcome stored = RunGame(dir, {"--screenshot", dir.File("stored.png"), "--screenshot-frames", "2"});
  EXPECT_EQ(stored.status, 0) << stored.errors;
  EXPECT_EQ(PngSize(dir.File("stored.png")), std::make_pair(640u, 480u));

  const Outcome given =
      RunGame(dir, {"--window", "800x600", "--screenshot", dir.File("given.png"), "--screenshot-frames", "2"});
  EXPECT_EQ(given.status, 0) << given.errors;
  EXPECT_EQ(PngSize(dir.File("given.png")), std::make_pair(800u, 600u));
}

}  // namespace

// A headless match writes its event journal; the same seed gives the same file, byte for byte.
TEST(RunHeadless, MatchEventsRepeatForOneSeed) {
  std::string journals[2];
  for (std::string& journal : journals) {
    test::TempDir dir;
    const Outcome run = RunGame(dir, {"--headless", "--map", "1", "--seconds", "20", "--events", dir.File("events.jsonl")});
    ASSERT_TRUE(run.exited && run.status == 0) << run.errors;
    std::ifstream in(dir.File("events.jsonl"), std::ios::binary);
    journal.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  ASSERT_FALSE(journals[0].empty());
  // The run starts in the start-up scene and enters the arena behind the loading overlay, a few
  // frames in.
  const std::string firstLine = journals[0].substr(0, journals[0].find('\n'));
  EXPECT_EQ(firstLine.rfind("{\"t\":", 0), 0u) << firstLine;
  EXPECT_NE(firstLine.find(",\"type\":\"match_start\",\"map\":1,\"seed\":1,"), std::string::npos) << firstLine;
  EXPECT_NE(journals[0].find("\"type\":\"spawn\",\"id\":"), std::string::npos);
  EXPECT_NE(journals[0].find("\"player\":true"), std::string::npos);
  EXPECT_EQ(journals[0], journals[1]);
}

// Through a long run of either arena, with the player's controls casting from the input and hits
// landing in physics steps, the journal's time never runs backwards.
TEST(RunHeadless, AJournalsTimeNeverDecreases) {
  for (const char* map : {"0", "1"}) {
    SCOPED_TRACE(testing::Message() << "map " << map);
    test::TempDir dir;
    const Outcome run = RunGame(dir, {"--headless", "--map", map, "--autoplay", "--seed", "7", "--seconds", "300",
                                      "--events", dir.File("events.jsonl")});
    ASSERT_TRUE(run.exited && run.status == 0) << run.errors;
    std::ifstream in(dir.File("events.jsonl"));
    double last = 0.0;
    int lines = 0;
    for (std::string line; std::getline(in, line); ++lines) {
      ASSERT_EQ(line.rfind("{\"t\":", 0), 0u) << line;
      const double t = std::strtod(line.c_str() + 5, nullptr);
      ASSERT_GE(t, last) << "line " << lines + 1 << ": " << line;
      last = t;
    }
    EXPECT_GT(lines, 1000);
    EXPECT_GT(last, 290.0);
  }
}

// A journal that cannot be written is a failed run, said at once or at the end.
TEST(RunHeadless, AnUnwritableJournalFailsTheRun) {
  test::TempDir dir;
  const Outcome missingFolder =
      RunGame(dir, {"--headless", "--map", "0", "--seconds", "1", "--events", dir.File("no/such/folder/e.jsonl")});
  EXPECT_TRUE(missingFolder.exited && missingFolder.status == 1) << missingFolder.errors;
  EXPECT_NE(missingFolder.errors.find("events: cannot write"), std::string::npos) << missingFolder.errors;
  const Outcome fullDisk = RunGame(dir, {"--headless", "--map", "0", "--seconds", "3", "--events", "/dev/full"});
  EXPECT_TRUE(fullDisk.exited && fullDisk.status == 1) << fullDisk.errors;
  EXPECT_NE(fullDisk.errors.find("events: cannot write /dev/full"), std::string::npos) << fullDisk.errors;
}

// --autoplay plays whole lives: from its journal, characters spawn, are hit, die with kill credit,
// the player's character dies into a game over and plays again, and new bots arrive.
TEST(RunHeadless, AutoplayPlaysWholeLives) {
  test::TempDir dir;
  // The first arena, where lives are short (about 40 s at the median): seed 1 (the later --seed
  // wins) ends three lives in the 120 s, so small changes to the match leave at least one.
  const Outcome run =
      RunGame(dir, {"--headless", "--map", "0", "--autoplay", "--seed", "1", "--seconds", "120", "--events",
                    dir.File("events.jsonl")});
  ASSERT_TRUE(run.exited && run.status == 0) << run.errors;
  std::ifstream in(dir.File("events.jsonl"));
  std::map<std::string, int> count;
  int credited = 0;
  for (std::string line; std::getline(in, line);) {
    const size_t at = line.find("\"type\":\"");
    ASSERT_NE(at, std::string::npos) << line;
    const std::string type = line.substr(at + 8, line.find('"', at + 8) - at - 8);
    ++count[type];
    if (type == "death" && line.find("\"killer\":null") == std::string::npos) ++credited;
  }
  EXPECT_GT(count["spawn"], 13);  // the first twelve, then newcomers
  EXPECT_GT(count["cast"], 0);
  EXPECT_GT(count["hit"], 0);
  EXPECT_GT(credited, 0);
  EXPECT_GE(count["game_over"], 1);
  EXPECT_GE(count["restart"], 1);
}
