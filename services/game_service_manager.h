#pragma once
// GameServiceManager: signs the player in to the platform's game service and opens its leaderboard
// screen. The first time one starts in a run it tries to sign in by itself; later ones (the menu
// scene loaded again) do not. The menu's leaderboard button calls ShowLeaderboard. Score reports
// belong to PlayerData::ReportLeaderboardScore.
//
// Answers from the service come on a later frame, on the main thread; a failed sign-in is not
// shown to the player and is tried again only from the leaderboard button.

#include "engine/core/component.h"
#include "engine/core/ref.h"

class GameServices;

class GameServiceManager : public engine::Component {
 public:
  static engine::Ref<GameServiceManager> instance;
  // The automatic sign-in has been attempted in this run.
  static bool isAutoLoginTried;

  // Signs the player in, unless already signed in; with `isShowingLeaderboard`, a successful
  // sign-in opens the leaderboard screen.
  void LoginPlayer(bool isShowingLeaderboard);
  // Opens the leaderboard screen, signing in first when needed.
  void ShowLeaderboard();

  void OnCreate() override;
  void OnStart() override;
  void OnRemove() override;

 private:
  GameServices& Services();
};
