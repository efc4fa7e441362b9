// Fuzzes the catalogue reader: any text as the characters file and as the weapons file. A read
// either throws engine::AuthoringError naming the file, or gives records that keep every promise of the
// file format; those records written back as JSON read to the very same records.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "front_end/records/catalogue.h"
#include "front_end/records/talent.h"
#include "fuzz/fuzz_check.h"

using fuzz::Check;

namespace {

// One template serves both record types because it touches only the fields they share under the
// same names.
template <class Record>
void CheckCommon(const std::vector<Record>& records) {
  std::set<int32_t> ids;
  for (const Record& r : records) {
    Check(r.id >= 0 && r.requiredLevel >= 0 && r.goldPrice >= 0 && r.gemPrice >= 0, "a negative count");
    Check(!r.name.empty(), "an empty name");
    // insert reports false in `second` when the id is already in the set, so ids 4, 7, 4 abort at
    // the third record. The index lookups further down depend on this: with a repeated id, one
    // lookup could not give both positions.
    Check(ids.insert(r.id).second, "an id given twice");
  }
}

// Every inner pair starts with a string, so nlohmann::json builds an object here and not an array.
// The keys must match those the reader expects, or the written records would not read back the
// same.
nlohmann::json Common(const auto& r) {
  return {{"id", r.id},
          {"requiredLevel", r.requiredLevel},
          {"goldPrice", r.goldPrice},
          {"gemPrice", r.gemPrice},
          {"name", r.name}};
}

// A rejected text ends only this check by returning, so the same bytes still go on to the weapons
// reader.
void CheckCharacters(std::string_view text) {
  std::vector<CharacterData> read;
  try {
    read = Catalogue::ReadCharacters(text, Catalogue::kCharactersFile);
  } catch (const engine::AuthoringError& e) {
    fuzz::CheckNamesFile(e.what(), Catalogue::kCharactersFile);
    return;
  }
  CheckCommon(read);
  // Made an array explicitly because a default json value is null: a read with no records must be
  // written as an empty list.
  nlohmann::json list = nlohmann::json::array();
  for (const CharacterData& c : read) {
    nlohmann::json entry = Common(c);
    entry["enemyPrefab"] = c.enemyPrefabName;
    entry["playerPrefab"] = c.playerPrefabName;
    entry["modelPrefab"] = c.modelPrefabName;
    list.push_back(entry);
  }
  // This read stands outside the try block on purpose of the check: records that were accepted
  // once must be accepted again, so an AuthoringError here escapes and ends the run. dump also
  // throws on a string that is not valid UTF-8.
  const std::vector<CharacterData> again =
      Catalogue::ReadCharacters(nlohmann::json{{"characters", list}}.dump(), Catalogue::kCharactersFile);
  // Has to come before the loop, which indexes both lists with the same i.
  Check(again.size() == read.size(), "written characters read back a different count");
  for (size_t i = 0; i < read.size(); ++i) {
    const CharacterData& a = read[i];
    const CharacterData& b = again[i];
    Check(a.id == b.id && a.requiredLevel == b.requiredLevel && a.goldPrice == b.goldPrice &&
              a.gemPrice == b.gemPrice && a.name == b.name && a.enemyPrefabName == b.enemyPrefabName &&
              a.playerPrefabName == b.playerPrefabName && a.modelPrefabName == b.modelPrefabName,
          "a written character read back different");
  }
  // The lookup must give the record's position in the list that was passed in, not merely some
  // valid index. The weapons list stays empty as it plays no part here.
  const Catalogue catalogue(read, {});
  for (size_t i = 0; i < read.size(); ++i) {
    Check(catalogue.CharacterIndex(read[i].id) == static_cast<int32_t>(i),
          "a character is not found by its id");
  }
}

void CheckWeapons(std::string_view text) {
  std::vector<WeaponData> read;
  try {
    read = Catalogue::ReadWeapons(text, Catalogue::kWeaponsFile);
  } catch (const engine::AuthoringError& e) {
    fuzz::CheckNamesFile(e.what(), Catalogue::kWeaponsFile);
    return;
  }
  CheckCommon(read);
  nlohmann::json list = nlohmann::json::array();
  for (const WeaponData& w : read) {
    Check(w.bonusGoldPercentage >= 0 && w.maxHpPercentage >= 0, "a negative percentage");
    nlohmann::json entry = Common(w);
    // Talents are written by name, NONE included, so the round trip also shows that the name of
    // each talent read leads back to the same value.
    entry["talent1"] = std::string(TalentName(w.talent1));
    entry["talent2"] = std::string(TalentName(w.talent2));
    entry["bonusGoldPercentage"] = w.bonusGoldPercentage;
    entry["maxHpPercentage"] = w.maxHpPercentage;
    entry["prefab"] = w.prefabName;
    list.push_back(entry);
  }
  const std::vector<WeaponData> again =
      Catalogue::ReadWeapons(nlohmann::json{{"weapons", list}}.dump(), Catalogue::kWeaponsFile);
  Check(again.size() == read.size(), "written weapons read back a different count");
  for (size_t i = 0; i < read.size(); ++i) {
    const WeaponData& a = read[i];
    const WeaponData& b = again[i];
    // The prefab template is left out of the comparison, as it stays empty until templates are
    // resolved; only its name comes from the file.
    Check(a.id == b.id && a.requiredLevel == b.requiredLevel && a.goldPrice == b.goldPrice &&
              a.gemPrice == b.gemPrice && a.name == b.name && a.talent1 == b.talent1 &&
              a.talent2 == b.talent2 && a.bonusGoldPercentage == b.bonusGoldPercentage &&
              a.maxHpPercentage == b.maxHpPercentage && a.prefabName == b.prefabName,
          "a written weapon read back different");
  }
  const Catalogue catalogue({}, read);
  for (size_t i = 0; i < read.size(); ++i) {
    Check(catalogue.WeaponIndex(read[i].id) == static_cast<int32_t>(i), "a weapon is not found by its id");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  CheckCharacters(text);
  CheckWeapons(text);
  return 0;
}
