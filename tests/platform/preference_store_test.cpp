// The preference store: values survive reopening, writes are atomic under a hard kill, and a file
// that is not ours is reported and never overwritten.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include <sqlite3.h>

#include "engine/core/log.h"
#include "engine/platform/platform.h"
#include "engine/platform/preference_store.h"
#include "tests/platform/temp_dir.h"

using engine::PreferenceStore;

namespace {

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A value whose every byte is predictable from its length marker: a torn value would not check.
std::string PatternedValue(int n) {
  std::string v = "v";
  v += std::to_string(n);
  v += ':';
  const size_t length = 200 + static_cast<size_t>(n % 4000);
  while (v.size() < length) v.push_back(static_cast<char>('a' + (n + v.size()) % 26));
  return v;
}

bool IsWholeValue(const std::string& v) {
  const size_t colon = v.find(':');
  if (v.empty() || v[0] != 'v' || colon == std::string::npos) return false;
  const int n = std::stoi(v.substr(1, colon - 1));
  return v == PatternedValue(n);
}

}  // namespace

TEST(PreferenceStore, RoundTripReopenDeleteAndAbsentKeys) {
  test::TempDir dir;
  const std::string path = dir.File("prefs.sqlite");
  {
    auto store = PreferenceStore::Open(path);
    ASSERT_TRUE(store->IsPersistent());
    EXPECT_EQ(store->GetString("playerData"), "");
    EXPECT_FALSE(store->HasKey("playerData"));
    const std::string tricky = "{\"name\":\"Ünïcødé 火球 \\\" '; DROP TABLE preferences; --\"}";
    EXPECT_TRUE(store->SetString("playerData", tricky));
    EXPECT_TRUE(store->SetString("settingsData", "{}"));
    EXPECT_TRUE(store->SetString("settingsData", "{\"soundOn\":true}"));  // replaces
    EXPECT_EQ(store->GetString("playerData"), tricky);
  }
  {
    auto store = PreferenceStore::Open(path);
    EXPECT_EQ(store->GetString("settingsData"), "{\"soundOn\":true}");
    EXPECT_TRUE(store->HasKey("playerData"));
    EXPECT_TRUE(store->DeleteKey("settingsData"));
    EXPECT_FALSE(store->HasKey("settingsData"));
    EXPECT_TRUE(store->HasKey("playerData"));
    EXPECT_TRUE(store->DeleteAll());
  }
  auto store = PreferenceStore::Open(path);
  EXPECT_FALSE(store->HasKey("playerData"));
  // Text with an embedded NUL byte round-trips too.
  const std::string withNul("a\0b", 3);
  store->SetString("k", withNul);
  EXPECT_EQ(store->GetString("k"), withNul);
}

TEST(PreferenceStore, ChildKilledWhileWritingLeavesAWholeValue) {
  test::TempDir dir;
  const std::string path = dir.File("prefs.sqlite");
  PreferenceStore::Open(path)->SetString("playerData", PatternedValue(0));

  for (int round = 0; round < 3; ++round) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      auto store = PreferenceStore::Open(path);
      for (int n = 1;; ++n) store->SetString("playerData", PatternedValue(n));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(60 + 37 * round));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));

    auto store = PreferenceStore::Open(path);
    ASSERT_TRUE(store->IsPersistent());
    const std::string value = store->GetString("playerData");
    EXPECT_TRUE(IsWholeValue(value)) << "round " << round << ": read back " << value.substr(0, 40);
  }
}

TEST(PreferenceStore, FileThatIsNotADatabaseIsReportedAndKept) {
  test::TempDir dir;
  const std::string path = dir.File("prefs.sqlite");
  const std::string junk = "this is somebody's notes, not a database\n" + std::string(5000, 'x');
  std::ofstream(path, std::ios::binary) << junk;

  struct Seen {
    int errors = 0;
  } seen;
  engine::log::SetListener(
      [](engine::LogLevel level, std::string_view text, void* user) {
        if (level == engine::LogLevel::kError && text.find("store:") != std::string_view::npos) {
          ++static_cast<Seen*>(user)->errors;
        }
      },
      &seen);
  auto store = PreferenceStore::Open(path);
  engine::log::SetListener(nullptr, nullptr);

  EXPECT_EQ(seen.errors, 1);
  EXPECT_FALSE(store->IsPersistent());
  // The game goes on with an in-memory store...
  EXPECT_TRUE(store->SetString("playerData", "{}"));
  EXPECT_EQ(store->GetString("playerData"), "{}");
  EXPECT_TRUE(store->DeleteAll());
  store.reset();
  // ...and the file is exactly as it was.
  EXPECT_EQ(FileBytes(path), junk);
}

TEST(PreferenceStore, ForeignDatabaseIsLeftUnchangedAndAnEmptyFileIsTaken) {
  test::TempDir dir;
  const std::string foreign = dir.File("foreign.sqlite");
  {
    // Another program's database with a table of our name but other columns.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(foreign.c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, "CREATE TABLE preferences (id INTEGER); INSERT INTO preferences VALUES (7)", nullptr,
                 nullptr, nullptr);
    sqlite3_close(db);
  }
  const std::string before = FileBytes(foreign);
  auto store = PreferenceStore::Open(foreign);
  EXPECT_FALSE(store->IsPersistent());
  store->SetString("a", "b");
  store.reset();
  EXPECT_EQ(FileBytes(foreign), before);

  // An empty file is a valid empty database.
  const std::string empty = dir.File("empty.sqlite");
  std::ofstream(empty, std::ios::binary).close();
  store = PreferenceStore::Open(empty);
  EXPECT_TRUE(store->IsPersistent());
  EXPECT_TRUE(store->SetString("a", "b"));
}

TEST(Platform, DataFolderIsMadeAndTheStoreLivesInIt) {
  test::TempDir dir;
  engine::World world;
  engine::PlatformConfig config;
  config.dataDir = dir.File("nested/data");
  auto& platform = world.AddSystem(std::make_unique<engine::Platform>(world, config));
  ASSERT_TRUE(platform.Preferences().IsPersistent());
  platform.Preferences().SetString("x", "1");
  EXPECT_TRUE(std::filesystem::exists(dir.File("nested/data/preferences.sqlite")));
}

TEST(Platform, DefaultDataDirFollowsXdgDataHome) {
  const char* saved = std::getenv("XDG_DATA_HOME");
  const std::string keep = saved ? saved : "";
  setenv("XDG_DATA_HOME", "/tmp/xdg-test", 1);
  EXPECT_EQ(engine::Platform::DefaultDataDir(), "/tmp/xdg-test/emberwake");
  setenv("XDG_DATA_HOME", "relative/is/ignored", 1);
  EXPECT_NE(engine::Platform::DefaultDataDir().rfind("relative", 0), 0u);
  if (saved) {
    setenv("XDG_DATA_HOME", keep.c_str(), 1);
  } else {
    unsetenv("XDG_DATA_HOME");
  }
}
