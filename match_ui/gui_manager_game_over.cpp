// GUIManager, the game-over screen: the count-ups of the life's gains, the account level's pulses,
// the rewarded bonus offer, and the two ways out (play again, main menu).

#include <algorithm>
#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/number_text.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_image.h"
#include "front_end/records/language_manager.h"
#include "front_end/records/save_load_manager.h"
#include "match/arena_host.h"
#include "match/match_manager.h"
#include "match/player_manager.h"
#include "match_ui/gui_manager.h"
#include "services/advertisement_manager.h"

namespace {

// Red, white and green as RGBA; OnGameOver picks one by the sign of ratingEarned.
constexpr engine::Vec4 kRatingDown{1.0f, 0.0f, 0.0f, 1.0f};
constexpr engine::Vec4 kRatingSame{1.0f, 1.0f, 1.0f, 1.0f};
constexpr engine::Vec4 kRatingUp{0.0f, 1.0f, 0.0f, 1.0f};

// Adds the plus sign without looking at the amount: zero reads "+0", and a negative amount must
// not come here. OnGameOver therefore writes a lost or unchanged rating itself.
std::string Gain(int64_t amount) { return "+" + engine::IntToText(amount); }

void SetText(const engine::Ref<engine::Label>& label, const std::string& text) {
  if (engine::Label* l = label.Get()) l->SetText(text);
}

// Takes the level as the player reads it, so callers add 1 to the stored level, which counts from
// 0. Without a LanguageManager the bare number stands in for the translated text.
std::string LevelLabel(int32_t shownLevel) {
  const LanguageManager* language = LanguageManager::instance.Get();
  return language ? LanguageManager::Format(language->GetString("levelX"), shownLevel)
                  : engine::IntToText(shownLevel);
}

void SetFill(const engine::Ref<engine::UiImage>& image, float amount) {
  if (engine::UiImage* i = image.Get()) i->SetFillAmount(amount);
}

// Takes the stored level, not the shown one. The result divides the XP in both fill computations,
// so it has to be non-zero for every level that reaches it.
float RequiredXp(int32_t level) {
  return static_cast<float>(SaveLoadManager::GetXpRequiredForNextLevel(level));
}

bool MusicOn() {
  const SaveLoadManager* save = SaveLoadManager::instance.Get();
  return save && save->settingsSaveData.musicOn;
}

// The menu loop's fades belong to the SoundManager, so that they outlive the arena.
void FadeMenuLoop(bool in) {
  if (GameSounds* sound = GameSounds::current.Get())
    sound->StartRoutine(in ? sound->FadeInMenuBgLoop() : sound->FadeOutMenuBgLoop());
}

}  // namespace

void GUIManager::OnGameOver(int32_t originalLevel, int32_t originalXp, int32_t originalGold,
                            int32_t originalRating, int32_t xpEarned, int32_t goldEarned,
                            int32_t ratingEarned) {
  MuteMusic();
  if (MusicOn()) FadeMenuLoop(true);
  rewardedGoldAmount = std::max(1000, goldEarned);
  rewardedXpAmount = std::max(100, xpEarned);
  if (talentAnimator) talentAnimator->Play("TalentsDeactive", 0, 1.0f);

  targetFill = 0.0f;
  currentLevel = 1;
  targetLevel = 1;
  SetText(levelText, "LVL 1");
  SetFill(xpFill, 0.0f);
  SetFill(xpDelayedFill, 0.0f);

  SetText(currentLevelText, LevelLabel(originalLevel + 1));
  SetFill(currentXpFill, static_cast<float>(originalXp) / RequiredXp(originalLevel));
  SetText(currentGoldText, engine::IntToText(originalGold));
  SetText(currentRatingText, engine::IntToText(int64_t{originalRating} + 1000));
  SetText(xpEarnedText, Gain(xpEarned));
  SetText(goldEarnedText, Gain(goldEarned));
  if (engine::Label* rating = ratingEarnedText.Get()) {
    if (ratingEarned < 0) {
      rating->SetColor(kRatingDown);
      rating->SetText(engine::IntToText(ratingEarned));
    } else if (ratingEarned == 0) {
      rating->SetColor(kRatingSame);
      rating->SetText("0");
    } else {
      rating->SetColor(kRatingUp);
      rating->SetText(Gain(ratingEarned));
    }
  }
  SetText(rewardGoldText, Gain(goldEarned));
  SetText(rewardXpText, Gain(xpEarned));

  StartRoutine(SlowIncreaseCoroutine(currentGoldText, originalGold, goldEarned, 1.0f, false));
  StartRoutine(SlowIncreaseCoroutine(currentRatingText, originalRating + 1000, ratingEarned, 1.0f, false));
  StartRoutine(UpdateXpAndLevelCoroutine(originalLevel, originalXp, xpEarned, 3.0f, true));

  isAdReady = false;
  if (engine::GameObject* offer = watchAdObject.Get()) offer->SetActive(false);
  if (rewardedAdCoroutine) StopRoutine(rewardedAdCoroutine);
  rewardedAdCoroutine = StartRoutine(CheckRewardedAd());

  // The match calls this as the player's character dies, so the instance is still that character.
  const PlayerManager* player = PlayerManager::instance.Get();
  SetText(deathCauseText, player ? DeathCauseLine(*player) : std::string());
}

