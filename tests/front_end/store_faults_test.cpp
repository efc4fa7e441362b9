// The records when the store cannot answer: a locked file, a damaged page, writes that fail. The
// stored record is never replaced by a fresh one, saves are kept and tried again, and each streak
// of failures is logged once.

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>

#include "tests/front_end/front_end_fixture.h"
#include "tests/platform/foreign_connection.h"

namespace {

class StoreFaults : public test::FrontEndRun {
 protected:
  std::string StorePath() const { return dataDir.File("preferences.sqlite"); }

  // A record of an earlier run, on disk.
  void StoreEarlierRecord() {
    world.reset();
    std::filesystem::remove(StorePath());
    StartRun(5);
    Manager().LoadSettingsData();
    Manager().LoadPlayerData();
    Manager().playerData.name = "Ember";
    Manager().playerData.GainGold(4321);
    ASSERT_EQ(Manager().SavePlayerData(), SaveResult::kSaved);
    earlierText = Store().Read("playerData").value;
    world.reset();
  }

  // Frames of real time for the retries.
  void PlayFor(double seconds) {
    for (double t = 0.0; t < seconds; t += 0.1) world->RunFrame(0.1f);
  }

  static size_t CountContaining(const std::vector<std::string>& lines, const char* part) {
    return static_cast<size_t>(
        std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; }));
  }

  std::string earlierText;
};

}  // namespace

// A record that cannot be read is not taken for an absent one: the run goes on with a new record,
// its saves are held back, and the stored record is taken once it can be read.
TEST_F(StoreFaults, AnUnreadableRecordIsNeverReplaced) {
  for (const bool lockedBeforeStartUp : {true, false}) {
    SCOPED_TRACE(lockedBeforeStartUp ? "locked before start-up" : "locked before the records are read");
    StoreEarlierRecord();
    auto other = std::make_unique<test::ForeignConnection>(StorePath());
    if (lockedBeforeStartUp) other->LockExclusive();
    StartRun(6);
    if (!lockedBeforeStartUp) other->LockExclusive();
    test::LogCapture log;
    Manager().LoadSettingsData();
    Manager().LoadPlayerData();
    EXPECT_TRUE(Manager().IsPlayerDataHeld());
    EXPECT_TRUE(Store().IsPersistent());
    EXPECT_EQ(Manager().playerData.goldOwned, 0);  // a new record for now
    EXPECT_EQ(CountContaining(log.Problems(), "could not be read"), 2u);  // player and settings

    EXPECT_EQ(Manager().SavePlayerData(), SaveResult::kHeld);
    EXPECT_EQ(Manager().SavePlayerData(), SaveResult::kHeld);
    EXPECT_EQ(CountContaining(log.Problems(), "is not saved"), 1u);
    other->Unlock();
    EXPECT_EQ(Store().Read("playerData").value, earlierText);

    // Untouched, the new record gives way to the stored one at the next retry.
    PlayFor(1.2);
    EXPECT_FALSE(Manager().IsPlayerDataHeld());
    EXPECT_EQ(Manager().playerData.name, "Ember");
    EXPECT_EQ(Manager().playerData.goldOwned, 4321);
    Manager().playerData.GainGold(1);
    EXPECT_EQ(Manager().SavePlayerData(), SaveResult::kSaved);
    EXPECT_NE(Store().Read("playerData").value.find("\"goldOwned\":4322"), std::string::npos);
    world.reset();
  }
}

TEST_F(StoreFaults, AHeldRecordThatTheRunChangedStaysHeld) {
  StoreEarlierRecord();
  test::ForeignConnection other(StorePath());
  other.LockExclusive();
  StartRun(6);
  Manager().LoadPlayerData();
  Manager().playerData.GainGold(50);  // progress of this run on the new record
  other.Unlock();
  test::LogCapture log;
  PlayFor(2.5);
  EXPECT_TRUE(Manager().IsPlayerDataHeld());
  EXPECT_EQ(CountContaining(log.Problems(), "can be read again"), 1u);
  EXPECT_EQ(Manager().SavePlayerData(), SaveResult::kHeld);
  EXPECT_EQ(Store().Read("playerData").value, earlierText);
}

TEST_F(StoreFaults, ADamagedRecordIsHeldAndItsFileLeftAlone) {
  StoreEarlierRecord();
  test::DamageTablePage(StorePath());
  std::ifstream before(StorePath(), std::ios::binary);
  const std::string bytes(std::istreambuf_iterator<char>(before), {});
  StartRun(6);
  Manager().LoadPlayerData();
  EXPECT_TRUE(Manager().IsPlayerDataHeld());
  EXPECT_EQ(Manager().SavePlayerData(), SaveResult::kHeld);
  PlayFor(1.5);
  EXPECT_TRUE(Manager().IsPlayerDataHeld());
  world.reset();
  std::ifstream after(StorePath(), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(after), {}), bytes);
}

