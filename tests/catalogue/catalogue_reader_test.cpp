// Reading the catalogue files: what a good file gives, and the message each kind of authoring fault
// stops the load with.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/platform/resources.h"
#include "front_end/records/catalogue.h"
#include "front_end/records/player_data.h"
#include "tests/platform/temp_dir.h"

namespace {

using Json = nlohmann::json;
using ::testing::StartsWith;

// Each name serves both as the path below the assets folder and as the file name expected in error
// messages.
constexpr const char* kCharacters = "Catalogue/characters.json";
constexpr const char* kWeapons = "Catalogue/weapons.json";

// The three template names get different endings, so a reader that swapped two fields would be
// caught: "Horned" gives Horned.Bot, Horned.Player and Horned.Model.
Json Character(int id, int level, int gold, int gems, const std::string& look) {
  return Json{{"id", id},
              {"name", look},
              {"requiredLevel", level},
              {"goldPrice", gold},
              {"gemPrice", gems},
              {"enemyPrefab", look + ".Bot"},
              {"playerPrefab", look + ".Player"},
              {"modelPrefab", look + ".Model"}};
}

// Talents are passed as text, just as the file spells them, so that a case can also hold a name
// the reader must refuse.
Json Weapon(int id, int level, int gold, int gems, const char* talent1, const char* talent2, int goldBonus,
            int hpBonus, const std::string& look) {
  return Json{{"id", id},
              {"name", look},
              {"requiredLevel", level},
              {"goldPrice", gold},
              {"gemPrice", gems},
              {"talent1", talent1},
              {"talent2", talent2},
              {"bonusGoldPercentage", goldBonus},
              {"maxHpPercentage", hpBonus},
              {"prefab", "Weapon." + look}};
}

// A small good catalogue: the starters and one item to buy of each kind.
Json GoodCharacters() {
  // Ids 0 and 1 are the free starters, with no price and no level. The item for sale has id 5 at
  // index 2, so a message that confuses index and id shows up.
  return Json{
      {"characters",
       {Character(0, 0, 0, 0, "Red"), Character(1, 0, 0, 0, "Grey"), Character(5, 2, 900, 300, "Horned")}}};
}

// Only id 0 is a starter here. Levels and prices are deliberately not in rising order, so a reader
// that sorted by them would change the order of the entries.
Json GoodWeapons() {
  return Json{{"weapons",
               {Weapon(0, 0, 0, 0, "NONE", "NONE", 0, 0, "Stick"),
                Weapon(4, 3, 2000, 700, "NONE", "FIREBALL_DOT", 25, 0, "Tome"),
                Weapon(9, 1, 500, 250, "FIREBALL_SPEED", "FIREBALL_RANGE", 0, 0, "Wand")}}};
}

// Follows good files through the reader, the ownership checks and the catalogue's lookups by id.
TEST(CatalogueReaderTest, GoodFilesGiveEveryFieldInDisplayOrder) {
  const std::vector<CharacterData> characters =
      Catalogue::ReadCharacters(GoodCharacters().dump(), kCharacters);
  // Stops the test here if the count is wrong, since the lines below index into the list.
  ASSERT_EQ(characters.size(), 3u);
  const CharacterData& horned = characters[2];
  EXPECT_EQ(horned.id, 5);
  EXPECT_EQ(horned.name, "Horned");
  EXPECT_EQ(horned.requiredLevel, 2);
  EXPECT_EQ(horned.goldPrice, 900);
  EXPECT_EQ(horned.gemPrice, 300);
  EXPECT_EQ(horned.enemyPrefabName, "Horned.Bot");
  EXPECT_EQ(horned.playerPrefabName, "Horned.Player");
  EXPECT_EQ(horned.modelPrefabName, "Horned.Model");
  // Reading fills in only the template names; the templates themselves stay empty until
  // ResolveTemplates runs.
  EXPECT_TRUE(horned.enemyPrefab.IsEmpty());

  // This text is indented while the characters' text is compact, so both layouts are read.
  const std::vector<WeaponData> weapons = Catalogue::ReadWeapons(GoodWeapons().dump(2), kWeapons);
  ASSERT_EQ(weapons.size(), 3u);
  EXPECT_EQ(weapons[1].id, 4);  // file order, not id order
  EXPECT_EQ(weapons[1].talent1, Talent::NONE);
  EXPECT_EQ(weapons[1].talent2, Talent::FIREBALL_DOT);
  EXPECT_EQ(weapons[1].bonusGoldPercentage, 25);
  EXPECT_EQ(weapons[1].maxHpPercentage, 0);
  EXPECT_EQ(weapons[1].requiredLevel, 3);
  EXPECT_EQ(weapons[1].goldPrice, 2000);
  EXPECT_EQ(weapons[1].gemPrice, 700);
  EXPECT_EQ(weapons[1].prefabName, "Weapon.Tome");
  EXPECT_EQ(weapons[2].talent1, Talent::FIREBALL_SPEED);
  EXPECT_EQ(weapons[2].talent2, Talent::FIREBALL_RANGE);

  // The record owns one bought item of each kind, and IsOwned looks only at the ids listed in it:
  // even starter 0 counts as not owned here.
  PlayerData record;
  record.ownedCharacterIds = {5};
  record.ownedWeaponIds = {9};
  EXPECT_TRUE(horned.IsOwned(record));
  EXPECT_FALSE(characters[0].IsOwned(record));
  EXPECT_TRUE(weapons[2].IsOwned(record));
  EXPECT_FALSE(weapons[1].IsOwned(record));
  EXPECT_FALSE(horned.IsOwned());  // no live record without a SaveLoadManager

  const Catalogue catalogue(characters, weapons);
  // The result is a position in the list, not an id: id 5 stands at index 2.
  EXPECT_EQ(catalogue.CharacterIndex(5), 2);
  // Comparing addresses shows that the result points into the catalogue's own list and is not a
  // copy.
  EXPECT_EQ(catalogue.FindWeapon(9), &catalogue.Weapons()[2]);
  EXPECT_EQ(catalogue.FindCharacter(2), nullptr);  // a stale id from a doctored save
  // An unknown id gives -1 as an index, where the Find methods give null.
  EXPECT_EQ(catalogue.WeaponIndex(-3), -1);
}

// One authoring fault: a change to a good file (or a whole text) and the message it must give.
struct FaultCase {
  // Shown through SCOPED_TRACE, so that a failure inside the shared loop tells which case it came
  // from.
  const char* label;
  bool weapons;                       // which file
  std::function<void(Json&)> change;  // applied to the good file; unset when `text` is given
  std::string text;                   // the whole file, for faults JSON values can't show
  // What the error's Entry() must return, such as "weapons[2] (id 9).requiredLevel"; empty when
  // the fault concerns the file as a whole.
  std::string entry;
  // The part of the message after the file name and the entry.
  std::string problem;
  bool problemIsPrefix = false;  // the JSON library words its own parse errors
};

// Replaces the value of a key, or adds the key if the entry lacks it, which is how a misspelt key
// gets in.
void Set(Json& file, const char* list, size_t index, const char* key, Json value) {
  file[list][index][key] = std::move(value);
}

// Runs from broken text through the top level, single entries and values to duplicate ids, talents
// and starters. An entry is named with its id once that is known: a missing price gives
// "characters[2] (id 5)", while a missing or faulty id leaves just "characters[2]". The parse
// error at column 17 lies one past the 16 characters of the unfinished text. The value -3000000000
// is refused for its range, not its sign, so the range is judged first.
const FaultCase kFaults[] = {
    {"not JSON",
     false,
     {},
     "{\"characters\": [",
     "",
     "not valid JSON: parse error at line 1, column 17",
     true},
    {"not JSON, trailing comma",
     true,
     {},
     "{\"weapons\": [],}",
     "",
     "not valid JSON: parse error at line 1",
     true},
    {"a number beyond a double",
     true,
     {},
     "{\"weapons\": [{\"id\": 1e999}]}",
     "",
     "not valid JSON: number overflow parsing '1e999'",
     true},
    {"top level an array",
     false,
     {},
     "[]",
     "",
     "the file must hold one object {\"characters\": [...]}, not []"},
    {"no list",
     true,
     {},
     "{}",
     "",
     "the file must hold one object {\"weapons\": [...]}; \"weapons\" is missing"},
    {"list not an array", false, {}, "{\"characters\": {}}", "", "\"characters\" must be an array, not {}"},
    {"unknown top-level key", false, [](Json& f) { f["version"] = 2; }, "", "",
     "unknown key \"version\"; the file must hold one object {\"characters\": [...]}"},
    {"entry not an object", false, [](Json& f) { f["characters"][1] = 3; }, "", "characters[1]",
     "expected an object, not 3"},
    {"missing id", false, [](Json& f) { f["characters"][2].erase("id"); }, "", "characters[2]",
     "missing \"id\""},
    {"missing price", false, [](Json& f) { f["characters"][2].erase("goldPrice"); }, "",
     "characters[2] (id 5)", "missing \"goldPrice\""},
    {"missing template", true, [](Json& f) { f["weapons"][1].erase("prefab"); }, "", "weapons[1] (id 4)",
     "missing \"prefab\""},
    {"price as text", false, [](Json& f) { Set(f, "characters", 2, "goldPrice", "900"); }, "",
     "characters[2] (id 5).goldPrice", "expected a whole number, not \"900\""},
    {"level with a fraction", true, [](Json& f) { Set(f, "weapons", 2, "requiredLevel", 1.5); }, "",
     "weapons[2] (id 9).requiredLevel", "expected a whole number, not 1.5"},
    {"id as a boolean", false, [](Json& f) { Set(f, "characters", 0, "id", true); }, "", "characters[0].id",
     "expected a whole number, not true"},
    {"price beyond 32 bits", false, [](Json& f) { Set(f, "characters", 2, "gemPrice", 3000000000u); }, "",
     "characters[2] (id 5).gemPrice", "value 3000000000 is beyond the 32-bit range"},
    {"negative beyond 32 bits", true, [](Json& f) { Set(f, "weapons", 1, "goldPrice", -3000000000LL); }, "",
     "weapons[1] (id 4).goldPrice", "value -3000000000 is beyond the 32-bit range"},
    {"negative price", false, [](Json& f) { Set(f, "characters", 2, "gemPrice", -1); }, "",
     "characters[2] (id 5).gemPrice", "value -1: ids, prices, levels and percentages can't be negative"},
    {"negative level", true, [](Json& f) { Set(f, "weapons", 2, "requiredLevel", -2); }, "",
     "weapons[2] (id 9).requiredLevel", "value -2: ids, prices, levels and percentages can't be negative"},
    {"negative percentage", true, [](Json& f) { Set(f, "weapons", 1, "maxHpPercentage", -50); }, "",
     "weapons[1] (id 4).maxHpPercentage",
     "value -50: ids, prices, levels and percentages can't be negative"},
    {"negative id", false, [](Json& f) { Set(f, "characters", 2, "id", -5); }, "", "characters[2].id",
     "value -5: ids, prices, levels and percentages can't be negative"},
    {"duplicate id", false, [](Json& f) { Set(f, "characters", 2, "id", 1); }, "", "characters[2] (id 1)",
     "the id is used before, by characters[1]"},
    {"duplicate weapon id", true, [](Json& f) { Set(f, "weapons", 2, "id", 4); }, "", "weapons[2] (id 4)",
     "the id is used before, by weapons[1]"},
    {"misspelt key", false,
     [](Json& f) {
       // With the right key gone, the entry both lacks "goldPrice" and holds an unknown key. The
       // expected message names the unknown one, which points the author straight at the typing
       // error.
       f["characters"][2].erase("goldPrice");
       Set(f, "characters", 2, "goldprice", 900);
     },
     "", "characters[2] (id 5)", "unknown member \"goldprice\""},
    {"key given twice",
     false,
     {},
     R"({"characters": [{"id": 0}, {"id": 1, "goldPrice": 0, "goldPrice": 5}]})",
     "characters[1]",
     "the key \"goldPrice\" is given twice"},
    {"top-level key given twice",
     true,
     {},
     R"({"weapons": [], "weapons": []})",
     "",
     "the key \"weapons\" is given twice"},
    {"empty name", false, [](Json& f) { Set(f, "characters", 1, "name", ""); }, "", "characters[1] (id 1).name",
     "expected a non-empty text"},
    {"template name not a text", false,
     [](Json& f) { Set(f, "characters", 2, "modelPrefab", Json::array()); }, "", "characters[2] (id 5).modelPrefab",
     "expected a text, not []"},
    {"unknown talent", true, [](Json& f) { Set(f, "weapons", 2, "talent1", "FIREBALL_SPEEED"); }, "",
     "weapons[2] (id 9)", "\"talent1\" is \"FIREBALL_SPEEED\", not a talent name"},
    {"talent in the wrong case", true, [](Json& f) { Set(f, "weapons", 2, "talent2", "fireball_range"); }, "",
     "weapons[2] (id 9)",
     "\"talent2\" is \"fireball_range\", not a talent name (names are case-sensitive: FIREBALL_RANGE)"},
    {"talent as a number", true, [](Json& f) { Set(f, "weapons", 2, "talent1", 10); }, "",
     "weapons[2] (id 9)", "\"talent1\" must be a talent name such as \"FIREBALL_SPEED\" or \"NONE\", not 10"},
    {"RESTORE_HP as a weapon talent", true, [](Json& f) { Set(f, "weapons", 1, "talent2", "RESTORE_HP"); },
     "", "weapons[1] (id 4)",
     "\"talent2\" is \"RESTORE_HP\", which no weapon can grant (a counted talent or \"NONE\")"},
    {"numberOfTypes as a weapon talent", true,
     [](Json& f) { Set(f, "weapons", 0, "talent1", "numberOfTypes"); }, "", "weapons[0] (id 0)",
     "\"talent1\" is \"numberOfTypes\", which no weapon can grant (a counted talent or \"NONE\")"},
    {"missing starter character", false, [](Json& f) { Set(f, "characters", 1, "id", 6); }, "", "",
     "the free starter character with id 1 is missing; every new player owns it"},
    {"no characters at all", false, [](Json& f) { f["characters"] = Json::array(); }, "", "",
     "the free starter character with id 0 is missing; every new player owns it"},
    {"missing starter weapon", true, [](Json& f) { f["weapons"].erase(0); }, "", "",
     "the free starter weapon with id 0 is missing; every new player owns it"},
    {"starter with a price", false, [](Json& f) { Set(f, "characters", 1, "gemPrice", 10); }, "",
     "characters[1] (id 1)",
     "a free starter character (every new player owns it) needs goldPrice 0, gemPrice 0 and requiredLevel 0"},
    {"starter behind a level", true, [](Json& f) { Set(f, "weapons", 0, "requiredLevel", 1); }, "",
     "weapons[0] (id 0)",
     "a free starter weapon (every new player owns it) needs goldPrice 0, gemPrice 0 and requiredLevel 0"},
};

// Runs each case through the reader for its file and compares the error's file, entry and full
// message.
TEST(CatalogueReaderTest, EachFaultStopsTheLoadNamingFileAndEntry) {
  for (const FaultCase& fault : kFaults) {
    SCOPED_TRACE(fault.label);
    const char* file = fault.weapons ? kWeapons : kCharacters;
    std::string text = fault.text;
    // An unset function tests as false, and then the case's own text is used as it stands.
    if (fault.change) {
      // A fresh good file is made for each case, so one change can't leak into the next.
      Json json = fault.weapons ? GoodWeapons() : GoodCharacters();
      fault.change(json);
      text = json.dump(2);
    }
    try {
      if (fault.weapons) {
        Catalogue::ReadWeapons(text, file);
      } else {
        Catalogue::ReadCharacters(text, file);
      }
      // Reached only when nothing was thrown. ADD_FAILURE records this and lets the loop go on to
      // the other cases, where FAIL would leave the test.
      ADD_FAILURE() << "read without an error";
    } catch (const engine::AuthoringError& e) {
      EXPECT_EQ(e.File(), file);
      EXPECT_EQ(e.Entry(), fault.entry);
      // Gives, for example, "Catalogue/characters.json: characters[2] (id 5): missing
      // "goldPrice"". With no entry, the problem follows the file name directly.
      const std::string expected =
          std::string(file) + ": " + (fault.entry.empty() ? "" : fault.entry + ": ") + fault.problem;
      // Only the start is compared when the rest of the message is worded by the JSON library.
      if (fault.problemIsPrefix) {
        EXPECT_THAT(e.what(), StartsWith(expected));
      } else {
        EXPECT_EQ(e.what(), expected);
      }
    }
  }
}

TEST(CatalogueReaderTest, LoadReadsBothFilesAndNamesAMissingOne) {
  test::TempDir assets;
  // An output stream does not create folders, so the writes below would fail without this.
  std::filesystem::create_directories(assets.File("Catalogue"));
  // Opening the file this way empties it first, so a second write to the same name replaces the
  // whole text.
  auto write = [&assets](const char* file, const std::string& text) {
    std::ofstream(assets.File(file), std::ios::binary) << text;
  };
  // Made once, before any file exists; the loads below must see the files as they are at the time
  // of each call.
  const engine::Resources resources(assets.Path());
  // With a good characters file in place, the missing weapons file is the only thing left to stop
  // the load.
  write(kCharacters, GoodCharacters().dump());
  try {
    Catalogue::Load(resources);
    ADD_FAILURE() << "loaded without a weapons file";
  } catch (const engine::AuthoringError& e) {
    EXPECT_EQ(e.File(), kWeapons);
    // The message includes the folder that was searched, so a wrong assets path can be told from a
    // forgotten file.
    EXPECT_EQ(e.what(), std::string(kWeapons) + ": missing from the assets folder \"" + assets.Path() + "\"");
  }

  write(kWeapons, GoodWeapons().dump());
  const Catalogue catalogue = Catalogue::Load(resources);
  EXPECT_EQ(catalogue.Characters().size(), 3u);
  EXPECT_EQ(catalogue.Weapons().size(), 3u);

  // A fault in the first file is reported before the second is read.
  write(kCharacters, "{\"characters\": [{\"id\": 0}]}");
  // EXPECT_THROW checks only the type, so the inner handler looks at the file name first and then
  // throws the same error on for the macro to see.
  EXPECT_THROW(
      {
        try {
          Catalogue::Load(resources);
        } catch (const engine::AuthoringError& e) {
          EXPECT_EQ(e.File(), kCharacters);
          throw;
        }
      },
      engine::AuthoringError);
}

// Resolves once with one template missing and once with all of them, on the same catalogue.
TEST(CatalogueReaderTest, TemplatesResolveIntoTheirOwnFieldsOrNameTheMissingOne) {
  Catalogue catalogue(Catalogue::ReadCharacters(GoodCharacters().dump(), kCharacters),
                      Catalogue::ReadWeapons(GoodWeapons().dump(), kWeapons));
  // The std::less<> comparator lets find take the lookup's string_view without building a string
  // first.
  std::map<std::string, engine::ObjectTemplate, std::less<>> built;
  for (const CharacterData& c : catalogue.Characters()) {
    for (const std::string& name : {c.enemyPrefabName, c.playerPrefabName, c.modelPrefabName}) {
      // The build function does nothing, because only the template's name is compared below.
      built.emplace(name, engine::ObjectTemplate(name, [](engine::GameObject&) {}));
    }
  }
  for (const WeaponData& w : catalogue.Weapons()) {
    // Leaves out "Weapon.Tome", the template of weapon 4, so the first resolve has one name it
    // can't find.
    if (w.id != 4)
      built.emplace(w.prefabName, engine::ObjectTemplate(w.prefabName, [](engine::GameObject&) {}));
  }
  // Holds the map by reference, so a template added later is found through the same lookup.
  const Catalogue::TemplateLookup lookup = [&built](std::string_view name) {
    const auto it = built.find(name);
    // An empty template is how the lookup reports an unknown name; ResolveTemplates turns that
    // into the error.
    return it == built.end() ? engine::ObjectTemplate() : it->second;
  };

  try {
    catalogue.ResolveTemplates(lookup);
    ADD_FAILURE() << "resolved a template nobody builds";
  } catch (const engine::AuthoringError& e) {
    EXPECT_EQ(e.what(), std::string(kWeapons) +
                            ": weapons[1] (id 4): \"prefab\" names the template \"Weapon.Tome\", which the "
                            "content does not build");
  }
  // The failure came at weapons[1]. The characters and weapons[0] keep the templates they were
  // given before it, so a failed resolve is not rolled back.
  const CharacterData& horned = catalogue.Characters()[2];
  EXPECT_EQ(horned.enemyPrefab.Name(), "Horned.Bot");
  EXPECT_EQ(horned.playerPrefab.Name(), "Horned.Player");
  EXPECT_EQ(horned.modelPrefab.Name(), "Horned.Model");
  EXPECT_EQ(catalogue.Weapons()[0].prefab.Name(), "Weapon.Stick");

  built.emplace("Weapon.Tome", engine::ObjectTemplate("Weapon.Tome", [](engine::GameObject&) {}));
  // A second run over the partly resolved catalogue must succeed and also reach weapon 9, which
  // stands after the entry that stopped the first run.
  catalogue.ResolveTemplates(lookup);
  EXPECT_EQ(catalogue.FindWeapon(4)->prefab.Name(), "Weapon.Tome");
  EXPECT_EQ(catalogue.FindWeapon(9)->prefab.Name(), "Weapon.Wand");
}

}  // namespace
