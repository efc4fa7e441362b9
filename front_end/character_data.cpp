/*
 * Decides whether a character is owned by searching the record's id list from the front, in a
 * given record or the live one.
 */
#include "front_end/character_data.h"

#include <algorithm>

#include "front_end/player_data.h"
#include "front_end/save_load_manager.h"

bool CharacterData::IsOwned(const PlayerData& record) const {
  return std::find(record.ownedCharacterIds.begin(), record.ownedCharacterIds.end(), id) !=
         record.ownedCharacterIds.end();
}

bool CharacterData::IsOwned() const {
  const SaveLoadManager* manager = SaveLoadManager::instance.Get();
  return manager && IsOwned(manager->playerData);
}
