#include "services/game_service_manager.h"

#include <string>

#include "engine/core/world.h"
#include "services/game_service_system.h"

engine::Ref<GameServiceManager> GameServiceManager::instance;
bool GameServiceManager::isAutoLoginTried = false;

void GameServiceManager::OnCreate() { instance = this; }

void GameServiceManager::OnRemove() {
  if (instance.Get() == this) instance = nullptr;
}

void GameServiceManager::OnStart() {
  if (isAutoLoginTried) return;
  isAutoLoginTried = true;
  LoginPlayer(false);
}

GameServices& GameServiceManager::Services() { return GetWorld().System<GameServiceSystem>().Services(); }

void GameServiceManager::LoginPlayer(bool isShowingLeaderboard) {
  GameServices& services = Services();
  if (services.IsSignedIn()) return;
  services.Activate();
  // The answer comes on a later frame: it finds the service through the World again rather than
  // through this component, which the menu scene may have removed by then.
  engine::World& world = GetWorld();
  services.Authenticate([&world, isShowingLeaderboard](bool success, const std::string&) {
    if (success && isShowingLeaderboard) world.System<GameServiceSystem>().Services().ShowLeaderboardUI();
  });
}

void GameServiceManager::ShowLeaderboard() {
  GameServices& services = Services();
  if (services.IsSignedIn()) {
    services.ShowLeaderboardUI();
  } else {
    LoginPlayer(true);
  }
}
