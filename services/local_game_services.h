#pragma once
// LocalGameServices: the game service of a desktop build, kept on this machine. Signing in signs
// in the local profile (named after the player record's name when there is one); the best score of
// each leaderboard lives in a table of its own in the preference store's database, so it outlasts
// the run (made at the first score, and never written while the store keeps its file as it is: the
// report is then refused and so sent again later); the leaderboard screen is drawn on the game's
// canvas (LocalLeaderboardScreen), and until a score has been accepted it shows the player's row
// with the best rating of the stored record. Every answer comes a frame later, as a network
// service's would, through GameServiceSystem::Post.
//
// The user starts each run signed out. SetSignInSucceeds and SetReportsSucceed let a run (or a
// test) behave as an unreachable service that refuses sign-in or every report.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/ref.h"
#include "services/game_services.h"

class GameServiceSystem;
class LocalLeaderboardScreen;

namespace engine {
class World;
}

class LocalGameServices : public GameServices {
 public:
  static constexpr const char* kTable = "local_leaderboard";

  LocalGameServices(GameServiceSystem& system, engine::World& world) : system_(system), world_(world) {}

  bool IsSignedIn() const override { return signedIn_; }
  void Activate() override;
  void Authenticate(SignInAnswer answer) override;
  void ShowLeaderboardUI() override;
  void ReportScore(const std::string& leaderboardId, int64_t score, ScoreAnswer answer) override;

  // The local user leaves the service (a sign-in is needed again).
  void SignOut() { signedIn_ = false; }
  void SetSignInSucceeds(bool succeed) { signInSucceeds_ = succeed; }
  void SetReportsSucceed(bool succeed) { reportsSucceed_ = succeed; }

  // Best accepted score of a leaderboard (kept across runs), or none.
  std::optional<int64_t> BestScore(const std::string& leaderboardId) const;
  const std::string& ProfileName() const { return profileName_; }
  // The leaderboard screen while it is open, else nullptr.
  LocalLeaderboardScreen* OpenScreen() const;

  // The profile's name in a stored player record: its "name" when that is non-empty text, else
  // "You" (also for a record that is not JSON at all).
  static std::string ProfileNameFromRecord(const std::string& storedRecord);

  bool IsActive() const { return active_; }
  // Calls asked for, whatever their answer.
  int SignInCount() const { return signInCount_; }
  int ReportCount() const { return reportCount_; }
  int64_t LastReportedScore() const { return lastReportedScore_; }

 private:
  // What the game reports for a best rating (the rating as shown).
  static constexpr int64_t kScoreOffset = 1000;

  // Keeps the larger of `score` and the stored best; false when the store could not be written.
  bool StoreBest(const std::string& leaderboardId, int64_t score);
  std::string ReadProfileName() const;
  // The record's best rating as the board would hold it once reported, or none.
  std::optional<int64_t> RecordBestScore() const;

  GameServiceSystem& system_;
  engine::World& world_;
  engine::Ref<LocalLeaderboardScreen> screen_;
  // Answers still queued when the backend is replaced find it gone.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  std::string profileName_;
  bool active_ = false;
  bool signedIn_ = false;
  bool signInPending_ = false;
  bool signInSucceeds_ = true;
  bool reportsSucceed_ = true;
  int signInCount_ = 0;
  int reportCount_ = 0;
  int64_t lastReportedScore_ = -1;
};
