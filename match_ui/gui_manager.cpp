#include "match_ui/gui_manager.h"

#include <algorithm>
#include <utility>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/number_text.h"
#include "engine/core/world.h"
#include "engine/ui/label.h"
#include "engine/ui/opacity_group.h"
#include "engine/ui/ui_image.h"
#include "front_end/records/save_load_manager.h"
#include "match/arena_host.h"
#include "match/character_manager.h"
#include "match/match_event_log.h"
#include "match/match_manager.h"
#include "match/player_manager.h"
#include "match_ui/character_hud.h"
#include "match_ui/ranking_item.h"
#include "match_ui/talent_button.h"

engine::Ref<GUIManager> GUIManager::instance;

void GUIManager::OnCreate() {
  instance = this;
  MatchHud::current = this;
}

void GUIManager::OnRemove() {
  if (instance.Get() == this) instance = nullptr;
  if (MatchHud::current.Get() == this) MatchHud::current = nullptr;
}

CharacterHUD* GUIManager::RegisterCharacter(CharacterManager* character) {
  if (!characterHUDPrefab) return nullptr;
  engine::GameObject& bar = GetWorld().Instantiate(characterHUDPrefab, canvas.Get());
  CharacterHUD* hud = bar.GetComponent<CharacterHUD>();
  if (hud) hud->character = character;
  bar.SetAsFirstSibling();
  return hud;
}

RankingItem* GUIManager::RegisterRankingItem(CharacterManager* character) {
  if (!rankingItemPrefab) return nullptr;
  RankingItem* row = GetWorld().Instantiate(rankingItemPrefab, rankingContainer.Get()).GetComponent<RankingItem>();
  character->rankingItem = row;
  // The character's rankingItem has been assigned by now, so it is none too when the template
  // carries no RankingItem.
  if (!row) return nullptr;
  if (character->isPlayer) row->SetPlayer();
  row->UpdateName(character->name);
  row->UpdateScore(character->level);
  return row;
}

// Call this before UpdateXpBarXP on a level-up. The full bar makes the new, smaller target fall
// below it, which is what OnFrame waits for, and targetLevel enters the speed worked out there.
void GUIManager::UpdateXpBarLevel(int32_t level) {
  if (xpFill) xpFill->SetFillAmount(1.0f);
  targetLevel = level;
}

void GUIManager::UpdateXpBarXP(float xp, float requiredXp) {
  targetFill = xp / requiredXp;
  const float fill = xpFill ? xpFill->FillAmount() : 0.0f;
  const float delayed = xpDelayedFill ? xpDelayedFill->FillAmount() : 0.0f;
  if (targetFill > fill) {
    if (xpFill) xpFill->SetFillAmount(targetFill);
    // The speed equals the gap, so the trailing fill catches up in about one second.
    xpFillSpeed = targetFill - delayed;
  } else {
    // The whole way across the level-ups, again covered in about a second. Going from level 3 to 4
    // with fill 1, trailing fill 0.6 and target 0.2 gives 0.2 + 1 - 0.6 = 0.6: 0.4 to the end of
    // the bar, then 0.2 of the next.
    xpFillSpeed = targetFill + fill * static_cast<float>(targetLevel - currentLevel) - delayed;
  }
}

void GUIManager::OnFrame() {
  engine::UiImage* fill = xpFill.Get();
  engine::UiImage* delayed = xpDelayedFill.Get();
  if (!fill || !delayed) return;
  // A target below the fill means a level-up is pending. It is counted only once the trailing fill
  // stands at exactly 1, so the bar is seen to fill first.
  if (targetFill < fill->FillAmount() && delayed->FillAmount() == 1.0f) {
    ++currentLevel;
    // For a gain of several levels the bar stays full until the last one, so the trailing fill
    // runs its whole length once for each level in between.
    fill->SetFillAmount(currentLevel == targetLevel ? targetFill : 1.0f);
    delayed->SetFillAmount(0.0f);
    if (xpBarAnimator) xpBarAnimator->SetTrigger("LevelUp");
    if (levelText) levelText->SetText("LVL " + engine::IntToText(currentLevel));
  }
  const float goal = fill->FillAmount();
  const float now = delayed->FillAmount();
  if (now != goal) delayed->SetFillAmount(engine::MoveTowards(now, goal, FrameTime() * xpFillSpeed));
}

// --- Talent panel ---

namespace {

// The player's character while it lives: nothing of the talent panel acts without one.
PlayerManager* LivingPlayer() {
  PlayerManager* player = PlayerManager::instance.Get();
  return player && !player->isDead ? player : nullptr;
}

}  // namespace

