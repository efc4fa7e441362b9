#pragma once
// PlayerData: the player record (account, currencies, owned and equipped items, name, rating-prompt
// bookkeeping, play time). The one live instance belongs to SaveLoadManager; every part changes it
// in place and then asks for a save. Fields are declared in the order of the stored JSON keys.
//
// Counts use saturating arithmetic: a sum that would leave the 32-bit range stops at its end, so a
// doctored save with huge values can never overflow.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "front_end/records/record_read_result.h"
#include "front_end/records/save_result.h"

namespace engine {
class Random;
}

class PlayerData {
 public:
  int32_t rating = 0;                      // current rating, never below 0; shown as rating + 1000
  float installVersion = 0.0f;             // application version that created the record
  std::vector<int32_t> ownedCharacterIds;  // character ids owned, in order of acquisition
  std::vector<int32_t> ownedWeaponIds;     // weapon ids owned, in order of acquisition
  int32_t equippedCharacterId = 0;
  int32_t equippedWeaponId = 0;
  int32_t goldOwned = 0;
  int32_t gemsOwned = 0;
  int32_t accountXp = 0;     // experience toward the next account level
  int32_t accountLevel = 0;  // counted from 0; shown as accountLevel + 1
  int32_t highestRating = 0;
  int32_t lastSendHighestRating = 0;  // the highestRating the leaderboard last confirmed
  std::string name;
  bool nameSet = false;
  int32_t ratePressCount = 0;
  float timeElapsed = 0.0f;  // seconds spent in matches

  // A first-run record: characters 0 and 1, weapon 0, name "Player" and a number from 100000 up to
  // but excluding 999999 (one draw from `random`).
  static PlayerData NewRecord(float installVersion, engine::Random& random);

  // Adds account experience; does nothing for amount <= 0. A grant may raise several levels; the
  // rest of each completed level carries into the next.
  void GainXp(int32_t amount);
  // rating = max(0, rating + amount); a new best rating is remembered; then ReportLeaderboardScore.
  void UpdateRating(int32_t amount);
  void GainGold(int32_t amount);
  void GainGem(int32_t amount);
  // Stores this record under "playerData" (through the live SaveLoadManager); kNoStore without one.
  SaveResult Save() const;
  // Reports highestRating + 1000 to the rating leaderboard when signed in and it has not been
  // confirmed yet. The confirmation, a frame or more later, raises the live record's
  // lastSendHighestRating to the rating that was reported and saves it; a refusal changes nothing,
  // so the next call tries again.
  void ReportLeaderboardScore() const;

  // The stored text: compact JSON with the keys in declaration order.
  std::string ToJson() const;
  // Reads a stored text into `out`, which should be a default (all-zero) record: absent keys leave
  // their fields at zero, values of the wrong type or range are refused (the field stays at zero).
  // Id lists that are absent, empty or refused get the lists of a new record, since no player can
  // be without a character or a weapon.
  static RecordReadResult FromJson(std::string_view text, PlayerData& out);

  friend bool operator==(const PlayerData&, const PlayerData&) = default;
};
