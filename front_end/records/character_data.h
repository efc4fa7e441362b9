#pragma once
// CharacterData: one playable character of the catalogue, as authored in
// assets/Catalogue/characters.json. The menu shows and sells it; the arena spawns bots and the
// player's body from its templates. Records are read once and then only read.

#include <cstdint>
#include <string>

#include "engine/core/scene.h"

class PlayerData;

class CharacterData {
 public:
  int32_t id = 0;             // stable, stored in the player record; >= 0
  int32_t requiredLevel = 0;  // account level (from 0) needed to buy it with gold; >= 0
  int32_t goldPrice = 0;      // >= 0
  int32_t gemPrice = 0;       // >= 0
  std::string name;           // designer-facing name (gallery, logs); the menu shows no names

  // Names of the object templates the content code builds for this character.
  std::string enemyPrefabName;   // the bot body
  std::string playerPrefabName;  // the player's body
  std::string modelPrefabName;   // the display model with its "Dummy Prop Right" node

  // The templates themselves; empty until Catalogue::ResolveTemplates fills them.
  engine::ObjectTemplate enemyPrefab;
  engine::ObjectTemplate playerPrefab;
  engine::ObjectTemplate modelPrefab;

  // True when the record's ownedCharacterIds holds `id`.
  bool IsOwned(const PlayerData& record) const;
  // The same for the live player record; false while no SaveLoadManager exists.
  bool IsOwned() const;
};