// The caller must have called ResetAvailableTalents for the pick's level first. The journal entry
// is built after the buttons are initialized, since it reads the talents they now hold.
void GUIManager::OfferChoices(PlayerManager& player) {
  for (const auto& button : talentButtons) {
    if (button) button->Initialize();
  }
  if (MatchEventLog* events = MatchEventLog::Of(GetWorld())) {
    MatchEventLog::Fields f;
    f["id"] = events->IdOf(player);
    MatchEventLog::Fields choices = MatchEventLog::Fields::array();
    for (const auto& button : talentButtons) {
      if (button) choices.push_back(TalentName(button->talent));
    }
    f["choices"] = std::move(choices);
    events->Record("talent_offer", f);
  }
}

void GUIManager::OpenTalentUI(int32_t level) {
  PlayerManager* player = LivingPlayer();
  if (!player) return;
  pickingPlayer = nullptr;
  player->ResetAvailableTalents(level);
  OfferChoices(*player);
  if (talentAnimator) talentAnimator->Play("TalentsAppear", 0, 0.0f);
}

bool GUIManager::IsPickInProgress() const {
  const PlayerManager* picking = pickingPlayer.Get();
  // A pick left by an earlier character, a dead one or a finished match does not count, so it
  // cannot block the panel for the next character.
  if (!picking || picking != PlayerManager::instance.Get() || picking->isDead) return false;
  return !(MatchManager::instance && MatchManager::instance->isGameOver);
}

void GUIManager::TalentPicked(int32_t index) {
  PlayerManager* player = LivingPlayer();
  if (!player || player->talentsReady <= 0 || IsPickInProgress()) return;
  if (index < 0 || index >= static_cast<int32_t>(talentButtons.size())) return;
  TalentButton* button = talentButtons[static_cast<size_t>(index)].Get();
  if (!button) return;
  // Marked before the button acts; from here IsPickInProgress refuses further picks. The count
  // itself drops later, in TalentAnimationOverFast.
  pickingPlayer = player;
  button->Picked();
  if (talentAnimator) {
    // This pick is still in the count, so 2 means another one follows: the animation runs at
    // double speed, and TalentAnimationOverFast sets the speed back to 1.
    if (player->talentsReady >= 2) talentAnimator->SetSpeed(2.0f);
    talentAnimator->Play("Picked" + engine::IntToText(int64_t{index} + 1), 0, 0.0f);
  }
}

void GUIManager::TalentAnimationOverFast() {
  PlayerManager* player = LivingPlayer();
  if (!player) return;
  pickingPlayer = nullptr;
  --player->talentsReady;
  UpdateTalentCount();
  if (player->talentsReady >= 1) {
    if (talentAnimator) {
      talentAnimator->SetSpeed(1.0f);
      talentAnimator->Play("TalentsIdle", 0, 0.0f);
    }
    // The count is already lowered, so the level is that of the next pick. At level 5 with 3 picks
    // pending, 2 remain and the choices are drawn for level 3, the following ones for level 4.
    player->ResetAvailableTalents(player->level - player->talentsReady);
    OfferChoices(*player);
  }
}

void GUIManager::TalentAnimationOver() {
  PlayerManager* player = LivingPlayer();
  if (!player) return;
  pickingPlayer = nullptr;
  // Picks remaining here use the same level rule: at level 5 with 1 pending the panel opens for
  // level 4.
  if (player->talentsReady > 0) OpenTalentUI(player->level - player->talentsReady);
}

void GUIManager::AutoTalentPicked() {
  PlayerManager* player = LivingPlayer();
  if (!player || IsPickInProgress()) return;
  // The first pick chooses among what the buttons already show; the later ones draw from a pool
  // refilled for their own level.
  std::vector<Talent> candidates;
  for (const auto& button : talentButtons) {
    if (button) candidates.push_back(button->talent);
  }
  const auto offered = [&candidates](Talent t) {
    return std::find(candidates.begin(), candidates.end(), t) != candidates.end();
  };
  while (player->talentsReady > 0) {
    // Lowered before the refill below, which derives the pick's level from the remaining count.
    --player->talentsReady;
    if (candidates.empty()) {
      player->ResetAvailableTalents(player->level - player->talentsReady);
      // One draw per button slot, even an unset one, so there are three candidates and the random
      // choice below never faces an empty list.
      for (size_t i = 0; i < talentButtons.size(); ++i)
        candidates.push_back(static_cast<Talent>(player->GetRandomTalentIndex()));
    }
    Talent chosen;
    if (offered(Talent::FIREBALL_MULTICAST)) {
      // With damage over time, bounce and explosion on offer, a bounce count of 1 leads to bounce
      // and a count of 2 to explosion.
      chosen = Talent::FIREBALL_MULTICAST;
    } else if (offered(Talent::FIREBALL_BOUNCE) && player->TalentCount(Talent::FIREBALL_BOUNCE) < 2) {
      chosen = Talent::FIREBALL_BOUNCE;
    } else if (offered(Talent::FIREBALL_EXPLOSION)) {
      chosen = Talent::FIREBALL_EXPLOSION;
    } else {
      chosen = candidates[GetWorld().GetRandom().Index(candidates.size())];
    }
    player->GainTalent(chosen);
    // Emptied so that the next pending pick draws its own choices instead of reusing these.
    candidates.clear();
  }
  pickingPlayer = nullptr;
  if (talentAnimator) talentAnimator->Play("Picked4", 0, 0.0f);
}

