#include "services/local_game_services.h"

#include <utility>

#include "engine/core/log.h"
#include "services/game_service_system.h"

void LocalGameServices::ReportScore(const std::string& leaderboardId, int64_t score, ScoreAnswer answer) {
  ++reportCount_;
  lastReportedScore_ = score;
  // The service decides when the report is made, as a real one would; the answer waits a frame.
  const bool accepted = signedIn_ && reportsSucceed_ && !leaderboardId.empty();
  if (accepted) {
    auto [it, inserted] = bestScores_.emplace(leaderboardId, score);
    if (!inserted && score > it->second) it->second = score;
  } else {
    engine::log::Info("services: score report to \"" + leaderboardId + "\" was not accepted");
  }
  if (!answer) return;
  system_.Post([answer = std::move(answer), accepted] { answer(accepted); });
}

int64_t LocalGameServices::BestScore(const std::string& leaderboardId) const {
  auto it = bestScores_.find(leaderboardId);
  return it == bestScores_.end() ? -1 : it->second;
}
