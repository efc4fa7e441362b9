#pragma once
// GUIManager: the controller of the match HUD. It makes every character's overhead bar and ranking
// row, animates the player's experience bar, runs the talent panel and the pause panel, passes
// muting on to the characters and the music, and shows the game-over screen.
// (The talent panel's buttons, the pause panel, the music fades and the game-over screen join it
// with the match interface; what is here is what the match itself calls.)

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene.h"
#include "match/talent.h"

namespace engine {
class Animator;
class GameObject;
class Label;
class UiImage;
}  // namespace engine

class CharacterHUD;
class CharacterManager;
class RankingItem;

class GUIManager : public engine::Component {
 public:
  static engine::Ref<GUIManager> instance;

  // --- authored widgets ---
  engine::Ref<engine::GameObject> canvas;  // the HUD root
  engine::ObjectTemplate characterHUDPrefab;
  engine::ObjectTemplate rankingItemPrefab;
  engine::Ref<engine::GameObject> rankingContainer;  // lays its rows out top to bottom in child order
  engine::Ref<engine::UiImage> fireballCooldownImage;
  engine::Ref<engine::Label> levelText;
  engine::Ref<engine::UiImage> xpFill;
  engine::Ref<engine::UiImage> xpDelayedFill;
  engine::Ref<engine::Animator> xpBarAnimator;
  engine::Ref<engine::Animator> talentAnimator;
  engine::Ref<engine::Label> talentCountText;
  std::vector<engine::Ref<engine::Label>> topTalentTexts;  // indexed by Talent value, 0 to 9

  // --- experience bar ---
  float xpFillSpeed = 0.0f;  // bar lengths per second
  float targetFill = 0.0f;
  int32_t currentLevel = 1;  // counted from 1
  int32_t targetLevel = 1;

  // The character's overhead bar, made from characterHUDPrefab under the HUD root, beneath the rest.
  CharacterHUD* RegisterCharacter(CharacterManager* character);
  // The character's ranking row, made under rankingContainer; green for the player's.
  RankingItem* RegisterRankingItem(CharacterManager* character);
  // A level-up on the bar, `level` counted from 1.
  void UpdateXpBarLevel(int32_t level);
  void UpdateXpBarXP(float xp, float requiredXp);
  void OpenTalentUI(int32_t level);
  void UpdateTalentCount();
  void UpdateTopTalent(Talent talent);
  // The talent panel's entry for a choice made off the panel (a gamepad's West, South or East, or
  // the keys 1 to 3): `index` 0 to 2 is the offered talent taken.
  void TalentPicked(int32_t index);
  void UnMuteMusic();
  // Mute or unmute every character's sounds, in the match's list order.
  void MuteSound();
  void UnMuteSound();
  // Hides every slot of the top-talent strip.
  void ResetTopTalents();
  // Play again from the game-over screen: sounds back on as the switches say, the strip cleared, and
  // a new player's character in the running arena.
  void RestartGame();
  // The values of the life that ended, from before it ended, and its gains.
  void OnGameOver(int32_t accountLevel, int32_t accountXp, int32_t gold, int32_t rating, int32_t xpEarned,
                  int32_t goldEarned, int32_t ratingChange);

  void OnCreate() override;
  void OnFrame() override;
  void OnRemove() override;
};
