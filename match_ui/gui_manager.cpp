#include "match_ui/gui_manager.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/number_text.h"
#include "engine/core/world.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_image.h"
#include "front_end/save_load_manager.h"
#include "match/character_manager.h"
#include "match/match_manager.h"
#include "match/player_manager.h"
#include "match_ui/character_hud.h"
#include "match_ui/ranking_item.h"

engine::Ref<GUIManager> GUIManager::instance;

void GUIManager::OnCreate() { instance = this; }

void GUIManager::OnRemove() {
  if (instance.Get() == this) instance = nullptr;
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
  if (!row) return nullptr;
  if (character->isPlayer) row->SetPlayer();
  row->UpdateName(character->name);
  row->UpdateScore(character->level);
  return row;
}

void GUIManager::TalentPicked(int32_t /*index*/) {
  // The talent panel's entry point: the panel with its three offers is not built yet, so a choice
  // made now has nothing to take.
}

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
    xpFillSpeed = targetFill - delayed;
  } else {
    xpFillSpeed = targetFill + fill * static_cast<float>(targetLevel - currentLevel) - delayed;
  }
}

void GUIManager::OnFrame() {
  engine::UiImage* fill = xpFill.Get();
  engine::UiImage* delayed = xpDelayedFill.Get();
  if (!fill || !delayed) return;
  if (targetFill < fill->FillAmount() && delayed->FillAmount() == 1.0f) {
    ++currentLevel;
    fill->SetFillAmount(currentLevel == targetLevel ? targetFill : 1.0f);
    delayed->SetFillAmount(0.0f);
    if (xpBarAnimator) xpBarAnimator->SetTrigger("LevelUp");
    if (levelText) levelText->SetText("LVL " + engine::IntToText(currentLevel));
  }
  const float goal = fill->FillAmount();
  const float now = delayed->FillAmount();
  if (now != goal) delayed->SetFillAmount(engine::MoveTowards(now, goal, FrameTime() * xpFillSpeed));
}

void GUIManager::OpenTalentUI(int32_t level) {
  if (PlayerManager* player = PlayerManager::instance.Get()) player->ResetAvailableTalents(level);
  if (talentAnimator) talentAnimator->Play("TalentsAppear", 0, 0.0f);
}

void GUIManager::UpdateTalentCount() {
  const PlayerManager* player = PlayerManager::instance.Get();
  if (talentCountText && player) talentCountText->SetText(engine::IntToText(player->talentsReady));
}

void GUIManager::UpdateTopTalent(Talent talent) {
  const PlayerManager* player = PlayerManager::instance.Get();
  const size_t slot = static_cast<size_t>(talent);
  if (!player || slot >= topTalentTexts.size() || !topTalentTexts[slot]) return;
  engine::Label& label = *topTalentTexts[slot];
  const int32_t n = player->TalentCount(talent);
  if (n == 1) {
    if (engine::GameObject* parent = label.Object().Parent()) parent->SetActive(true);
    label.SetText("");
  } else {
    label.SetText(engine::IntToText(n));
  }
}

void GUIManager::UnMuteMusic() {}

void GUIManager::MuteSound() {
  if (!MatchManager::instance) return;
  for (const auto& ref : MatchManager::instance->characterList) {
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
    if (engine::Label* label = ref.Get(); label && label->Object().Parent()) label->Object().Parent()->SetActive(false);
  }
}
