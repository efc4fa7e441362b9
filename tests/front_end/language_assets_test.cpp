// The game's own language files and bot name list: every language has exactly the English keys,
// keeps each placeholder, and reads without an authoring error; the name list is long and varied.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/platform/resources.h"
#include "front_end/records/language_file.h"

namespace {

// Loads the game's language files and checks them against the English table, then checks the bot
// name list as one block of text. Load turns an id into a table through ReadLanguageTable, so a
// file that breaks the format fails here, before any comparison. Placeholders are compared by
// counting text with Count, and both tests use CodePoints to reject invalid UTF-8. The ids are
// exact resource names, so the leading blank in " chinese" belongs to the file name.
const char* const kLanguageIds[] = {"english", "turkish",  "french", "german",
                                    "spanish", " chinese", "korean"};

// Keys the code looks up by name; scene texts add their own.
const char* const kCodeKeys[] = {
    "character",        "weapon",           "locked",           "talent_maxHp",
    "talent_bonusGold", "talent_speed",     "talent_size",      "talent_knockback",
    "talent_range",     "talent_cooldown",  "talent_dot",       "talent_damage",
    "talent_bounce",    "talent_explosion", "talent_multicast", "levelX",
};

engine::Resources Assets() { return engine::Resources(engine::Resources::FindAssetsDir("")); }

// Counts matches that do not overlap, as each search resumes behind the last match: "{0} of {0}"
// matches at 0 and 7, giving 2. The searched text must not be empty, or the search would never
// advance.
size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

// Code points of valid UTF-8, or -1 when it is not valid.
long CodePoints(const std::string& s) {
  long n = 0;
  for (size_t i = 0; i < s.size(); ++n) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    // The high bits of the lead byte give the sequence length: 0xE8 >> 4 is 14, so three bytes. A
    // continuation byte in lead position matches no case and gives 0.
    const size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    // The length is checked before the following bytes are read, so a sequence cut off at the end
    // gives -1 instead of a read past the string.
    if (len == 0 || i + len > s.size()) return -1;
    for (size_t k = 1; k < len; ++k) {
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return -1;
    }
    i += len;
  }
  return n;
}

// A failure is recorded but does not stop the test: the caller gets an empty or partial table, and
// its key comparison then fails too.
LanguageTable Load(const std::string& id) {
  LanguageTable table;
  LanguageFileError error;
  const auto text = Assets().LoadText("Languages/" + id);
  EXPECT_TRUE(text.has_value()) << "no resource for \"" << id << "\"";
  if (text) {
    EXPECT_TRUE(ReadLanguageTable(*text, "Languages/" + id, table, error)) << error.message;
  }
  return table;
}

}  // namespace

TEST(LanguageAssets, EveryLanguageHasTheEnglishKeysAndPlaceholders) {
  const LanguageTable english = Load("english");
  // Asserted, because at() below would throw on a missing key.
  for (const char* key : kCodeKeys) ASSERT_EQ(english.count(key), 1u) << key;
  for (const char* key : {"talent_maxHp", "talent_bonusGold", "levelX"}) {
    EXPECT_EQ(Count(english.at(key), "{0}"), 1u) << key;
  }
  for (const char* id : kLanguageIds) {
    SCOPED_TRACE(std::string("\"") + id + "\"");
    const LanguageTable table = Load(id);
    std::set<std::string> keys, englishKeys;
    for (const auto& [k, v] : table) keys.insert(k);
    for (const auto& [k, v] : english) englishKeys.insert(k);
    // Comparing whole sets reports missing and surplus keys alike.
    EXPECT_EQ(keys, englishKeys);
    for (const auto& [key, value] : table) {
      SCOPED_TRACE(key);
      EXPECT_FALSE(value.empty());
      EXPECT_GT(CodePoints(value), 0) << "not valid UTF-8";
      EXPECT_NE(value.front(), ' ');
      EXPECT_NE(value.back(), ' ');
      if (english.count(key)) {
        EXPECT_EQ(Count(value, "{0}"), Count(english.at(key), "{0}"));
        // "{0} {1}" has one "{0}" but two "{", so it passes the check above and fails here.
        EXPECT_EQ(Count(value, "{"), Count(english.at(key), "{"));  // no other placeholder slipped in
      }
    }
  }
}

TEST(BotNameAssets, ALongVariedListOfPlayerStyleNames) {
  const auto text = Assets().LoadText("BotNames/names4");
  ASSERT_TRUE(text.has_value());
  ASSERT_EQ(text->find('\r'), std::string::npos);
  std::vector<std::string> names;
  size_t pos = 0;
  while (pos < text->size()) {
    // Without a further line feed find gives npos, the largest size_t, and min turns it into the
    // text's end. A final line feed adds no empty name, since pos then equals the size.
    const size_t end = std::min(text->find('\n', pos), text->size());
    names.push_back(text->substr(pos, end - pos));
    pos = end + 1;
  }
  EXPECT_GE(names.size(), 400u);
  std::set<std::string> unique(names.begin(), names.end());
  EXPECT_EQ(unique.size(), names.size()) << "repeated names";
  int longNames = 0, nonAscii = 0, withDigits = 0;
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const long length = CodePoints(name);
    ASSERT_GT(length, 0) << "empty or not UTF-8";
    EXPECT_NE(name.front(), ' ');
    EXPECT_NE(name.back(), ' ');
    if (length > 12) ++longNames;
    // Bytes outnumber code points exactly when a character takes more than one byte.
    if (static_cast<size_t>(length) != name.size()) ++nonAscii;
    if (name.find_first_of("0123456789") != std::string::npos) ++withDigits;
  }
  EXPECT_GE(longNames, 10);
  EXPECT_GE(nonAscii, 10);
  EXPECT_GE(withDigits, 100);
}