void GUIManager::UpdateTalentCount() {
  // Reads the instance directly rather than LivingPlayer, so the number can be refreshed for a
  // dead character too.
  const PlayerManager* player = PlayerManager::instance.Get();
  if (talentCountText && player) talentCountText->SetText(engine::IntToText(player->talentsReady));
}

void GUIManager::UpdateTopTalent(Talent talent) {
  const PlayerManager* player = PlayerManager::instance.Get();
  const size_t slot = static_cast<size_t>(talent);
  // A negative value becomes a huge slot number in the unsigned cast, so this one comparison turns
  // away both ends of the range.
  if (!player || slot >= topTalentTexts.size() || !topTalentTexts[slot]) return;
  engine::Label& label = *topTalentTexts[slot];
  const int32_t n = player->TalentCount(talent);
  // The first pick switches the slot on without a number, and from the second on the count is
  // shown. Other counts do not switch it on, so they rely on the earlier call at 1.
  if (n == 1) {
    if (engine::GameObject* parent = label.Object().Parent()) parent->SetActive(true);
    label.SetText("");
  } else {
    label.SetText(engine::IntToText(n));
  }
}

// --- Pause panel ---

bool GUIManager::IsPauseOpen() const { return pausePanel && pausePanel->ActiveSelf(); }

void GUIManager::OnPausePressed() {
  if (pausePanel) pausePanel->SetActive(true);
  if (focusPauseLine) focusPauseLine->SetActive(false);
}

void GUIManager::PauseForFocusLoss() {
  OnPausePressed();
  if (focusPauseLine) focusPauseLine->SetActive(true);
}

void GUIManager::OnPauseMenuNoPressed() {
  // The flag is cleared with the save, so closing the panel again without a new change writes
  // nothing.
  if (isSettingsChanged) {
    isSettingsChanged = false;
    if (SaveLoadManager* save = SaveLoadManager::instance.Get()) save->SaveSettingsData();
  }
  if (pausePanel) pausePanel->SetActive(false);
}

void GUIManager::OnPauseMenuYesPressed() {
  if (MatchManager::instance && MatchManager::instance->canvasGroup)
    MatchManager::instance->canvasGroup->SetOpacity(0.0f);
  if (isSettingsChanged) {
    isSettingsChanged = false;
    if (SaveLoadManager* save = SaveLoadManager::instance.Get()) save->SaveSettingsData();
  }
  if (pausePanel) pausePanel->SetActive(false);
  if (ArenaHost* host = ArenaHost::current.Get()) host->StartMainMenu();
}

void GUIManager::TogglePause() {
  if (IsPauseOpen()) {
    // Closing takes the same path as the button, so changed settings are saved here as well.
    OnPauseMenuNoPressed();
  } else {
    OnPausePressed();
  }
}

// --- Sound ---

// The fades are this controller's routines, so they end with the game scene.
void GUIManager::MuteMusic() {
  GameSounds* sound = GameSounds::current.Get();
  if (sound && MatchManager::instance) StartRoutine(sound->FadeOutGameBgLoop(MatchManager::instance->audioSource));
}

void GUIManager::UnMuteMusic() {
  GameSounds* sound = GameSounds::current.Get();
  if (sound && MatchManager::instance) StartRoutine(sound->FadeInGameBgLoop(MatchManager::instance->audioSource));
}

void GUIManager::PlayButtonSound() {
  if (GameSounds* sound = GameSounds::current.Get()) sound->PlayButtonSound();
}

void GUIManager::PlayLevelUpSound() {
  if (GameSounds* sound = GameSounds::current.Get()) sound->PlayLevelUpSound();
}

void GUIManager::MuteSound() {
  if (!MatchManager::instance) return;
  for (const auto& ref : MatchManager::instance->characterList) {
    // An entry whose character is gone reads as none and is skipped.
    if (CharacterManager* c = ref.Get()) c->MuteSound();
  }
}

void GUIManager::UnMuteSound() {
  if (!MatchManager::instance) return;
  for (const auto& ref : MatchManager::instance->characterList) {
    if (CharacterManager* c = ref.Get()) c->UnMuteSound();
  }
}

void GUIManager::ResetTopTalents() {
  for (const auto& ref : topTalentTexts) {
    // Hides the label's parent, the same object UpdateTopTalent switches on at a count of 1. The
    // old text stays until that call replaces it.
    if (engine::Label* label = ref.Get(); label && label->Object().Parent()) label->Object().Parent()->SetActive(false);
  }
}
