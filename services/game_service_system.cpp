/*
 * Owns the game-services backend, the settings and a queue of answers. Post fills pending_, and
 * OnInput swaps it with the empty running_ before calling anything, so a Post from inside an
 * answer cannot disturb the loop.
 */
#include "services/game_service_system.h"

#include "engine/platform/platform.h"
#include "services/local_game_services.h"

GameServiceSystem::GameServiceSystem(engine::World& world)
    : WorldSystem(world), backend_(std::make_unique<LocalGameServices>(*this, world)) {}

GameServiceSystem::~GameServiceSystem() = default;

void GameServiceSystem::SetBackend(std::unique_ptr<GameServices> backend) {
  if (backend) backend_ = std::move(backend);
}

const ServiceSettings& GameServiceSystem::Settings() {
  // Kept after the first successful load; if Load throws, settings_ stays empty and the next call
  // tries again.
  if (!settings_) settings_ = ServiceSettings::Load(world_.System<engine::Platform>().GetResources());
  return *settings_;
}

void GameServiceSystem::Post(std::function<void()> answer) {
  if (answer) pending_.push_back(std::move(answer));
}

void GameServiceSystem::OnInput() {
  if (pending_.empty()) return;
  // Swap first: an answer may post again (a retry), and that one belongs to the next frame.
  running_.swap(pending_);
  for (auto& answer : running_) answer();
  running_.clear();
}
