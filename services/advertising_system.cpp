#include "services/advertising_system.h"

#include "services/local_advertising.h"

AdvertisingSystem::AdvertisingSystem(engine::World& world)
    : WorldSystem(world), backend_(std::make_unique<LocalAdvertising>(*this)) {}

AdvertisingSystem::~AdvertisingSystem() = default;

void AdvertisingSystem::SetBackend(std::unique_ptr<Advertising> backend) {
  if (backend) backend_ = std::move(backend);
}

void AdvertisingSystem::Post(std::function<void()> notice) {
  if (notice) pending_.push_back(std::move(notice));
}

void AdvertisingSystem::OnInput() {
  if (!pending_.empty()) {
    // Swap first: a handler may cause another notice, and that one belongs to the next frame.
    running_.swap(pending_);
    for (auto& notice : running_) notice();
    running_.clear();
  }
  backend_->OnFrame(world_.GetClock().UnscaledFrameTime());
}
