#include "front_end/records/player_data.h"

#include <algorithm>
#include <limits>

#include "engine/core/log.h"
#include "engine/core/number_text.h"
#include "engine/core/random.h"
#include "front_end/records/record_json.h"
#include "front_end/records/save_load_manager.h"
#include "services/game_service_system.h"

namespace {

constexpr int64_t kIntMin = std::numeric_limits<int32_t>::min();
constexpr int64_t kIntMax = std::numeric_limits<int32_t>::max();

int32_t Saturate(int64_t value) { return static_cast<int32_t>(std::clamp(value, kIntMin, kIntMax)); }

const std::vector<int32_t> kNewCharacterIds = {0, 1};
const std::vector<int32_t> kNewWeaponIds = {0};

}  // namespace

PlayerData PlayerData::NewRecord(float installVersion, engine::Random& random) {
  PlayerData record;
  record.rating = 0;
  record.installVersion = installVersion;
  record.ownedCharacterIds = kNewCharacterIds;
  record.ownedWeaponIds = kNewWeaponIds;
  record.name = "Player" + engine::IntToText(random.IntExclusive(100000, 999999));
  record.nameSet = false;
  return record;
}

void PlayerData::GainXp(int32_t amount) {
  if (amount <= 0) return;
  int64_t rest = amount;
  int64_t xp = accountXp;
  for (;;) {
    const int64_t required = SaveLoadManager::GetXpRequiredForNextLevel(accountLevel);
    xp += rest;
    if (xp < required || accountLevel == kIntMax) break;
    rest = xp - required;
    xp = 0;
    accountLevel += 1;
    if (rest <= 0) break;
  }
  accountXp = Saturate(xp);
}

void PlayerData::UpdateRating(int32_t amount) {
  rating = Saturate(std::max<int64_t>(0, int64_t{rating} + amount));
  if (rating > highestRating) highestRating = rating;
  ReportLeaderboardScore();
}

void PlayerData::GainGold(int32_t amount) { goldOwned = Saturate(int64_t{goldOwned} + amount); }

void PlayerData::GainGem(int32_t amount) { gemsOwned = Saturate(int64_t{gemsOwned} + amount); }

SaveResult PlayerData::Save() const {
  SaveLoadManager* manager = SaveLoadManager::instance.Get();
  if (!manager) {
    engine::log::Warn("save: no SaveLoadManager; the player record was not stored");
    return SaveResult::kNoStore;
  }
  return manager->StoreRecordText(SaveLoadManager::kPlayerDataKey, ToJson());
}

void PlayerData::ReportLeaderboardScore() const {
  SaveLoadManager* manager = SaveLoadManager::instance.Get();
  if (!manager) return;
  auto& services = manager->GetWorld().System<GameServiceSystem>().Services();
  if (!services.IsSignedIn() || lastSendHighestRating >= highestRating) return;
  const int32_t reported = manager->playerData.highestRating;
  const std::string& leaderboardId = manager->GetWorld().System<GameServiceSystem>().Settings().leaderboardId;
  services.ReportScore(leaderboardId, int64_t{reported} + 1000, [reported](bool success) {
    // The live record may have changed (or been replaced) since the report: read it again now. A
    // best reached after this report is not confirmed by it; it goes out with the next report.
    SaveLoadManager* live = SaveLoadManager::instance.Get();
    if (!success || !live) return;
    live->playerData.lastSendHighestRating = std::max(live->playerData.lastSendHighestRating, reported);
    live->SavePlayerData();
  });
}

std::string PlayerData::ToJson() const {
  return StoredJsonWriter()
      .Int("rating", rating)
      .Float("installVersion", installVersion)
      .IntList("ownedCharacterIds", ownedCharacterIds)
      .IntList("ownedWeaponIds", ownedWeaponIds)
      .Int("equippedCharacterId", equippedCharacterId)
      .Int("equippedWeaponId", equippedWeaponId)
      .Int("goldOwned", goldOwned)
      .Int("gemsOwned", gemsOwned)
      .Int("accountXp", accountXp)
      .Int("accountLevel", accountLevel)
      .Int("highestRating", highestRating)
      .Int("lastSendHighestRating", lastSendHighestRating)
      .Text("name", name)
      .Bool("nameSet", nameSet)
      .Int("ratePressCount", ratePressCount)
      .Float("timeElapsed", timeElapsed)
      .Finish();
}

RecordReadResult PlayerData::FromJson(std::string_view text, PlayerData& out) {
  StoredJson object;
  RecordReadResult result;
  if (!ParseStoredObject(text, object, result.problem)) {
    result.status = RecordReadStatus::kUnreadable;
    return result;
  }
  RecordFields fields(object);
  // Ids are authored values of any sign; everything else counts up from 0.
  fields.Int("rating", out.rating, true);
  fields.Float("installVersion", out.installVersion);
  const bool hasCharacters = fields.IntList("ownedCharacterIds", out.ownedCharacterIds);
  const bool hasWeapons = fields.IntList("ownedWeaponIds", out.ownedWeaponIds);
  fields.Int("equippedCharacterId", out.equippedCharacterId, false);
  fields.Int("equippedWeaponId", out.equippedWeaponId, false);
  fields.Int("goldOwned", out.goldOwned, true);
  fields.Int("gemsOwned", out.gemsOwned, true);
  fields.Int("accountXp", out.accountXp, true);
  fields.Int("accountLevel", out.accountLevel, true);
  fields.Int("highestRating", out.highestRating, true);
  fields.Int("lastSendHighestRating", out.lastSendHighestRating, true);
  fields.Text("name", out.name);
  fields.Bool("nameSet", out.nameSet);
  fields.Int("ratePressCount", out.ratePressCount, true);
  fields.Float("timeElapsed", out.timeElapsed);
  if (!hasCharacters || out.ownedCharacterIds.empty()) out.ownedCharacterIds = kNewCharacterIds;
  if (!hasWeapons || out.ownedWeaponIds.empty()) out.ownedWeaponIds = kNewWeaponIds;
  return ResultFromRefusedKeys(fields.Refused());
}
