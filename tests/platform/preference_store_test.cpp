// The preference store: values survive reopening, writes are atomic under a hard kill, and a file
// that is not ours is reported and never overwritten.

#include <gtest/gtest.h>

#include <poll.h>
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
#include "tests/platform/foreign_connection.h"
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
    EXPECT_EQ(store->Read("playerData").value, "");
    EXPECT_FALSE(store->Read("playerData").Found());
    const std::string tricky = "{\"name\":\"Ünïcødé 火球 \\\" '; DROP TABLE preferences; --\"}";
    EXPECT_EQ(store->SetString("playerData", tricky), engine::StoreStatus::kOk);
    EXPECT_EQ(store->SetString("settingsData", "{}"), engine::StoreStatus::kOk);
    EXPECT_EQ(store->SetString("settingsData", "{\"soundOn\":true}"), engine::StoreStatus::kOk);  // replaces
    EXPECT_EQ(store->Read("playerData").value, tricky);
  }
  {
    auto store = PreferenceStore::Open(path);
    EXPECT_EQ(store->Read("settingsData").value, "{\"soundOn\":true}");
    EXPECT_TRUE(store->Read("playerData").Found());
    EXPECT_EQ(store->DeleteKey("settingsData"), engine::StoreStatus::kOk);
    EXPECT_FALSE(store->Read("settingsData").Found());
    EXPECT_TRUE(store->Read("playerData").Found());
    EXPECT_EQ(store->DeleteAll(), engine::StoreStatus::kOk);
  }
  auto store = PreferenceStore::Open(path);
  EXPECT_FALSE(store->Read("playerData").Found());
  // Text with an embedded NUL byte round-trips too.
  const std::string withNul("a\0b", 3);
  store->SetString("k", withNul);
  EXPECT_EQ(store->Read("k").value, withNul);
}

TEST(PreferenceStore, ChildKilledWhileWritingLeavesAWholeValue) {
  test::TempDir dir;
  const std::string path = dir.File("prefs.sqlite");
  PreferenceStore::Open(path)->SetString("playerData", PatternedValue(0));

  // Each round's child writes values numbered from its own base on and says through a pipe when its
  // first one is committed; it is killed a little later, while it goes on writing. What is read back
  // must be one of that child's values, whole: the last committed or the one being written.
  for (int round = 0; round < 3; ++round) {
    const int base = 1000000 * (round + 1);
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(ready[0]);
      auto store = PreferenceStore::Open(path);
      if (store->SetString("playerData", PatternedValue(base + 1)) != engine::StoreStatus::kOk) _exit(1);
      if (write(ready[1], "w", 1) != 1) _exit(1);
      for (int n = base + 2;; ++n) store->SetString("playerData", PatternedValue(n));
    }
    close(ready[1]);
    pollfd wait{ready[0], POLLIN, 0};
    char byte = 0;
    const bool wrote = poll(&wait, 1, 10000) == 1 && read(ready[0], &byte, 1) == 1;
    close(ready[0]);
    if (wrote) std::this_thread::sleep_for(std::chrono::milliseconds(3 + 11 * round));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(wrote) << "round " << round << ": the child committed no value";
    ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round << ": the child stopped writing by itself";

    auto store = PreferenceStore::Open(path);
    ASSERT_TRUE(store->IsPersistent());
    const std::string value = store->Read("playerData").value;
    ASSERT_TRUE(IsWholeValue(value)) << "round " << round << ": read back " << value.substr(0, 40);
    EXPECT_GT(std::stoi(value.substr(1)), base) << "round " << round << ": the child's values were lost";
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
  EXPECT_EQ(store->SetString("playerData", "{}"), engine::StoreStatus::kOk);
  EXPECT_EQ(store->Read("playerData").value, "{}");
  EXPECT_EQ(store->DeleteAll(), engine::StoreStatus::kOk);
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
  EXPECT_EQ(store->SetString("a", "b"), engine::StoreStatus::kOk);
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

// A store that cannot answer says so: a locked file, a damaged page or a failing write is never
// read back as "no such key" and never reported as done.
TEST(PreferenceStore, FailuresAreToldApartFromAbsentKeys) {
  test::TempDir dir;
  const std::string path = dir.File("prefs.sqlite");
  PreferenceStore::Open(path)->SetString("playerData", "stored");

  {
    // Locked while in use: reads and writes are busy and change nothing; afterwards all is as before.
    auto store = PreferenceStore::Open(path);
    test::ForeignConnection other(path);
    other.LockExclusive();
    const engine::StoreRead read = store->Read("playerData");
    EXPECT_EQ(read.status, engine::StoreStatus::kBusy);
    EXPECT_TRUE(read.Failed());
    EXPECT_EQ(read.value, "");
    EXPECT_EQ(store->Read("absentKey").status, engine::StoreStatus::kBusy);
    EXPECT_EQ(store->SetString("playerData", "new"), engine::StoreStatus::kBusy);
    EXPECT_NE(store->LastProblem().find("locked"), std::string::npos) << store->LastProblem();
    other.Unlock();
    EXPECT_EQ(store->Read("playerData").value, "stored");
    EXPECT_EQ(store->Read("absentKey").status, engine::StoreStatus::kAbsent);
  }
  {
    // Locked when the store opens: the file is still ours once the lock is gone.
    test::ForeignConnection other(path);
    other.LockExclusive();
    auto store = PreferenceStore::Open(path);
    EXPECT_TRUE(store->IsPersistent());
    EXPECT_EQ(store->Read("playerData").status, engine::StoreStatus::kBusy);
    other.Unlock();
    EXPECT_EQ(store->Read("playerData").value, "stored");
    EXPECT_EQ(store->SetString("settingsData", "s"), engine::StoreStatus::kOk);
  }
  {
    // Writes that fail (here a trigger that aborts them, as a full disk would) are failures.
    auto store = PreferenceStore::Open(path);
    test::ForeignConnection other(path);
    other.FailWrites();
    EXPECT_EQ(store->SetString("playerData", "new"), engine::StoreStatus::kFailed);
    EXPECT_EQ(store->Read("playerData").value, "stored");
    other.AllowWrites();
  }
  // A damaged page: the read failed, it did not find nothing.
  test::DamageTablePage(path);
  auto store = PreferenceStore::Open(path);
  EXPECT_EQ(store->Read("playerData").status, engine::StoreStatus::kFailed);
}

TEST(PreferenceStore, ABatchIsAllOrNothing) {
  test::TempDir dir;
  const std::string path = dir.File("prefs.sqlite");
  auto store = PreferenceStore::Open(path);
  store->SetString("playerData", "old");
  store->SetString("backup.playerData.1", "kept");
  store->SetString("settingsData", "s");
  const engine::StoreChange wipeAndWrite[] = {engine::StoreChange::DeleteAllExcept("backup."),
                                              engine::StoreChange::Set("playerData", "new")};
  {
    test::ForeignConnection other(path);
    other.FailWrites();
    // The wipe alone would succeed; the write after it fails, so nothing of the batch stays.
    EXPECT_EQ(store->Apply(wipeAndWrite), engine::StoreStatus::kFailed);
    EXPECT_EQ(store->Read("playerData").value, "old");
    EXPECT_EQ(store->Read("settingsData").value, "s");
    other.AllowWrites();
  }
  EXPECT_EQ(store->Apply(wipeAndWrite), engine::StoreStatus::kOk);
  EXPECT_EQ(store->Read("playerData").value, "new");
  EXPECT_FALSE(store->Read("settingsData").Found());
  EXPECT_EQ(store->Read("backup.playerData.1").value, "kept");
}
