#pragma once
// GameServiceSystem: the engine system that owns the game-services backend and brings its answers
// to the main thread. Backends Post() each answer; the system runs the posted answers in the input
// step of the next frame, in the order they were posted. An answer posted while answers are being
// run waits for the frame after.
//
// Made on first use with the local backend (LocalGameServices); a platform build or a test may put
// another backend in with SetBackend. The settings (leaderboard id, store page) are read from the
// packaged file on first use.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/world.h"
#include "services/game_services.h"
#include "services/service_settings.h"

class GameServiceSystem : public engine::WorldSystem {
 public:
  explicit GameServiceSystem(engine::World& world);
  ~GameServiceSystem() override;

  GameServices& Services() { return *backend_; }
  // Replaces the backend. Answers the old one already posted are still delivered.
  void SetBackend(std::unique_ptr<GameServices> backend);

  // Services/services.json of this run's assets; throws engine::AuthoringError when it is missing
  // or faulty.
  const ServiceSettings& Settings();

  // Queues `answer` for the main thread (next frame's input step). Main thread only.
  void Post(std::function<void()> answer);
  size_t PendingAnswerCount() const { return pending_.size(); }

  void OnInput() override;

 private:
  std::unique_ptr<GameServices> backend_;
  std::optional<ServiceSettings> settings_;
  std::vector<std::function<void()>> pending_;
  std::vector<std::function<void()>> running_;  // kept between frames so an idle frame allocates nothing
};