std::string GUIManager::DeathCauseLine(const CharacterManager& character) {
  const LanguageManager* language = LanguageManager::instance.Get();
  if (!language) return "";
  using Cause = CharacterManager::DeathCause;
  switch (character.deathCause) {
    case Cause::kNone:
      return "";
    case Cause::kFireball:
      return character.killerName.empty()
                 ? language->GetString("death_fireball")
                 : LanguageManager::Format(language->GetString("death_killed_by"), character.killerName);
    case Cause::kBurn:
      return language->GetString("death_burn");
    case Cause::kLava:
      return language->GetString("death_lava");
    case Cause::kKillLayer:
      return language->GetString("death_trap");
  }
  return "";
}

// Moves the number at a constant rate that covers the whole amount in `time` seconds, which must
// not be zero. Gaining 500 in 1 second at 0.02 seconds a frame adds 10 per frame. An amount of
// zero writes the original once and ends.
engine::Routine GUIManager::SlowIncreaseCoroutine(engine::Ref<engine::Label> text, int32_t original,
                                                  int32_t amount, float time, bool wait) {
  if (wait) co_await engine::Seconds(2.0f);
  float current = static_cast<float>(original);
  const int32_t target = original + amount;
  const float targetValue = static_cast<float>(target);
  // The rate is a magnitude, as MoveTowards takes the direction from the target; a lost rating
  // thus counts down with the same code.
  const float delta = std::abs(static_cast<float>(amount) / time);
  // Past 2^24 a float cannot hold every whole number: the last step shows the target itself.
  auto shown = [&] {
    return current == targetValue ? int64_t{target} : static_cast<int64_t>(std::trunc(current));
  };
  SetText(text, engine::IntToText(shown()));
  while (current != targetValue) {
    current = engine::MoveTowards(current, targetValue, FrameTime() * delta);
    SetText(text, engine::IntToText(shown()));
    co_await engine::NextFrame();
  }
}

// Moves XP frame by frame from totalAmount, what is still to be shown, into currentXp, the
// progress within the level. It works on copies, so the record can change while the bar is still
// running.
engine::Routine GUIManager::UpdateXpAndLevelCoroutine(int32_t originalLevel, int32_t originalXp,
                                                      int32_t xpEarned, float time, bool wait) {
  if (wait) co_await engine::Seconds(1.0f);
  int32_t level = originalLevel;
  float currentXp = static_cast<float>(originalXp);
  float totalAmount = static_cast<float>(xpEarned);
  const float delta = static_cast<float>(xpEarned) / time;
  while (totalAmount > 0.0f) {
    // The last step is cut to what remains, so a long frame cannot add more than was earned.
    const float step = std::min(delta * FrameTime(), totalAmount);
    currentXp += step;
    totalAmount -= step;
    // The surplus carries into the next level: 95 XP plus a step of 10 against a need of 100
    // leaves 5. The old level's need has to be subtracted before the level goes up. One frame
    // raises at most one level.
    if (currentXp >= RequiredXp(level)) {
      currentXp -= RequiredXp(level);
      ++level;
      SetText(currentLevelText, LevelLabel(level + 1));
      // A pulse still running from the previous level is stopped, or two routines would set the
      // same label's scale in turn.
      if (levelUpRoutine_) StopRoutine(levelUpRoutine_);
      levelUpRoutine_ = StartRoutine(LevelUpCoroutine());
    }
    SetFill(currentXpFill, currentXp / RequiredXp(level));
    co_await engine::NextFrame();
  }
}

