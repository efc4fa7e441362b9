// The player and settings records through the real preference store on a temporary data folder:
// first run, stored form, migration of old records, round trips, unreadable texts, the account
// rules and the settings' language.

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/core/number_text.h"
#include "engine/core/random.h"
#include "front_end/records/record_json.h"
#include "tests/front_end/front_end_fixture.h"

using engine::SystemLanguage;

namespace {

// The version a new record is stamped with: this build's own, from the project's VERSION.
float BuildVersion() {
  // A non-fatal EXPECT is used because ASSERT macros return without a value and so cannot stand in
  // a function that returns one. An unreadable text is reported here and the function goes on with
  // 0.
  const std::optional<double> version = engine::ParseDouble(EMBERWAKE_VERSION_TEXT);
  EXPECT_TRUE(version.has_value()) << "the build's version text: " << EMBERWAKE_VERSION_TEXT;
  // Narrowed to float because the record keeps installVersion as a float; the tests compare the
  // two with exact equality.
  return static_cast<float>(version.value_or(0.0));
}

// The whole stored text of a new record, once its random name is replaced by Player123456. Key
// order counts, since it is compared as one string, and the version is the one part filled in at
// run time. A float field keeps its point (0.0) where integers have none.
std::string FreshTextWithName() {
  return "{\"rating\":0,\"installVersion\":" + StoredFloatText(BuildVersion()) +
         ",\"ownedCharacterIds\":[0,1],\"ownedWeaponIds\":[0],"
         "\"equippedCharacterId\":0,\"equippedWeaponId\":0,\"goldOwned\":0,\"gemsOwned\":0,\"accountXp\":0,"
         "\"accountLevel\":0,\"highestRating\":0,\"lastSendHighestRating\":0,\"name\":\"Player123456\","
         "\"nameSet\":false,\"ratePressCount\":0,\"timeElapsed\":0.0}";
}

// A record with every field away from its zero value.
PlayerData BusyRecord() {
  PlayerData r;
  r.rating = 345;
  // At or above the 0.2 limit, so loading this record back does not migrate it and throw the other
  // values away.
  r.installVersion = 1.3f;
  // Deliberately unsorted, and the weapon list holds a negative id: a round trip has to keep both
  // the order and the sign.
  r.ownedCharacterIds = {0, 1, 7, 3};
  r.ownedWeaponIds = {0, 2, -4};
  r.equippedCharacterId = 7;
  r.equippedWeaponId = 2;
  // The largest int32_t, so the round trip also covers the upper end of the range.
  r.goldOwned = 2147483647;
  r.gemsOwned = 12;
  r.accountXp = 999;
  r.accountLevel = 14;
  r.highestRating = 401;
  r.lastSendHighestRating = 390;
  r.name = "Ember";
  r.nameSet = true;
  r.ratePressCount = 1;
  r.timeElapsed = 1234.5678f;
  return r;
}

// Gives the shared fixture the suite name used by TEST_F below. The tests rely on the store
// outliving StartRun: a second call stands for restarting the game on the same data.
class Records : public test::FrontEndRun {};

}  // namespace

