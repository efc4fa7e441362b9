#pragma once
// RankingItem: one character's row in the live ranking: its name and its level counted from 1. The
// row's child position in the ranking container is its rank, which the match keeps in `index`.

#include <cstdint>
#include <string>

#include "engine/core/ref.h"
#include "match/match_hud.h"

namespace engine {
class Label;
}

class RankingItem : public RankingRow {
 public:
  engine::Ref<engine::Label> nameText;
  engine::Ref<engine::Label> levelText;

  // Colours the row as the player's: green.
  void SetPlayer();
  void UpdateName(const std::string& name);
  // Shows `level` + 1.
  void UpdateScore(int32_t level) override;
  // Stores the place and moves the row to that child position of the ranking container.
  void UpdatePosition(int32_t newIndex) override;
};
