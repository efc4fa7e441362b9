#pragma once
// AdvertisingSystem: the engine system that owns the advertising backend and brings its notices to
// the main thread. Backends Post() each notice; the system runs the posted notices in the input
// step of the next frame, in the order they were posted, and then lets the backend run its own
// frame (Advertising::OnFrame). A notice posted while notices are being run waits for the frame
// after.
//
// Made on first use with the local backend (LocalAdvertising); a platform build or a test may put
// another backend in with SetBackend before anything subscribes to the old one.

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/world.h"
#include "services/advertising.h"

class AdvertisingSystem : public engine::WorldSystem {
 public:
  explicit AdvertisingSystem(engine::World& world);
  ~AdvertisingSystem() override;

  Advertising& Ads() { return *backend_; }
  engine::World& GetWorld() { return world_; }
  // Replaces the backend. Notices the old one already posted are still delivered.
  void SetBackend(std::unique_ptr<Advertising> backend);

  // Queues `notice` for the main thread (next frame's input step). Main thread only.
  void Post(std::function<void()> notice);
  size_t PendingNoticeCount() const { return pending_.size(); }

  void OnInput() override;

 private:
  std::unique_ptr<Advertising> backend_;
  std::vector<std::function<void()>> pending_;
  std::vector<std::function<void()>> running_;  // kept between frames so an idle frame allocates nothing
};