TEST_F(Records, FirstRunMakesANewRecordAndStoresNothing) {
  StartRun(11);
  Manager().LoadSettingsData();
  Manager().LoadPlayerData();
  // Refers to the live record inside the manager, so it is only good for this run; the name is
  // copied out before the next StartRun.
  const PlayerData& p = Manager().playerData;
  EXPECT_EQ(p.rating, 0);
  EXPECT_EQ(p.installVersion, BuildVersion());
  EXPECT_EQ(p.ownedCharacterIds, (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(p.ownedWeaponIds, (std::vector<int32_t>{0}));
  EXPECT_EQ(p.equippedCharacterId, 0);
  EXPECT_EQ(p.equippedWeaponId, 0);
  EXPECT_EQ(p.goldOwned, 0);
  EXPECT_EQ(p.gemsOwned, 0);
  EXPECT_EQ(p.accountLevel, 0);
  EXPECT_EQ(p.accountXp, 0);
  EXPECT_FALSE(p.nameSet);
  // Fatal, because the substr calls below need at least six characters. The length is "Player"
  // plus six digits.
  ASSERT_EQ(p.name.size(), 12u) << p.name;
  ASSERT_EQ(p.name.substr(0, 6), "Player");
  const auto number = engine::ParseInt(p.name.substr(6));
  ASSERT_TRUE(number.has_value());
  EXPECT_GE(*number, 100000);
  // The upper end is exclusive: 999998 is the highest number a name may carry.
  EXPECT_LT(*number, 999999);
  EXPECT_FALSE(Store().Read("playerData").Found());
  EXPECT_FALSE(Store().Read("settingsData").Found());

  // Closed before any save: the next start makes another record with another random name.
  const std::string firstName = p.name;
  StartRun(12);
  Manager().LoadPlayerData();
  EXPECT_NE(Manager().playerData.name, firstName);
  EXPECT_FALSE(Store().Read("playerData").Found());
}

TEST_F(Records, StoredTextOfANewRecordAndOfDefaultSettings) {
  StartRun();
  Manager().LoadSettingsData();
  Manager().LoadPlayerData();
  // The random name is overwritten with a fixed one so that the complete text can be compared.
  Manager().playerData.name = "Player123456";
  Manager().SavePlayerData();
  Manager().SaveSettingsData();
  EXPECT_EQ(Store().Read("playerData").value, FreshTextWithName());
  EXPECT_EQ(Store().Read("settingsData").value,
            "{\"soundOn\":true,\"musicOn\":true,\"languageString\":\"english\"}");

  // PlayerData::Save is the same as SavePlayerData.
  Manager().playerData.GainGold(5);
  Manager().playerData.Save();
  // The comma in the searched text ends the number, so 50 or 51 would not pass for 5.
  EXPECT_NE(Store().Read("playerData").value.find("\"goldOwned\":5,"), std::string::npos);
}

TEST_F(Records, OldRecordsAreReplacedWithAGiftAndNewerOnesStay) {
  const struct {
    // Without the key the version reads as 0, which is below the limit and so migrates. The cases
    // close in on 0.2 from both sides: 0.19999999 becomes the float just under 0.2f and migrates,
    // while 0.2 itself stays.
    const char* installVersion;  // the stored JSON value, or nullptr for a record without the key
    bool migrates;
  } cases[] = {
      {"0.1", true},  {nullptr, true},      {"0", true},    {"0.0", true}, {"0.19999999", true},
      {"0.2", false}, {"0.2000001", false}, {"1.3", false}, {"1", false},  {"7.25", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.installVersion ? c.installVersion : "(no key)");
    StartRun();
    // The cases share one store, so each starts by clearing what the case before it left, backups
    // included.
    Store().DeleteAll();
    std::string stored = "{\"rating\":120,";
    if (c.installVersion) stored += std::string("\"installVersion\":") + c.installVersion + ",";
    stored +=
        "\"ownedCharacterIds\":[0,1,4],\"ownedWeaponIds\":[0,3],\"goldOwned\":777,\"gemsOwned\":9,"
        "\"name\":\"Old\",\"nameSet\":true}";
    const std::string settings = "{\"soundOn\":false,\"musicOn\":true,\"languageString\":\"german\"}";
    Store().SetString("playerData", stored);
    Store().SetString("settingsData", settings);
    Store().SetString("backup.playerData.1", "kept text");

    // Settings go first: a migration wipes the stored settings, so only a copy already in memory
    // can outlive it, which the german and soundOn checks below depend on.
    Manager().LoadSettingsData();
    Manager().LoadPlayerData();
    const PlayerData& p = Manager().playerData;
    if (c.migrates) {
      // The gift is the one value that sets a migrated record apart from a new one, which starts
      // with 0 gems. The old 777 gold, 9 gems and rating of 120 are gone.
      EXPECT_EQ(p.gemsOwned, 5000);
      EXPECT_EQ(p.goldOwned, 0);
      EXPECT_EQ(p.rating, 0);
      EXPECT_EQ(p.installVersion, BuildVersion());
      EXPECT_EQ(p.ownedCharacterIds, (std::vector<int32_t>{0, 1}));
      EXPECT_FALSE(p.nameSet);
      EXPECT_EQ(Store().Read("playerData").value, p.ToJson());          // stored at once
      EXPECT_FALSE(Store().Read("settingsData").Found());                    // the wipe took it
      EXPECT_EQ(Manager().settingsSaveData.languageString, "german");  // still in use
      EXPECT_FALSE(Manager().settingsSaveData.soundOn);
      // Saving the live settings brings back the very text the wipe removed, so the player loses
      // no settings as long as they are saved again.
      Manager().SaveSettingsData();
      EXPECT_EQ(Store().Read("settingsData").value, settings);
    } else {
      EXPECT_EQ(p.rating, 120);
      EXPECT_EQ(p.goldOwned, 777);
      EXPECT_EQ(p.gemsOwned, 9);
      EXPECT_EQ(p.name, "Old");
      EXPECT_EQ(p.ownedWeaponIds, (std::vector<int32_t>{0, 3}));
      // Loading a current record writes nothing back: even the keys this text lacks are not filled
      // in on disk.
      EXPECT_EQ(Store().Read("playerData").value, stored);  // untouched
      EXPECT_EQ(Store().Read("settingsData").value, settings);
    }
    EXPECT_EQ(Store().Read("backup.playerData.1").value, "kept text");  // the wipe spares backups
  }
}

TEST_F(Records, RecordsRoundTripThroughTheStoreAcrossRuns) {
  // Characters 0x01 to 0x1F, which JSON allows in a string only in escaped form. NUL is left to a
  // name of its own below.
  const std::string allControls = [] {
    std::string s;
    for (int c = 1; c < 0x20; ++c) s.push_back(static_cast<char>(c));
    return s;
  }();
  // The name with a NUL inside is built with its length, 3 + 1 + 6 = 10, since a plain C string
  // would end at the NUL. "\x7f" and "del" are separate literals because d and e are hex digits
  // and would be taken into the escape.
  const std::string names[] = {
      "",
      "say \"hi\"",
      "back\\slash\\\\ and \\u0041 and \\n",
      allControls,
      std::string("nul\0inside", 10),
      "\x7f"
      "del",
      "Zoë Ünal-Ğüçlü",
      "火球术 화염구",
      "🔥🐉 emoji \xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x9A\x92",
      "line\xE2\x80\xA8separator",
      "</script><b>{}[],:</b>",
  };
  for (const std::string& name : names) {
    // PrintToString escapes control characters, which keeps a failure message readable for these
    // names.
    SCOPED_TRACE(testing::PrintToString(name));
    StartRun();
    Manager().LoadPlayerData();
    PlayerData record = BusyRecord();
    record.name = name;
    Manager().playerData = record;
    Manager().SavePlayerData();
    Manager().settingsSaveData = SettingsSaveData(false, true, SystemLanguage::kUnknown);
    // The leading space belongs to the value the settings use for Chinese, so it has to come back
    // untrimmed.
    Manager().settingsSaveData.languageString = " chinese";
    Manager().SaveSettingsData();

    const std::string text = Store().Read("playerData").value;
    // Any JSON reader agrees on the stored name, and the text is compact.
    EXPECT_EQ(nlohmann::json::parse(text).at("name").get<std::string>(), name);
    // The search starts at the nameSet key, which follows the name, because the name itself may
    // hold spaces.
    EXPECT_EQ(text.find_first_of(" \n\r\t", text.find("\"nameSet\"")), std::string::npos);

    StartRun();
    Manager().LoadSettingsData();
    Manager().LoadPlayerData();
    EXPECT_EQ(Manager().playerData, record);
    EXPECT_EQ(Manager().settingsSaveData.languageString, " chinese");
    EXPECT_FALSE(Manager().settingsSaveData.soundOn);
    EXPECT_TRUE(Manager().settingsSaveData.musicOn);
    Manager().SavePlayerData();
    // Byte equality catches a drift that comparing fields could miss, such as a different escape
    // or a float written with other digits.
    EXPECT_EQ(Store().Read("playerData").value, text);  // read and written again: the same bytes
  }
}

TEST(RecordForm, FloatsInShortestFormWithAPointAlways) {
  // The text is the shortest decimal that reads back as the same float, never with an exponent.
  // 1234.5678f is really 1234.57774902 less 0.00000 of rounding, so eight digits ending in 7 are
  // enough.
  const struct {
    float value;
    const char* text;
  } cases[] = {
      {0.0f, "0.0"},
      {-0.0f, "-0.0"},
      {1.3f, "1.3"},
      {0.1f, "0.1"},
      {0.2f, "0.2"},
      {1.0f, "1.0"},
      {600.0f, "600.0"},
      {1234.5678f, "1234.5677"},
      {-2.5f, "-2.5"},
      {1e-7f, "0.0000001"},
      {1.5e-45f, "0.000000000000000000000000000000000000000000001"},  // the smallest subnormal
      {16777216.0f, "16777216.0"},
      {3e10f, "30000000000.0"},
      {FLT_MAX, "340282350000000000000000000000000000000.0"},
  };
  // Compares texts rather than values, because 0.0f == -0.0f would hide a lost sign.
  for (const auto& c : cases) EXPECT_EQ(StoredFloatText(c.value), c.text) << c.value;
}

TEST(RecordForm, EveryFiniteFloatReadsBackBitForBit) {
  // Random bit patterns cover normal and subnormal floats of every exponent.
  engine::Random random(99);
  int checked = 0;
  for (int i = 0; i < 10000; ++i) {
    const uint32_t bits = random.NextU32();
    float value;
    std::memcpy(&value, &bits, sizeof value);
    // Infinities and NaNs have no JSON number. They are the patterns with all exponent bits set, 1
    // in 256, or about 39 of the 10000.
    if (!std::isfinite(value)) continue;
    PlayerData record;
    record.timeElapsed = value;
    // The negated value goes through a second float field, so one pass tests both signs.
    record.installVersion = -value;
    PlayerData read;
    ASSERT_EQ(PlayerData::FromJson(record.ToJson(), read).status, RecordReadStatus::kRead) << record.ToJson();
    uint32_t back;
    // Comparing bits tells -0.0 from 0.0, which == does not; memcpy is the defined way to view a
    // float's bits.
    std::memcpy(&back, &read.timeElapsed, sizeof back);
    ASSERT_EQ(back, bits) << StoredFloatText(value);
    ASSERT_EQ(read.installVersion, -value);
    ++checked;
  }
  // Guards against a loop that skips nearly everything: about 9960 patterns should be finite, so
  // 9500 leaves ample room.
  EXPECT_GT(checked, 9500);
}

TEST(RecordForm, InvalidUtf8IsReplacedSoTheTextStaysReadable) {
  PlayerData record;
  // The literals are split before "end" because e is a hex digit and would otherwise extend the
  // \x80 escape.
  record.name =
      "ok\xC3(\xED\xA0\x80"
      "end\xF0\x9F\x94";  // bad pair, surrogate, cut sequence
  PlayerData read;
  ASSERT_EQ(PlayerData::FromJson(record.ToJson(), read).status, RecordReadStatus::kRead);
  // EF BF BD is U+FFFD, and one stands for each bad byte: one for C3, whose following "(" is kept,
  // three for the surrogate's bytes and three for the cut sequence.
  EXPECT_EQ(read.name,
            "ok\xEF\xBF\xBD(\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"
            "end\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST_F(Records, ReadingIgnoresUnknownKeysAndLeavesMissingOnesAtZero) {
  StartRun();
  // The version of 1.3 keeps the record from migrating, which would replace the gold and the name
  // under test.
  Store().SetString(
      "playerData",
      "{\"future\":{\"a\":[1,2]},\"installVersion\":1.3,\"goldOwned\":40,\"name\":\"N\",\"extra\":null}");
  Manager().LoadPlayerData();
  // Starts from a default PlayerData, so every field not set below is expected to be zero, false
  // or empty.
  PlayerData expected;
  expected.installVersion = 1.3f;
  expected.goldOwned = 40;
  expected.name = "N";
  expected.ownedCharacterIds = {0, 1};  // lists of a new record, since the record has none
  expected.ownedWeaponIds = {0};
  EXPECT_EQ(Manager().playerData, expected);
  EXPECT_FALSE(Store().Read("backup.playerData.1").Found());  // nothing was refused
}

TEST_F(Records, UnreadableTextIsKeptUnderABackupKeyWithOneLogLine) {
  // Some of these are valid JSON but not an object, and these are refused as a whole too. In the
  // 1e39 case the number exceeds the largest float, about 3.4e38, and takes the readable goldOwned
  // down with it.
  const std::string texts[] = {
      "not json",
      "{\"rating\":5,",
      "[0,1]",
      "\"playerData\"",
      "null",
      " ",
      "{\"name\":\"bad \xC3\x28 utf8\"}",
      "{\"goldOwned\":5,\"timeElapsed\":1e39}",  // no 32-bit float holds it
      std::string("\0\xff\xfe{", 4),
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(testing::PrintToString(text));
    StartRun();
    // Clears the backups of the text before, so that numbering starts again at 1 for each text.
    Store().DeleteAll();
    Store().SetString("playerData", text);
    test::LogCapture log;
    Manager().LoadPlayerData();
    // A copy taken now, so messages logged by the later loads in this iteration do not count.
    const auto problems = log.Problems();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("backup.playerData.1"), std::string::npos) << problems[0];
    EXPECT_EQ(problems[0].find('\n'), std::string::npos) << problems[0];
    EXPECT_EQ(Store().Read("backup.playerData.1").value, text);
    EXPECT_EQ(Store().Read("playerData").value, text);  // not overwritten before the first save
    EXPECT_EQ(Manager().playerData.ownedCharacterIds, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(Manager().playerData.installVersion, BuildVersion());
    // A migration would have given 5000 gems, so 0 shows that an unreadable text is not taken for
    // an old record.
    EXPECT_EQ(Manager().playerData.gemsOwned, 0);  // a new record, not a migration

    // Started again before any save: the same text keeps its one backup. Another one gets the next key.
    StartRun();
    Manager().LoadPlayerData();
    EXPECT_FALSE(Store().Read("backup.playerData.2").Found());
    // The added x makes a different text that is still unreadable, so it needs a backup of its own
    // and must not overwrite the first.
    Store().SetString("playerData", text + "x");
    Manager().LoadPlayerData();
    EXPECT_EQ(Store().Read("backup.playerData.2").value, text + "x");
  }
}

TEST_F(Records, RefusedValuesAreLeftAtZeroAndTheTextIsBackedUp) {
  // Each record has one bad value before a good goldOwned, which shows that reading goes on past
  // the refusal. 2147483648 is one more than an int32_t holds; negative and fractional ratings are
  // refused, not clamped or rounded. The version of 1.3 prevents a migration.
  const struct {
    const char* json;
    const char* refusedKey;
  } cases[] = {
      {"{\"installVersion\":1.3,\"rating\":\"high\",\"goldOwned\":500}", "rating"},
      {"{\"installVersion\":1.3,\"rating\":2147483648,\"goldOwned\":500}", "rating"},
      {"{\"installVersion\":1.3,\"rating\":-3,\"goldOwned\":500}", "rating"},
      {"{\"installVersion\":1.3,\"rating\":4.5,\"goldOwned\":500}", "rating"},
      {"{\"installVersion\":1.3,\"nameSet\":1,\"goldOwned\":500}", "nameSet"},
      {"{\"installVersion\":1.3,\"name\":42,\"goldOwned\":500}", "name"},
      {"{\"installVersion\":1.3,\"timeElapsed\":\"long\",\"goldOwned\":500}", "timeElapsed"},
      {"{\"installVersion\":1.3,\"ownedCharacterIds\":[0,\"1\"],\"goldOwned\":500}", "ownedCharacterIds"},
      {"{\"installVersion\":1.3,\"ownedWeaponIds\":{},\"goldOwned\":500}", "ownedWeaponIds"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    StartRun();
    Store().DeleteAll();
    Store().SetString("playerData", c.json);
    test::LogCapture log;
    Manager().LoadPlayerData();
    const PlayerData& p = Manager().playerData;
    EXPECT_EQ(p.goldOwned, 500);
    EXPECT_EQ(p.rating, 0);
    EXPECT_FALSE(p.nameSet);
    EXPECT_EQ(p.timeElapsed, 0.0f);
    // A list with one bad entry is refused whole: [0,"1"] gives the new record's list rather than
    // the readable 0 alone.
    EXPECT_EQ(p.ownedCharacterIds, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(p.ownedWeaponIds, (std::vector<int32_t>{0}));
    ASSERT_EQ(log.Problems().size(), 1u);
    // The quotes are part of the search, so a message about nameSet does not pass for one about
    // name.
    EXPECT_NE(log.Problems()[0].find(std::string("\"") + c.refusedKey + "\""), std::string::npos)
        << log.Problems()[0];
    EXPECT_EQ(Store().Read("backup.playerData.1").value, c.json);
  }
}

TEST_F(Records, SettingsRecordReadThroughItsConstructor) {
  // Without a stored record, sound and music start on. In a stored record a missing switch reads
  // as false instead, so "{}" turns both off. A missing language comes from the system, while a
  // stored one wins even if it is unknown, like klingon.
  const struct {
    const char* stored;  // nullptr: no stored settings
    SystemLanguage system;
    bool soundOn, musicOn;
    const char* languageString;
  } cases[] = {
      {nullptr, SystemLanguage::kGerman, true, true, "german"},
      {"{\"soundOn\":true,\"musicOn\":false}", SystemLanguage::kKorean, true, false, "korean"},
      {"{\"soundOn\":true,\"musicOn\":true}", SystemLanguage::kPortuguese, true, true, "english"},
      {"{\"musicOn\":true,\"languageString\":\"turkish\"}", SystemLanguage::kFrench, false, true, "turkish"},
      {"{\"languageString\":\" chinese\",\"soundOn\":false,\"musicOn\":false}", SystemLanguage::kSpanish,
       false, false, " chinese"},
      {"{}", SystemLanguage::kChineseTraditional, false, false, " chinese"},
      {"{\"languageString\":\"klingon\",\"soundOn\":true,\"musicOn\":true}", SystemLanguage::kEnglish, true,
       true, "klingon"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "(none)");
    // The second argument sets the system language the run reports, which matters only where the
    // stored text names none.
    StartRun(7, c.system);
    Store().DeleteAll();
    if (c.stored) Store().SetString("settingsData", c.stored);
    Manager().LoadSettingsData();
    EXPECT_EQ(Manager().settingsSaveData.soundOn, c.soundOn);
    EXPECT_EQ(Manager().settingsSaveData.musicOn, c.musicOn);
    EXPECT_EQ(Manager().settingsSaveData.languageString, c.languageString);
    EXPECT_EQ(Store().Read("settingsData").Found(), c.stored != nullptr);  // loading stores nothing
  }
}

TEST_F(Records, UnreadableSettingsGiveTheDefaultsAndAreBackedUp) {
  StartRun(7, SystemLanguage::kTurkish);
  Store().SetString("settingsData", "{soundOn:false}");
  Manager().LoadSettingsData();
  // The text says sound off, yet sound is on: nothing is salvaged from a text that does not parse,
  // here because its key has no quotes.
  EXPECT_EQ(Manager().settingsSaveData, SettingsSaveData(true, true, SystemLanguage::kTurkish));
  EXPECT_EQ(Store().Read("backup.settingsData.1").value, "{soundOn:false}");
}

TEST(SettingsLanguage, SystemLanguageTable) {
  const struct {
    SystemLanguage system;
    const char* languageString;
  } cases[] = {
      {SystemLanguage::kChinese, " chinese"},
      {SystemLanguage::kChineseSimplified, " chinese"},
      {SystemLanguage::kChineseTraditional, " chinese"},
      {SystemLanguage::kFrench, "french"},
      {SystemLanguage::kGerman, "german"},
      {SystemLanguage::kKorean, "korean"},
      {SystemLanguage::kSpanish, "spanish"},
      {SystemLanguage::kTurkish, "turkish"},
      {SystemLanguage::kEnglish, "english"},
      {SystemLanguage::kPortuguese, "english"},
      {SystemLanguage::kJapanese, "english"},
      {SystemLanguage::kUnknown, "english"},
      {SystemLanguage::kOther, "english"},
  };
  for (const auto& c : cases) {
    // Sound and music get different values so that swapping the two arguments would show.
    const SettingsSaveData s(true, false, c.system);
    EXPECT_EQ(s.languageString, c.languageString) << engine::SystemLanguageName(c.system);
    EXPECT_TRUE(s.soundOn);
    EXPECT_FALSE(s.musicOn);
  }
}

TEST(AccountRules, GainXpTable) {
  // Leaving level n costs 1000 × (n + 1), and amounts of zero or less change nothing. In the large
  // case the sum 4294967294 is kept beyond 32 bits: 2930 levels cost 500 × 2930 × 2931 =
  // 4293915000, which leaves 1052294, less than the 2931000 for the next.
  const struct {
    int32_t level, xp, amount, wantLevel, wantXp;
  } cases[] = {
      {0, 900, 2500, 2, 400},  // 1000 spent on level 0, 2000 on level 1
      {0, 0, 1000, 1, 0},
      {0, 0, 0, 0, 0},
      {0, 0, -5, 0, 0},
      {3, 100, -5, 3, 100},
      {0, 0, 999, 0, 999},
      {0, 0, 3000, 2, 0},  // exactly two levels, nothing carried
      {0, 0, 6000, 3, 0},  // 1000 + 2000 + 3000
      {0, 0, 5999, 2, 2999},
      {4, 4999, 1, 5, 0},
      {2, 2500, 1000, 3, 500},
      // Out-of-range values from a doctored save: saturate, never overflow.
      {0, 2147483647, 2147483647, 2930, 1052294},
      {2147483647, 5, 100, 2147483647, 105},
  };
  for (const auto& c : cases) {
    PlayerData p;
    p.accountLevel = c.level;
    p.accountXp = c.xp;
    p.GainXp(c.amount);
    EXPECT_EQ(p.accountLevel, c.wantLevel) << c.level << "/" << c.xp << " + " << c.amount;
    EXPECT_EQ(p.accountXp, c.wantXp) << c.level << "/" << c.xp << " + " << c.amount;
  }
  // The total to reach shown level L (internal L - 1) is 500 × L × (L - 1).
  for (int shown = 1; shown <= 30; ++shown) {
    PlayerData p;
    // Shown level 3 needs 500 × 3 × 2 = 3000, the 1000 + 2000 of the first two steps. Shown level
    // 1 gains 0 and stays where it is.
    p.GainXp(500 * shown * (shown - 1));
    EXPECT_EQ(p.accountLevel, shown - 1);
    EXPECT_EQ(p.accountXp, 0);
  }
}

TEST(AccountRules, UpdateRatingAndCurrencies) {
  // The rating is held between 0 and the int32_t maximum, and the highest only ever rises: 30 - 50
  // gives 0 with the highest still 30, while 100 + 40 passes 120 and lifts it to 140.
  const struct {
    int32_t rating, highest, amount, wantRating, wantHighest;
  } cases[] = {
      {30, 30, -50, 0, 30}, {100, 120, 40, 140, 140}, {100, 120, 10, 110, 120},
      {0, 0, 0, 0, 0},      {5, 9, -5, 0, 9},         {2147483600, 2147483600, 1000, 2147483647, 2147483647},
  };
  for (const auto& c : cases) {
    PlayerData p;
    p.rating = c.rating;
    p.highestRating = c.highest;
    p.UpdateRating(c.amount);  // no SaveLoadManager: no report, no crash
    EXPECT_EQ(p.rating, c.wantRating) << c.rating << " + " << c.amount;
    EXPECT_EQ(p.highestRating, c.wantHighest) << c.rating << " + " << c.amount;
  }
  PlayerData p;
  p.GainGold(250);
  // A negative gain is how gold is taken away here, unlike GainXp, which ignores negative amounts.
  p.GainGold(-50);
  p.GainGem(7);
  EXPECT_EQ(p.goldOwned, 200);
  EXPECT_EQ(p.gemsOwned, 7);
  p.goldOwned = 2147483000;
  p.GainGold(1000);
  // The sum would be 2147484000, which is 353 above the int32_t maximum, so it stops at the
  // maximum.
  EXPECT_EQ(p.goldOwned, 2147483647);
}

TEST(AccountRules, ExperienceRequiredPerLevel) {
  // 1000 × (level + 1), capped at the int32_t maximum. Level 2147482 is the last that fits, with
  // 2147483000; one more would need 2147484000. For the last case even level + 1 would overflow in
  // 32 bits.
  const struct {
    int32_t level, required;
  } cases[] = {{0, 1000},
               {1, 2000},
               {4, 5000},
               {99, 100000},
               {2147482, 2147483000},
               {2147483, 2147483647},
               {2147483647, 2147483647}};
  for (const auto& c : cases)
    EXPECT_EQ(SaveLoadManager::GetXpRequiredForNextLevel(c.level), c.required) << c.level;
}

TEST(VersionText, OnlyAPlainDecimalReads) {
  // Accepted are digits, optionally followed by a point and more digits, over the whole text.
  // Signs, spaces, exponents, a second point and any suffix give nullopt rather than a partly read
  // number.
  const struct {
    const char* text;
    std::optional<float> value;
  } cases[] = {
      {"1.3", 1.3f},
      {"0.2", 0.2f},
      {"10", 10.0f},
      {"2.05", 2.05f},
      {"0.1", 0.1f},
      {"", std::nullopt},
      {"1.3.0", std::nullopt},
      {".5", std::nullopt},
      {"1.", std::nullopt},
      {"+1.3", std::nullopt},
      {"-1", std::nullopt},
      {" 1.3", std::nullopt},
      {"1.3 ", std::nullopt},
      {"1,3", std::nullopt},
      {"1e3", std::nullopt},
      {"v1.3", std::nullopt},
      {"1.3-beta", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(SaveLoadManager::ReadVersionText(c.text), c.value) << c.text;
}

TEST_F(Records, TheBuildsVersionTextIsADecimalThatNeverMigrates) {
  // A build whose version text does not read as a decimal of at least 0.2 is broken: this is the check.
  StartRun();
  const std::string& text = platform->Device().VersionText();
  const auto version = SaveLoadManager::ReadVersionText(text);
  ASSERT_TRUE(version.has_value()) << "version text \"" << text << "\" is not a plain decimal";
  // New records are stamped with this version, so a lower one would make each of them count as old
  // at the next load and be wiped.
  EXPECT_GE(*version, SaveLoadManager::kMigrateBelowVersion);
  // Capturing starts after StartRun, so only messages from reading the version are counted.
  test::LogCapture log;
  EXPECT_EQ(Manager().ApplicationVersion(), *version);
  EXPECT_TRUE(log.Problems().empty());
}

TEST_F(Records, TheFirstManagerStaysForTheRunAndALaterOneRemovesItself) {
  StartRun();
  world->RegisterScene("MainMenuScene", [](engine::World& w) {
    w.CreateObject("Startup copy").AddComponent<SaveLoadManager>();
  });
  Manager().LoadPlayerData();
  Manager().playerData.GainGold(33);
  const engine::Ref<SaveLoadManager> first = SaveLoadManager::instance;

  ASSERT_TRUE(world->LoadScene("MainMenuScene"));
  world->RunFrame(1.0f / 60);
  EXPECT_TRUE(SaveLoadManager::instance.IsSame(first));
  EXPECT_EQ(Manager().playerData.goldOwned, 33);  // the live record survived the scene change
  engine::GameObject* copy = world->FindObject("Startup copy");
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetComponent<SaveLoadManager>(), nullptr);
  EXPECT_NE(world->FindObject("Startup"), nullptr);
}
