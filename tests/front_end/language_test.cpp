// The language file format and LanguageManager: splitting at the first comma, the three line
// endings, authoring errors, the English fallback, GetString's miss and the empty key.

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/front_end/front_end_fixture.h"

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Puts the pairs in a fixed order, so a comparison does not depend on how the table iterates.
// Expected lists must therefore be written in sorted order themselves, "Key" before "key".
Pairs Sorted(const LanguageTable& table) {
  Pairs out(table.begin(), table.end());
  std::sort(out.begin(), out.end());
  return out;
}

// A run whose assets folder is a small fixture of language files.
class Languages : public test::FrontEndRun {
 protected:
  // The folder and files are written before StartRun, which copies assetsDir into the platform's
  // configuration. The three files differ in their line endings on purpose: line feeds, line feeds
  // without a final one, and CR LF pairs.
  void SetUp() override {
    assetsDir = assets.Path();
    std::filesystem::create_directories(assets.File("Languages"));
    WriteLanguage("english", "character,Character\nweapon,Weapon\nlevelX,Level {0}\n");
    WriteLanguage("german", "character,Charakter\nweapon,Waffe\nlevelX,Stufe {0}");
    WriteLanguage(" chinese", "character,角色\r\nweapon,武器\r\nlevelX,等级 {0}\r\n");
    StartRun();
  }
  // Replaces a file of the same name. A running manager sees the new text only after another
  // InitializeLanguage.
  void WriteLanguage(const std::string& id, const std::string& text) {
    WriteFile(assets.File("Languages/" + id + ".txt"), text);
  }
  LanguageManager& Language() { return *LanguageManager::instance; }

  // Separate from dataDir, so language fixtures and the preference store do not share a folder.
  test::TempDir assets;
};

}  // namespace

TEST(LanguageFile, SplitsAtTheFirstCommaAndHonoursEveryLineEnding) {
  // In the mixed case the line feed, the lone carriage return and the CR LF pair each end one
  // line, so the text gives four pairs. Reading CR LF as two endings would put a blank line
  // between them, which is an authoring error.
  const struct {
    const char* name;
    std::string text;
    Pairs pairs;
  } cases[] = {
      {"one line without ending", "a,b", {{"a", "b"}}},
      {"line feed", "a,b\nc,d", {{"a", "b"}, {"c", "d"}}},
      {"carriage return", "a,b\rc,d", {{"a", "b"}, {"c", "d"}}},
      {"both", "a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}},
      {"mixed", "a,b\nc,d\re,f\r\ng,h", {{"a", "b"}, {"c", "d"}, {"e", "f"}, {"g", "h"}}},
      {"ending at the end adds no line", "a,b\n", {{"a", "b"}}},
      {"only the first comma splits", "k,one, two,three", {{"k", "one, two,three"}}},
      {"nothing trimmed", " k , v ", {{" k ", " v "}}},
      {"backslash n stays two characters", "k,first\\nsecond", {{"k", "first\\nsecond"}}},
      {"empty value", "k,", {{"k", ""}}},
      {"empty key", ",value of the empty key", {{"", "value of the empty key"}}},
      {"rich text and placeholders", "k,<color=\"red\">{0}</color>", {{"k", "<color=\"red\">{0}</color>"}}},
      {"keys are case-sensitive", "Key,1\nkey,2", {{"Key", "1"}, {"key", "2"}}},
      {"empty text", "", {}},
  };
  for (const auto& c : cases) {
    LanguageTable table;
    LanguageFileError error;
    EXPECT_TRUE(ReadLanguageTable(c.text, "Languages/test", table, error)) << c.name << ": " << error.message;
    EXPECT_EQ(Sorted(table), c.pairs) << c.name;
  }
}

TEST(LanguageFile, AuthoringErrorsStopAtTheirLineAndKeepThePairsAbove) {
  const struct {
    const char* name;
    std::string text;
    int line;
    Pairs kept;
  } cases[] = {
      {"no comma", "a,1\nb,2\nno comma here\nc,3", 3, {{"a", "1"}, {"b", "2"}}},
      {"blank line", "a,1\n\nc,3", 2, {{"a", "1"}}},
      {"blank line between CR LF endings", "a,1\r\n\r\nc,3", 2, {{"a", "1"}}},
      {"LF then CR is two endings", "a,1\n\rc,3", 2, {{"a", "1"}}},
      {"repeated key", "a,1\nb,2\na,3\nc,4", 3, {{"a", "1"}, {"b", "2"}}},
      {"repeated empty key", ",x\n,y", 2, {{"", "x"}}},
      {"first line", "oops", 1, {}},
  };
  for (const auto& c : cases) {
    LanguageTable table;
    LanguageFileError error;
    EXPECT_FALSE(ReadLanguageTable(c.text, "Languages/test", table, error)) << c.name;
    EXPECT_EQ(error.line, c.line) << c.name;
    EXPECT_EQ(error.file, "Languages/test");
    EXPECT_NE(error.message.find("Languages/test, line " + std::to_string(c.line)), std::string::npos)
        << error.message;
    // The pair below the faulty line must be absent, which shows that reading stopped there.
    EXPECT_EQ(Sorted(table), c.kept) << c.name;
  }
  LanguageTable table;
  LanguageFileError error;
  ReadLanguageTable("a,1\nb,2\na,3", "Languages/test", table, error);
  // The message for a repetition also names the earlier line, so an author can find both places.
  EXPECT_NE(error.message.find("\"a\" is repeated (first on line 1)"), std::string::npos) << error.message;
}

// Falling back is not an error: the result is nullopt and nothing is logged, even for an empty id
// or one with a path in it. The cases share one manager, so "Weapon" right after the Chinese case
// shows that the fallback replaced the earlier table.
TEST_F(Languages, LoadsTheLanguageOrFallsBackToEnglishSilently) {
  const struct {
    const char* id;
    const char* resource;
    const char* weapon;
  } cases[] = {
      {"german", "Languages/german", "Waffe"},       {" chinese", "Languages/ chinese", "武器"},
      {"chinese", "Languages/english", "Weapon"},  // without the blank it is not ours
      {"klingon", "Languages/english", "Weapon"},    {"", "Languages/english", "Weapon"},
      {"../english", "Languages/english", "Weapon"}, {"english", "Languages/english", "Weapon"},
  };
  for (const auto& c : cases) {
    test::LogCapture log;
    EXPECT_EQ(Language().InitializeLanguage(c.id), std::nullopt) << c.id;
    EXPECT_EQ(Language().LoadedResource(), c.resource);
    EXPECT_EQ(Language().GetString("weapon"), c.weapon);
    EXPECT_EQ(Language().staticStrings.size(), 3u);  // replaced, never merged
    EXPECT_TRUE(log.Problems().empty()) << c.id;
  }
}

TEST_F(Languages, AnAuthoringErrorIsLoggedAndReturnedWithThePairsAbove) {
  // The third line repeats "character". The file exists, so the manager keeps its readable part
  // instead of turning to English.
  WriteLanguage("french", "character,Personnage\nweapon,Arme\ncharacter,Encore");
  test::LogCapture log;
  const auto error = Language().InitializeLanguage("french");
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->line, 3);
  EXPECT_EQ(Language().GetString("weapon"), "Arme");
  EXPECT_EQ(Language().GetString("character"), "Personnage");
  ASSERT_EQ(log.Problems().size(), 1u);
  EXPECT_NE(log.Problems()[0].find("Languages/french, line 3"), std::string::npos) << log.Problems()[0];
}

