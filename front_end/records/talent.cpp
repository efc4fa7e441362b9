#include "front_end/records/talent.h"

#include <array>

namespace {

// Indexed by value; the order is the enumeration's.
constexpr std::array<std::string_view, 14> kTalentNames = {
    "MOVEMENT_SPEED",     "FIREBALL_SIZE",
    "FIREBALL_KNOCKBACK", "FIREBALL_RANGE",
    "FIREBALL_CD",        "FIREBALL_DOT",
    "FIREBALL_DAMAGE",    "FIREBALL_BOUNCE",
    "FIREBALL_EXPLOSION", "FIREBALL_MULTICAST",
    "FIREBALL_SPEED",     "numberOfTypes",
    "RESTORE_HP",         "NONE",
};
static_assert(kTalentNames.size() == static_cast<size_t>(Talent::NONE) + 1);

}  // namespace

std::string_view TalentName(Talent talent) {
  const auto value = static_cast<int32_t>(talent);
  if (value < 0 || value >= static_cast<int32_t>(kTalentNames.size())) return {};
  return kTalentNames[static_cast<size_t>(value)];
}

std::optional<Talent> TalentFromName(std::string_view name) {
  for (size_t i = 0; i < kTalentNames.size(); ++i) {
    if (kTalentNames[i] == name) return static_cast<Talent>(i);
  }
  return std::nullopt;
}
