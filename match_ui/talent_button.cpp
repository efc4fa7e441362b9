#include "match_ui/talent_button.h"

#include <cstddef>
#include <optional>

#include "engine/ui/label.h"
#include "engine/ui/ui_image.h"
#include "front_end/records/language_manager.h"
#include "match/player_manager.h"

namespace {

struct Presentation {
  const char* key;             // language key of the name; none: the name is "ERROR"
  std::optional<size_t> icon;  // entry of `sprites`; none: the icon stays as it is
};

Presentation PresentationOf(Talent talent) {
  switch (talent) {
    case Talent::MOVEMENT_SPEED:
      return {"talent_speed", 5};
    case Talent::FIREBALL_SIZE:
      return {"talent_size", 4};
    case Talent::FIREBALL_KNOCKBACK:
      return {"talent_knockback", 2};
    case Talent::FIREBALL_RANGE:
      return {"talent_range", 3};
    case Talent::FIREBALL_CD:
      return {"talent_cooldown", 0};
    case Talent::FIREBALL_DOT:
      return {"talent_dot", 8};
    case Talent::FIREBALL_DAMAGE:
      return {"talent_damage", 1};
    case Talent::FIREBALL_BOUNCE:
      return {"talent_bounce", 7};
    case Talent::FIREBALL_EXPLOSION:
      return {"talent_explosion", 9};
    case Talent::FIREBALL_MULTICAST:
      return {"talent_multicast", 6};
    case Talent::FIREBALL_SPEED:
    case Talent::RESTORE_HP:
      return {"", std::nullopt};
    default:
      return {nullptr, std::nullopt};
  }
}

}  // namespace

void TalentButton::Initialize() {
  PlayerManager* player = PlayerManager::instance.Get();
  // Without a player manager the button keeps its earlier offer, name and icon.
  if (!player) return;
  // The cast is unchecked: an index outside the enumeration reaches the switch's default, which
  // gives the name "ERROR" and leaves the icon alone.
  talent = static_cast<Talent>(player->GetRandomTalentIndex());
  if (talentName) talentName->SetText(GetTalentName(talent));
  SetTalentIcon(talent);
}

void TalentButton::Picked() {
  if (PlayerManager* player = PlayerManager::instance.Get()) player->GainTalent(talent);
}

int TalentButton::IconEntry(Talent shown) {
  const std::optional<size_t> entry = PresentationOf(shown).icon;
  return entry ? static_cast<int>(*entry) : -1;
}

void TalentButton::SetTalentIcon(Talent shown) {
  const int entry = IconEntry(shown);
  // The sign is tested before the cast, since -1 as a size_t would be a huge number. The size test
  // covers a short list: entry 9 needs at least 10 sprites.
  if (entry < 0 || static_cast<size_t>(entry) >= sprites.size() || !icon) return;
  icon->SetSprite(sprites[static_cast<size_t>(entry)]);
}

std::string TalentButton::GetTalentName(Talent shown) {
  const char* key = PresentationOf(shown).key;
  if (!key) return "ERROR";
  const LanguageManager* languages = LanguageManager::instance.Get();
  return languages ? languages->GetString(key) : LanguageManager::kMissingText;
}
