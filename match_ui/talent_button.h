#pragma once
// TalentButton: one of the talent panel's three offers. Initialize draws a talent out of the
// player's talent pool (without putting it back, so the three offers differ) and shows its
// localised name and icon; Picked grants it. GetTalentName is the one table from a talent to the
// language key of its name, which the main menu uses too.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/ui_sprite.h"
#include "front_end/records/talent.h"

namespace engine {
class Label;
class UiImage;
}  // namespace engine

class TalentButton : public engine::Component {
 public:
  engine::Ref<engine::Label> talentName;
  Talent talent = Talent::NONE;  // the offer; kept until the next Initialize
  engine::Ref<engine::UiImage> icon;
  // The talent icons, at least 10, in this order: cooldown, damage, knockback, range, size,
  // movement speed, multicast, bounce, damage over time, explosion.
  std::vector<engine::UiSprite> sprites;

  // Draws a new offer from the player's pool and shows it.
  void Initialize();
  // Grants the offer to the player's character; a second call grants it again.
  void Picked();
  // Shows the talent's entry of `sprites`; a talent without an icon leaves the icon as it is.
  void SetTalentIcon(Talent shown);
  // The entry of `sprites` that shows the talent; -1 for a talent without an icon (10 and up).
  static int IconEntry(Talent shown);
  // The talent's name in the current language; "ERROR" for a value with no name (11, 13 and any
  // value outside the enumeration). FIREBALL_SPEED and RESTORE_HP read the empty key.
  static std::string GetTalentName(Talent shown);
};
