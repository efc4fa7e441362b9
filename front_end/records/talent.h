#pragma once
// Talent: what a character can get better at. Values 0 to 10 are the counted talents (a character
// keeps one count per talent, indexed by the value); the three values after them are markers.
//
// The enumeration lives at namespace scope so that the catalogue records can use it without the
// character code; CharacterManager nests it as `using Talent = ::Talent;` (and may add
// `using enum Talent;`), so CharacterManager::Talent::FIREBALL_SPEED names the same value.
//
// Data files spell a talent by its enumerator name, exactly as written below ("FIREBALL_SPEED",
// "NONE", "numberOfTypes"), case and all.

#include <cstdint>
#include <optional>
#include <string_view>

enum class Talent : int32_t {
  MOVEMENT_SPEED = 0,      // offered while its count is at most 2
  FIREBALL_SIZE = 1,       // offered while its count is at most 2
  FIREBALL_KNOCKBACK = 2,  // offered while its count is at most 2
  FIREBALL_RANGE = 3,      // always offered
  FIREBALL_CD = 4,         // offered while its count is at most 4
  FIREBALL_DOT = 5,        // always offered
  FIREBALL_DAMAGE = 6,     // always offered
  FIREBALL_BOUNCE = 7,     // offered from the pick of level 4 on
  FIREBALL_EXPLOSION = 8,  // offered from the pick of level 3 on, while its count is 0
  FIREBALL_MULTICAST = 9,  // offered from the pick of level 3 on, while its count is 0
  FIREBALL_SPEED = 10,     // never offered: only a weapon grants it
  numberOfTypes = 11,      // the number of counted talents
  RESTORE_HP = 12,         // no count; nothing grants it
  NONE = 13,               // an empty weapon talent slot
};

// The number of counted talents, as an array length.
inline constexpr int32_t kCountedTalentCount = static_cast<int32_t>(Talent::numberOfTypes);

// True for the counted talents, 0 to 10: the ones a count exists for.
constexpr bool IsCountedTalent(Talent talent) {
  return static_cast<int32_t>(talent) >= 0 && talent < Talent::numberOfTypes;
}

// The enumerator's name ("FIREBALL_SPEED"); an empty view for a value outside 0 to 13.
std::string_view TalentName(Talent talent);
// The talent with exactly this name; none for any other text.
std::optional<Talent> TalentFromName(std::string_view name);
