#include "front_end/records/character_data.h"

#include <algorithm>

#include "front_end/records/player_data.h"
#include "front_end/records/save_load_manager.h"

bool CharacterData::IsOwned(const PlayerData& record) const {
  return std::find(record.ownedCharacterIds.begin(), record.ownedCharacterIds.end(), id) !=
         record.ownedCharacterIds.end();
}

bool CharacterData::IsOwned() const {
  const SaveLoadManager* manager = SaveLoadManager::instance.Get();
  return manager && IsOwned(manager->playerData);
}
