#pragma once
// LocalLeaderboardScreen: the local game service's leaderboard screen, drawn on a canvas of its own
// above every other: a dimmed backdrop that keeps clicks off the menu under it, and a panel listing
// the local board best first with the local player's row marked. The whole panel stays in view on
// any window shape, wide, 4:3 or phone-tall. It closes with its Close button (mouse or touch),
// Escape, or the gamepad's east button or Start.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Button;
class World;
}  // namespace engine

struct LeaderboardEntry {
  std::string name;
  std::optional<int64_t> score;  // none: nothing reported yet
  bool isPlayer = false;

  friend bool operator==(const LeaderboardEntry&, const LeaderboardEntry&) = default;
};

// The rivals' names in the text of the bot-name list: its lines, each ended by LF or CR LF (a
// last line without an end counts), kept as they are, blank ones too.
std::vector<std::string> RivalNames(const std::string& text);

// The local board: up to kLocalRivals names from `rivalNames` (blank lines skipped) with fixed
// scores, and the player; sorted best first, the player's row last when it has no score and
// before a rival with the same score.
inline constexpr int kLocalRivals = 9;
std::vector<LeaderboardEntry> LocalBoard(const std::vector<std::string>& rivalNames,
                                         const std::string& playerName, std::optional<int64_t> playerBest);

class LocalLeaderboardScreen : public engine::Component {
 public:
  static constexpr int kSortOrder = 1000;

  // Builds the screen's canvas in the current scene, listing `entries` in the order given.
  static LocalLeaderboardScreen& Open(engine::World& world, std::vector<LeaderboardEntry> entries);

  const std::vector<LeaderboardEntry>& Entries() const { return entries_; }
  engine::Button* CloseButton() const { return closeButton_.Get(); }
  // Removes the screen (at the end of the frame).
  void Close();

  void OnFrame() override;

 private:
  std::vector<LeaderboardEntry> entries_;
  engine::Ref<engine::Button> closeButton_;
  bool padEastWasDown_ = true;  // a press that was already held when the screen opened does not close it
  bool padStartWasDown_ = true;
};