engine::Routine GUIManager::LevelUpCoroutine() {
  if (GameSounds* sound = GameSounds::current.Get()) sound->PlayLevelUpSound();
  float scale = 1.0f;
  auto apply = [this, &scale] {
    if (engine::Label* label = currentLevelText.Get())
      label->Object().transform.SetLocalScale(engine::Vec3(0.5f * scale, 0.5f * scale, 1.0f));
  };
  while (scale < 1.2f) {
    scale = engine::MoveTowards(scale, 1.2f, FrameTime());
    apply();
    co_await engine::NextFrame();
  }
  while (scale > 1.0f) {
    scale = engine::MoveTowards(scale, 1.0f, FrameTime());
    apply();
    co_await engine::NextFrame();
  }
}

// Polls once a second until it is stopped, and acts only when readiness changes, so the offer also
// disappears if the ad is lost. The manager and the offer are looked up on each pass rather than
// kept across the wait.
engine::Routine GUIManager::CheckRewardedAd() {
  while (true) {
    const AdvertisementManager* ads = AdvertisementManager::instance.Get();
    engine::GameObject* offer = watchAdObject.Get();
    if (ads && ads->IsRewardedReady()) {
      if (!isAdReady) {
        if (offer) offer->SetActive(true);
        SetText(rewardGoldText, Gain(rewardedGoldAmount));
        SetText(rewardXpText, Gain(rewardedXpAmount));
        isAdReady = true;
      }
    } else if (isAdReady) {
      if (offer) offer->SetActive(false);
      isAdReady = false;
    }
    co_await engine::Seconds(1.0f);
  }
}

void GUIManager::OnWatchAdPressed() {
  // The poll is stopped before the offer is hidden, otherwise it could bring the offer back after
  // the press. The handle is zeroed so that later code does not stop it again.
  if (rewardedAdCoroutine) StopRoutine(rewardedAdCoroutine);
  rewardedAdCoroutine = 0;
  if (engine::GameObject* offer = watchAdObject.Get()) offer->SetActive(false);
  if (AdvertisementManager* ads = AdvertisementManager::instance.Get())
    ads->ShowRewardedAd(AdvertisementManager::kGameOverReward);
}

void GUIManager::AdRewardCollected() {
  SaveLoadManager* save = SaveLoadManager::instance.Get();
  if (!save) return;
  PlayerData& record = save->playerData;
  SetText(xpEarnedText, Gain(rewardedXpAmount));
  SetText(goldEarnedText, Gain(rewardedGoldAmount));
  StartRoutine(SlowIncreaseCoroutine(currentGoldText, record.goldOwned, rewardedGoldAmount, 1.0f, false));
  StartRoutine(
      UpdateXpAndLevelCoroutine(record.accountLevel, record.accountXp, rewardedXpAmount, 3.0f, false));
  record.GainGold(rewardedGoldAmount);
  record.GainXp(rewardedXpAmount);
  save->SavePlayerData();
  if (GameSounds* sound = GameSounds::current.Get()) sound->PlayWatchAdSound();
}

void GUIManager::OnMenuPressed() {
  // A switch changed on the pause panel before the player died is kept: leaving from here would
  // otherwise never save it.
  if (isSettingsChanged) {
    isSettingsChanged = false;
    if (SaveLoadManager* save = SaveLoadManager::instance.Get()) save->SaveSettingsData();
  }
  if (ArenaHost* host = ArenaHost::current.Get()) host->StartMainMenu();
}

void GUIManager::OnPlayPressed() { RestartGame(); }

void GUIManager::RestartGame() {
  const SaveLoadManager* save = SaveLoadManager::instance.Get();
  // Undoes the music change of OnGameOver, but only when the player's setting allows music.
  if (MusicOn()) {
    UnMuteMusic();
    FadeMenuLoop(false);
  }
  if (save && save->settingsSaveData.soundOn) UnMuteSound();
  // A pause panel left open when the player died closes with the new life, as its own button
  // would close it (saving a switch changed on it).
  if (IsPauseOpen()) OnPauseMenuNoPressed();
  ResetTopTalents();
  if (MatchManager::instance) MatchManager::instance->RestartGame();
  // Without this the poll would run on into the new life and could show the offer during play.
  if (engine::GameObject* offer = watchAdObject.Get()) offer->SetActive(false);
  if (rewardedAdCoroutine) StopRoutine(rewardedAdCoroutine);
  rewardedAdCoroutine = 0;
}
