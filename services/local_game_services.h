#pragma once
// LocalGameServices: the game service of a desktop build, kept on this machine. It remembers the
// best score reported to each leaderboard for the run and answers every report one frame later,
// as a network service would, through GameServiceSystem::Post.
//
// The user starts signed out. SetSignedIn stands in for the sign-in flow; SetReportsSucceed lets a
// run (or a test) behave as an unreachable service that refuses every report.

#include <cstdint>
#include <map>
#include <string>

#include "services/game_services.h"

class GameServiceSystem;

class LocalGameServices : public GameServices {
 public:
  explicit LocalGameServices(GameServiceSystem& system) : system_(system) {}

  bool IsSignedIn() const override { return signedIn_; }
  void ReportScore(const std::string& leaderboardId, int64_t score, ScoreAnswer answer) override;

  void SetSignedIn(bool signedIn) { signedIn_ = signedIn; }
  void SetReportsSucceed(bool succeed) { reportsSucceed_ = succeed; }

  // Best accepted score of a leaderboard, or -1 when none was accepted.
  int64_t BestScore(const std::string& leaderboardId) const;
  // Every report asked for, accepted or not.
  int ReportCount() const { return reportCount_; }
  int64_t LastReportedScore() const { return lastReportedScore_; }

 private:
  GameServiceSystem& system_;
  std::map<std::string, int64_t> bestScores_;
  bool signedIn_ = false;
  bool reportsSucceed_ = true;
  int reportCount_ = 0;
  int64_t lastReportedScore_ = -1;
};
