#include "front_end/records/weapon_data.h"

#include <algorithm>

#include "front_end/records/player_data.h"
#include "front_end/records/save_load_manager.h"

bool WeaponData::IsOwned(const PlayerData& record) const {
  return std::find(record.ownedWeaponIds.begin(), record.ownedWeaponIds.end(), id) !=
         record.ownedWeaponIds.end();
}

bool WeaponData::IsOwned() const {
  const SaveLoadManager* manager = SaveLoadManager::instance.Get();
  return manager && IsOwned(manager->playerData);
}
