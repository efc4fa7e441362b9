#pragma once
// What the match asks of its interface. The match sits below its HUD and never includes match_ui/,
// yet it tells the HUD things at fixed moments: a character that starts gets an overhead bar and a
// ranking row, a hit shows its damage over the victim, experience moves the player's bar, a level-up
// opens the talent panel, the player's death opens the game-over screen. Those calls go through the
// abstract components below, which match_ui/ implements:
//
//   MatchHud        GUIManager     the HUD controller of the arena
//   CharacterBar    CharacterHUD   the bar over one character's head
//   RankingRow      RankingItem    one character's row in the live ranking
//   PlayerSteering  Joystick       the heading the player steers and casts toward
//
// Each call keeps the name and the moment the HUD's own class gives it; the implementations say
// what they do. `current` is the live HUD or joystick of the arena, none outside a match: the
// implementation sets it when it is created, as it sets its own `instance`.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "front_end/records/talent.h"

namespace engine {
class Animator;
class GameObject;
class UiImage;
}  // namespace engine

class CharacterBar;
class CharacterManager;
class RankingRow;

class MatchHud : public engine::Component {
 public:
  static engine::Ref<MatchHud> current;

  // The HUD root; the pick-ups' countdown labels live under it.
  engine::Ref<engine::GameObject> canvas;
  // Filled while the player's fireball cools down.
  engine::Ref<engine::UiImage> fireballCooldownImage;

  virtual CharacterBar* RegisterCharacter(CharacterManager* character) = 0;
  virtual RankingRow* RegisterRankingItem(CharacterManager* character) = 0;
  // `level` counted from 1.
  virtual void UpdateXpBarLevel(int32_t level) = 0;
  virtual void UpdateXpBarXP(float xp, float requiredXp) = 0;
  virtual void OpenTalentUI(int32_t level) = 0;
  virtual void UpdateTalentCount() = 0;
  virtual void UpdateTopTalent(Talent talent) = 0;
  virtual void OnGameOver(int32_t accountLevel, int32_t accountXp, int32_t gold, int32_t rating, int32_t xpEarned,
                          int32_t goldEarned, int32_t ratingChange) = 0;
  virtual void UnMuteMusic() = 0;
};

class CharacterBar : public engine::Component {
 public:
  // The bar's animations: "SetPlayer", "DamageText", "DamageAnimation", "CooldownIndicator" and the
  // booleans "isTagged" and "isBurning", which the character sets directly.
  engine::Ref<engine::Animator> anim;

  virtual void UpdateName() = 0;
  virtual void TriggerDamageText(int32_t damage) = 0;
  virtual void TriggerDamageAnimation() = 0;
};

class RankingRow : public engine::Component {
 public:
  int32_t index = 0;  // place in the ranking, 0 at the top

  // Shows `level` + 1.
  virtual void UpdateScore(int32_t level) = 0;
  // Stores the place and moves the row there.
  virtual void UpdatePosition(int32_t newIndex) = 0;
};

class PlayerSteering : public engine::Component {
 public:
  static engine::Ref<PlayerSteering> current;

  float rotation = 0.0f;  // degrees in [0, 360): 0 up, 90 right, 180 down, 270 left; kept when released
  bool pressed = false;   // the player steers this frame
};
