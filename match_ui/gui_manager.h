#pragma once
// GUIManager: the controller of the match HUD. It makes every character's overhead bar and ranking
// row, animates the player's experience bar, runs the talent panel and the pause panel, passes
// muting on to the characters and the music, and shows the game-over screen.
//
// Talent panel. The player's character counts its pending picks (talentsReady) and opens the panel
// at the first; each pick plays "Picked1" to "Picked3" on talentAnimator, whose first event
// (TalentAnimationOverFast) takes the pick off the count and, while picks remain, shows new choices
// at once, and whose last event (TalentAnimationOver) reopens the panel for a pick earned while it
// was closing. From a pick until its first event (or until the panel reopens, or the player's
// character dies) further picks are refused, so two quick presses take one talent. Nothing of the
// panel acts without a living player's character.
//
// Pause panel. It does not stop the match; it holds the sound switches and the way back to the menu.
// Opened because the window lost its focus or was minimised, it says so (focusPauseLine); opened
// any other way, it does not.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/scene.h"
#include "front_end/records/talent.h"
#include "match/match_hud.h"
#include "match_ui/character_hud.h"
#include "match_ui/ranking_item.h"

namespace engine {
class Animator;
class GameObject;
class Label;
class UiImage;
}  // namespace engine

class CharacterManager;
class PlayerManager;
class TalentButton;

class GUIManager : public MatchHud {
 public:
  static engine::Ref<GUIManager> instance;

  // --- authored widgets (and MatchHud's canvas and fireballCooldownImage) ---
  engine::ObjectTemplate characterHUDPrefab;
  engine::ObjectTemplate rankingItemPrefab;
  engine::Ref<engine::GameObject> rankingContainer;  // lays its rows out top to bottom in child order
  engine::Ref<engine::Label> levelText;
  engine::Ref<engine::UiImage> xpFill;
  engine::Ref<engine::UiImage> xpDelayedFill;
  engine::Ref<engine::Animator> xpBarAnimator;
  engine::Ref<engine::Animator> talentAnimator;
  engine::Ref<engine::Label> talentCountText;
  std::vector<engine::Ref<engine::Label>> topTalentTexts;  // indexed by Talent value, 0 to 9
  std::array<engine::Ref<TalentButton>, 3> talentButtons;  // the panel's choices, left to right
  engine::Ref<engine::GameObject> pausePanel;
  engine::Ref<engine::GameObject> focusPauseLine;  // on the pause panel: shown for a pause on focus loss

  // A sound or music switch changed while this HUD existed; the pause panel saves the settings then.
  bool isSettingsChanged = false;
  // The character whose pick is in progress; none when no pick is.
  engine::Ref<PlayerManager> pickingPlayer;

  // --- experience bar ---
  float xpFillSpeed = 0.0f;  // bar lengths per second
  float targetFill = 0.0f;
  int32_t currentLevel = 1;  // counted from 1
  int32_t targetLevel = 1;

  // The character's overhead bar, made from characterHUDPrefab under the HUD root, beneath the rest.
  CharacterHUD* RegisterCharacter(CharacterManager* character) override;
  // The character's ranking row, made under rankingContainer; green for the player's.
  RankingItem* RegisterRankingItem(CharacterManager* character) override;
  // A level-up on the bar, `level` counted from 1.
  void UpdateXpBarLevel(int32_t level) override;
  void UpdateXpBarXP(float xp, float requiredXp) override;
  void OpenTalentUI(int32_t level) override;
  void UpdateTalentCount() override;
  void UpdateTopTalent(Talent talent) override;
  // Takes choice `index` (0 to 2) of the panel: its buttons, the keys 1 to 3 and the gamepad's
  // West, South and East come here. Ignored with no pick pending or while a pick is in progress.
  void TalentPicked(int32_t index);
  // Makes every pending pick at once by a fixed preference (multicast, bounce while taken fewer
  // than twice, explosion, else a random choice), then plays "Picked4".
  void AutoTalentPicked();
  // The "Picked" animations' first and last events (through the panel's TalentManager).
  void TalentAnimationOverFast();
  void TalentAnimationOver();
  // A talent pick that has not reached its animation's first event yet.
  bool IsPickInProgress() const;
  // Draws three new choices on the buttons from the refilled pool and journals the offer.
  void OfferChoices(PlayerManager& player);

  // The pause panel: open it; stay (saving changed settings); leave for the main menu.
  void OnPausePressed();
  void OnPauseMenuNoPressed();
  void OnPauseMenuYesPressed();
  bool IsPauseOpen() const;
  // The window lost its focus or was minimised mid-match: opens the pause panel as OnPausePressed
  // does, with focusPauseLine shown.
  void PauseForFocusLoss();
  // Escape or the gamepad's Start: opens the pause panel, or closes it as staying would.
  void TogglePause();

  void MuteMusic();
  void UnMuteMusic() override;
  void PlayButtonSound();
  void PlayLevelUpSound();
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
                  int32_t goldEarned, int32_t ratingChange) override;

  void OnCreate() override;
  void OnFrame() override;
  void OnRemove() override;

  // --- game-over screen ---
  // Fills and animates the screen from OnGameOver: the account's level, progress, gold and rating
  // count from their old values by the match's gains, and a rewarded ad is offered while one is ready.
  engine::Ref<engine::Label> currentLevelText;  // authored at half size; pulses at each level-up
  engine::Ref<engine::UiImage> currentXpFill;
  engine::Ref<engine::Label> currentGoldText;
  engine::Ref<engine::Label> currentRatingText;  // stored rating + 1000
  engine::Ref<engine::Label> xpEarnedText;
  engine::Ref<engine::Label> goldEarnedText;
  engine::Ref<engine::Label> ratingEarnedText;
  engine::Ref<engine::GameObject> watchAdObject;  // the watch-ad offer with its button
  engine::Ref<engine::Label> rewardXpText;
  engine::Ref<engine::Label> rewardGoldText;
  bool isAdReady = false;
  int32_t rewardedGoldAmount = 0;
  int32_t rewardedXpAmount = 0;
  engine::RoutineId rewardedAdCoroutine = 0;  // the running CheckRewardedAd, 0 for none
  // What ended the life: the killer's name, the lava, the burn or the trap, read from the player's
  // character when the screen is filled.
  engine::Ref<engine::Label> deathCauseText;

  // Counts the number in `text` from `original` to original + amount in `time` seconds, after 2 s
  // when `wait`.
  engine::Routine SlowIncreaseCoroutine(engine::Ref<engine::Label> text, int32_t original, int32_t amount,
                                        float time, bool wait);
  // Adds `xpEarned` to the account progress over `time` seconds (after 1 s when `wait`), crossing at
  // most one level a frame, with a pulse at each level gained.
  engine::Routine UpdateXpAndLevelCoroutine(int32_t originalLevel, int32_t originalXp, int32_t xpEarned,
                                            float time, bool wait);
  // The level label's pulse: 0.5 up to 0.6 and back, one unit of `scale` a second.
  engine::Routine LevelUpCoroutine();
  // Shows the offer while an ad is ready and hides it while none is, checking once a second.
  engine::Routine CheckRewardedAd();
  void OnWatchAdPressed();
  // The bonus of a watched ad: counted up from the record's values, then added to it and saved.
  void AdRewardCollected();
  void OnMenuPressed();
  void OnPlayPressed();
  // The line of deathCauseText for the player's character that has just died.
  static std::string DeathCauseLine(const CharacterManager& character);

 private:
  engine::RoutineId levelUpRoutine_ = 0;
};
