#pragma once
// GameServices: what the game asks of the platform's game service: whether the local user is
// signed in, setting the client up, signing in, the leaderboard screen and score reports.
//
// Answers never arrive inside the call that asked for them: a backend hands each answer to the
// GameServiceSystem, which delivers it on the main thread at the start of a later frame. Callers may
// therefore change the records an answer will touch before it comes back, and must read the live
// state again when it does.

#include <cstdint>
#include <functional>
#include <string>

class GameServices {
 public:
  // `error` says why a sign-in failed; empty on success.
  using SignInAnswer = std::function<void(bool success, const std::string& error)>;
  // `success` is false when the service refused the score or could not be reached.
  using ScoreAnswer = std::function<void(bool success)>;

  GameServices() = default;
  virtual ~GameServices() = default;
  GameServices(const GameServices&) = delete;
  GameServices& operator=(const GameServices&) = delete;

  // Whether the local user is signed in to the service right now.
  virtual bool IsSignedIn() const = 0;
  // Sets the client up with its default configuration and its debug log on, and makes it the
  // game's active social service. Doing it again is harmless.
  virtual void Activate() = 0;
  // Signs the local user in. The answer comes later on the main thread; it may never come if the
  // World ends first.
  virtual void Authenticate(SignInAnswer answer) = 0;
  // Shows the service's leaderboard screen (does nothing while signed out).
  virtual void ShowLeaderboardUI() = 0;
  // Reports `score` to the leaderboard `leaderboardId` (18 letters and digits). The answer comes
  // later on the main thread; it may never come if the World ends first.
  virtual void ReportScore(const std::string& leaderboardId, int64_t score, ScoreAnswer answer) = 0;
};
