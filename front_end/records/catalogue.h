#pragma once
// Catalogue: the characters and weapons a player can own, read from two authored files,
//
//   assets/Catalogue/characters.json   {"characters": [ {character}, ... ]}
//   assets/Catalogue/weapons.json      {"weapons": [ {weapon}, ... ]}
//
// in display order (assets/README.md lists the fields). The files are authored content, so every
// fault is fatal: reading throws engine::AuthoringError, whose message names the file and the entry
// ("Catalogue/weapons.json: weapons[3] (id 7): ..."). Faults found: text that is not JSON, a key
// given twice in one object, an unknown key, a missing or wrongly typed field, a whole number
// outside 32 bits, an empty name, a negative id, price, level or percentage, an id used twice, an
// unknown talent name, a weapon talent that is not a counted talent or NONE, and a missing or
// non-free starter (characters 0 and 1, weapon 0: every new player owns them).

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/authoring_error.h"
#include "engine/core/scene.h"
#include "front_end/records/character_data.h"
#include "front_end/records/weapon_data.h"

namespace engine {
class Resources;
}

class Catalogue {
 public:
  static constexpr const char* kCharactersFile = "Catalogue/characters.json";
  static constexpr const char* kWeaponsFile = "Catalogue/weapons.json";
  // What a new player record owns; each must be in the catalogue at no price and level 0.
  static constexpr std::array<int32_t, 2> kStarterCharacterIds = {0, 1};
  static constexpr std::array<int32_t, 1> kStarterWeaponIds = {0};

  // Finds a template by the name a record gives; an empty template when there is none.
  using TemplateLookup = std::function<engine::ObjectTemplate(std::string_view name)>;

  Catalogue() = default;
  // Records taken as given, unchecked (tests and tools make small ones); Load and the Read
  // operations are the checked way in.
  Catalogue(std::vector<CharacterData> characters, std::vector<WeaponData> weapons);

  // Reads both files from the packaged resources. Throws engine::AuthoringError for a missing file or any
  // fault listed above.
  static Catalogue Load(const engine::Resources& resources);
  // Read one file's text; `file` is the name the messages use. Throw engine::AuthoringError.
  static std::vector<CharacterData> ReadCharacters(std::string_view text, std::string_view file);
  static std::vector<WeaponData> ReadWeapons(std::string_view text, std::string_view file);

  // Fills every record's templates through `lookup`. Throws engine::AuthoringError naming the entry and the
  // template name when `lookup` gives an empty template; records before it stay filled.
  void ResolveTemplates(const TemplateLookup& lookup);

  // In display order.
  const std::vector<CharacterData>& Characters() const { return characters_; }
  const std::vector<WeaponData>& Weapons() const { return weapons_; }
  // The record with this id, or nullptr (a stored id may be stale or doctored).
  const CharacterData* FindCharacter(int32_t id) const;
  const WeaponData* FindWeapon(int32_t id) const;
  // Position in display order, or -1.
  int32_t CharacterIndex(int32_t id) const;
  int32_t WeaponIndex(int32_t id) const;

 private:
  std::vector<CharacterData> characters_;
  std::vector<WeaponData> weapons_;
};
