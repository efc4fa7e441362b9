/*
 * Pushes a ranking row's colour, name, level and place onto its labels and its object; a label
 * that is not set is skipped.
 */
#include "match_ui/ranking_item.h"

#include "engine/core/game_object.h"
#include "engine/core/number_text.h"
#include "engine/ui/label.h"

void RankingItem::SetPlayer() {
  const engine::Vec4 green{0.0f, 1.0f, 0.0f, 1.0f};
  if (nameText) nameText->SetColor(green);
  if (levelText) levelText->SetColor(green);
}

void RankingItem::UpdateName(const std::string& name) {
  if (nameText) nameText->SetText(name);
}

void RankingItem::UpdateScore(int32_t level) {
  // Widened to 64 bits before the addition, so the largest int32_t shows as 2147483648 instead of
  // overflowing.
  if (levelText) levelText->SetText(engine::IntToText(int64_t{level} + 1));
}

void RankingItem::UpdatePosition(int32_t newIndex) {
  index = newIndex;
  Object().SetSiblingIndex(newIndex);
}
