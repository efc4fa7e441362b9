#include "app/runner.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/number_text.h"
#include "engine/core/world.h"
#include "engine/platform/platform.h"

namespace app {

namespace {

volatile std::sig_atomic_t gInterrupted = 0;

void OnSignal(int) { gInterrupted = 1; }

// The first scene of every run. The game's start-up content is built into it.
void RegisterScenes(engine::World& world) {
  world.RegisterScene("MasterScene", [](engine::World&) {});
}

}  // namespace

int Run(const Options& options) {
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);

  engine::PlatformConfig config;
  config.dataDir = options.dataDir.empty() ? engine::Platform::DefaultDataDir() : options.dataDir;
  config.assetsDir = options.assetsDir;
  config.headless = options.headless;
  if (engine::Platform::EnsureDirectory(config.dataDir)) {
    const std::string logPath = (std::filesystem::path(config.dataDir) / "emberwake.log").string();
    if (!engine::log::OpenFile(logPath)) engine::log::Warn("log: cannot write " + logPath);
  }

  const uint64_t seed = options.seedGiven
                            ? options.seed
                            : static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
  engine::World world(seed);
  auto& platform = world.AddSystem(std::make_unique<engine::Platform>(world, config));
  engine::log::Info("emberwake " + platform.Device().VersionText() + " starting, seed " +
                    engine::IntToText(static_cast<int64_t>(seed)) + (options.headless ? ", headless" : ""));
  engine::log::Info("assets: " + platform.GetResources().AssetsDir() + ", data: " + config.dataDir);

  RegisterScenes(world);
  world.LoadScene("MasterScene");

  const auto done = [&] {
    if (gInterrupted || world.QuitRequested()) return true;
    return options.seconds && world.GetClock().NowPrecise() + 1e-9 >= *options.seconds;
  };

  if (options.headless) {
    while (!done()) world.RunFrame(options.frameTime);
  } else {
    // Paced at real time. Frames are capped at 60 per second until a display paces them.
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    while (!done()) {
      const auto now = Clock::now();
      const float dt = std::chrono::duration<float>(now - last).count();
      last = now;
      world.RunFrame(dt);
      std::this_thread::sleep_until(now + std::chrono::microseconds(16667));
    }
  }
  engine::log::Info("stopped after " + engine::FloatToFixedText(world.Now(), 2) + " s of game time, " +
                    engine::IntToText(world.GetClock().FrameCount()) + " frames");
  engine::log::CloseFile();
  return 0;
}

}  // namespace app