// A save the store cannot take is kept, retried in the frames that follow, and logged once a streak.
TEST_F(StoreFaults, AFailedSaveIsReportedOnceAndRetried) {
  for (const bool locked : {true, false}) {
    SCOPED_TRACE(locked ? "locked" : "writes fail");
    StoreEarlierRecord();
    StartRun(6);
    Manager().LoadSettingsData();
    Manager().LoadPlayerData();
    test::ForeignConnection other(StorePath());
    if (locked) {
      other.LockExclusive();
    } else {
      other.FailWrites();
    }
    test::LogCapture log;
    Manager().playerData.GainGold(1);
    EXPECT_EQ(Manager().SavePlayerData(), SaveResult::kPending);
    Manager().playerData.GainGold(1);
    EXPECT_EQ(Manager().SavePlayerData(), SaveResult::kPending);
    EXPECT_TRUE(Manager().HasPendingSaves());
    PlayFor(2.5);
    EXPECT_EQ(CountContaining(log.Problems(), "could not be stored"), 1u);
    if (locked) {
      other.Unlock();
    } else {
      other.AllowWrites();
    }
    PlayFor(1.2);
    EXPECT_FALSE(Manager().HasPendingSaves());
    EXPECT_NE(Store().Read("playerData").value.find("\"goldOwned\":4323"), std::string::npos);
    EXPECT_EQ(CountContaining(log.Problems(), "could not be stored"), 1u);
    const auto& lines = log.Lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const test::LogCapture::Line& l) {
      return l.text.find("player record is stored again") != std::string::npos;
    }));
    world.reset();
  }
}

// When the run ends, a save still waiting gets a few last tries: one that gets through is stored;
// one that never does is said in one line with the record and why, and the stored record stays whole.
TEST_F(StoreFaults, ASaveStillWaitingAtTheEndGetsItsLastTries) {
  for (const bool releasedDuringTheLastTries : {false, true}) {
    SCOPED_TRACE(releasedDuringTheLastTries ? "released during the last tries" : "locked to the end");
    StoreEarlierRecord();
    StartRun(6);
    Manager().LoadSettingsData();
    Manager().LoadPlayerData();
    test::ForeignConnection other(StorePath());
    other.LockExclusive();
    Manager().playerData.GainGold(1);
    EXPECT_EQ(Manager().SavePlayerData(), SaveResult::kPending);
    PlayFor(1.2);  // the retries of the run meet the lock as well

    // The store's wait for the lock, taken over: the first of the last tries gives up on the lock,
    // the next one finds it gone.
    struct Waits {
      test::ForeignConnection* other;
      bool release;
      int count = 0;
    } waits{&other, releasedDuringTheLastTries};
    sqlite3_busy_handler(
        Store().Database(),
        [](void* user, int) {
          auto* w = static_cast<Waits*>(user);
          if (++w->count < 2 || !w->release) return 0;
          w->other->Unlock();
          return 1;
        },
        &waits);
    test::LogCapture log;
    const std::vector<SaveLoadManager::UnsavedRecord> unsaved = Manager().FinishPendingSaves();
    if (releasedDuringTheLastTries) {
      EXPECT_EQ(waits.count, 2);
      EXPECT_TRUE(unsaved.empty());
      EXPECT_TRUE(log.Problems().empty());
      EXPECT_NE(Store().Read("playerData").value.find("\"goldOwned\":4322"), std::string::npos);
    } else {
      EXPECT_EQ(waits.count, SaveLoadManager::kExitSaveTries);
      ASSERT_EQ(unsaved.size(), 1u);
      EXPECT_EQ(unsaved[0].what, "player record");
      EXPECT_EQ(log.Problems(),
                std::vector<std::string>{
                    "save: the player record was not saved: the store is locked by another program"});
      other.Unlock();
      EXPECT_EQ(Store().Read("playerData").value, earlierText);
    }
    world.reset();
  }
}

// The migration's wipe and its new record are one write: when the write fails the old record and
// the settings are still there, and the retry does both.
TEST_F(StoreFaults, TheMigrationIsOneTransaction) {
  StartRun();
  const std::string old = "{\"rating\":120,\"installVersion\":0.1,\"ownedCharacterIds\":[0,1],\"ownedWeaponIds\":[0]}";
  Store().SetString("playerData", old);
  Store().SetString("settingsData", "{\"soundOn\":false,\"musicOn\":true,\"languageString\":\"german\"}");
  test::ForeignConnection other(StorePath());
  other.FailWrites();
  Manager().LoadSettingsData();
  Manager().LoadPlayerData();
  EXPECT_EQ(Manager().playerData.gemsOwned, 5000);
  EXPECT_EQ(Store().Read("playerData").value, old);
  EXPECT_TRUE(Store().Read("settingsData").Found());
  // A settings save meanwhile waits for the wipe, or the wipe would take it.
  EXPECT_EQ(Manager().SaveSettingsData(), SaveResult::kPending);

  other.AllowWrites();
  PlayFor(1.2);
  EXPECT_FALSE(Manager().HasPendingSaves());
  EXPECT_EQ(Store().Read("playerData").value, Manager().playerData.ToJson());
  EXPECT_EQ(Store().Read("settingsData").value, Manager().settingsSaveData.ToJson());
}

TEST_F(StoreFaults, AHugeUnreadableRecordIsLoggedAsAnExcerpt) {
  StartRun();
  const std::string huge = "{\"name\":\"" + std::string(1 << 20, 'x') + "\n" + std::string(1000, 'y');
  Store().SetString("playerData", huge);
  test::LogCapture log;
  Manager().LoadPlayerData();
  ASSERT_EQ(log.Problems().size(), 1u);
  EXPECT_LT(log.Problems()[0].size(), 1000u);
  EXPECT_EQ(log.Problems()[0].find('\n'), std::string::npos);
  EXPECT_EQ(Store().Read("backup.playerData.1").value, huge);
}