TEST_F(Languages, MissingEnglishIsAnAuthoringError) {
  std::filesystem::remove(assets.File("Languages/english.txt"));
  test::LogCapture log;
  const auto error = Language().InitializeLanguage("klingon");
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->line, 0);
  EXPECT_EQ(error->file, "Languages/english");
  EXPECT_TRUE(Language().staticStrings.empty());
  EXPECT_EQ(log.Problems().size(), 1u);
}

TEST_F(Languages, MissingKeyGivesLanguageErrorAndALogLine) {
  Language().InitializeLanguage("german");
  // Capturing starts after the load, so the count below covers the lookup alone.
  test::LogCapture log;
  EXPECT_EQ(Language().GetString("talent_speed"), "LANGUAGE_ERROR");
  ASSERT_EQ(log.Problems().size(), 1u);
  const std::string line = log.Problems()[0];
  // rfind limited to position 0 tests for a prefix: the message must begin with this text, and the
  // caller's place follows after the line break.
  EXPECT_EQ(line.rfind("\"talent_speed\": no such key in the language table of Languages/german\n", 0), 0u)
      << line;
  EXPECT_NE(line.find("language_test.cpp"), std::string::npos) << line;  // the caller

  // The empty key is an ordinary key: absent unless a line starts with a comma.
  EXPECT_EQ(Language().GetString(""), "LANGUAGE_ERROR");
  EXPECT_EQ(Language().GetString("Weapon"), "LANGUAGE_ERROR");  // compared exactly
  WriteLanguage("german", "weapon,Waffe\n,Feuerballtempo");
  Language().InitializeLanguage("german");
  // Drops the lines logged by the failed lookups above, so the last check concerns only the
  // successful one.
  log.Clear();
  EXPECT_EQ(Language().GetString(""), "Feuerballtempo");
  EXPECT_TRUE(log.Problems().empty());
}

TEST_F(Languages, TheFirstManagerStaysAndALaterOneRemovesItself) {
  const engine::Ref<LanguageManager> first = LanguageManager::instance;
  first->InitializeLanguage("german");
  engine::GameObject& other = world->CreateObject("Startup copy");
  other.AddComponent<LanguageManager>();
  world->RunFrame(1.0f / 60);
  EXPECT_TRUE(LanguageManager::instance.IsSame(first));
  EXPECT_EQ(other.GetComponent<LanguageManager>(), nullptr);
  EXPECT_EQ(LanguageManager::instance->GetString("weapon"), "Waffe");
}

// Only the exact text "{0}" is replaced, at each place it occurs. Signs in the pattern are
// literal, so "+{0}" with -12 gives "+-12", and "{1}" or an unclosed "{0" passes through
// unchanged.
TEST(LanguagePattern, FormatFillsEveryPlaceholder) {
  EXPECT_EQ(LanguageManager::Format("Level {0}", 4), "Level 4");
  EXPECT_EQ(LanguageManager::Format("{0}% +{0}", -12), "-12% +-12");
  EXPECT_EQ(LanguageManager::Format("no placeholder", 1), "no placeholder");
  EXPECT_EQ(LanguageManager::Format("{1} {0", 3), "{1} {0");
}
