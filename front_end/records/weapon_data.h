#pragma once
// WeaponData: one weapon of the catalogue, as authored in assets/Catalogue/weapons.json. Its
// talents are granted to the wielder at each spawn and its percentages set the wielder's health and
// kill-gold bonuses; the menu shows them as the weapon's bonus lines.

#include <cstdint>
#include <string>

#include "engine/core/scene.h"
#include "front_end/records/talent.h"

class PlayerData;

class WeaponData {
 public:
  int32_t id = 0;             // stable, stored in the player record; >= 0
  int32_t requiredLevel = 0;  // account level (from 0) needed to buy it with gold; >= 0
  int32_t goldPrice = 0;      // >= 0
  int32_t gemPrice = 0;       // >= 0
  // Talents the wielder starts each match with: a counted talent (0 to 10) or NONE.
  Talent talent1 = Talent::NONE;
  Talent talent2 = Talent::NONE;
  int32_t bonusGoldPercentage = 0;  // added to the gold per kill, percent; >= 0
  int32_t maxHpPercentage = 0;      // added to the maximum health, percent; >= 0
  std::string name;                 // designer-facing name (gallery, logs)

  std::string prefabName;         // the weapon model template, mounted at a hand node
  engine::ObjectTemplate prefab;  // empty until Catalogue::ResolveTemplates fills it

  // True when the record's ownedWeaponIds holds `id`.
  bool IsOwned(const PlayerData& record) const;
  // The same for the live player record; false while no SaveLoadManager exists.
  bool IsOwned() const;
};
