#pragma once
// GameServices: what the game asks of the platform's game service (sign-in and leaderboards). It
// holds what the game calls so far, the signed-in test and the score report; signing in and the
// leaderboard screen join it with the sign-in flow.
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
  // `success` is false when the service refused the score or could not be reached.
  using ScoreAnswer = std::function<void(bool success)>;

  GameServices() = default;
  virtual ~GameServices() = default;
  GameServices(const GameServices&) = delete;
  GameServices& operator=(const GameServices&) = delete;

  // Whether the local user is signed in to the service right now.
  virtual bool IsSignedIn() const = 0;
  // Reports `score` to the leaderboard `leaderboardId` (18 letters and digits). The answer comes
  // later on the main thread; it may never come if the World ends first.
  virtual void ReportScore(const std::string& leaderboardId, int64_t score, ScoreAnswer answer) = 0;
};
