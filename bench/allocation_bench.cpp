// Heap allocations per frame, counted by a replaced operator new and interposed malloc family
// (bench/allocation_counter.h), split by who asked: our code, the libraries (Bullet, Recast/Detour,
// SDL2, others) and the GL driver. Allocation counts do not depend on the machine's speed or load.
//
//   bench_allocations [--headless | --windowed] [--menu | --match] [--sites N] [--sample N] [--seed S]
//
// Cases, all at a fixed 1/60 s a frame, run as the game runs them (the start-up scene, then the
// menu or an arena through MasterManager):
//   menu, idle       the start-up scene loads the main menu; once it is loaded and the overlay has
//                    lifted, 2 s more to settle, then 600 frames are counted
//   match, map 1     --autoplay on "GameSceneNewMap": the first 60 s of game time are skipped, the
//                    next 120 s counted (windowed: 20 s skipped, 20 s counted; the software renderer
//                    is slow)
// Headless cases switch drawing off as --headless does; windowed ones open the game's window and
// present every frame (run under a virtual display: xvfb-run -a -s "-screen 0 1280x720x24").
// Without an option the headless cases run, then the windowed ones when a display can be had.
// --menu runs the menu cases alone, --match the headless match alone (bench/match_speed prints it), or
// with --windowed the windowed match alone. --sites N lists the N most frequent allocation sites of
// each case; --sample N classifies one allocation in N. BENCH_SHOT=DIR writes the windowed match's
// last picture to DIR/match.png.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/runner.h"
#include "bench/allocation_counter.h"
#include "content/main_menu_scene.h"
#include "content/master_scene.h"
#include "content/match_scene.h"
#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/platform/platform.h"
#include "engine/render/screenshot.h"
#include "engine/render/window.h"
#include "front_end/menu/master_manager.h"
#include "front_end/menu/ui_manager.h"
#include "match/match_vocabulary.h"
#include "match_ui/auto_player.h"
#include "tests/platform/temp_dir.h"

namespace {

constexpr float kFrameTime = 1.0f / 60.0f;

struct Settings {
  bool headless = true;
  bool windowed = true;
  bool matchOnly = false;
  bool menuOnly = false;
  size_t sites = 0;
  int sampleEvery = 1;
  uint64_t seed = 1;
};

// Per-frame figures of one counted stretch.
struct FrameStats {
  int64_t frames = 0;
  bench::AllocationTally sum;
  uint64_t maxOurs = 0;
  uint64_t maxLibraries = 0;
  uint64_t maxDriver = 0;

  void Add(const bench::AllocationTally& frame) {
    ++frames;
    for (size_t i = 0; i < static_cast<size_t>(bench::Source::kCount); ++i) sum.bySource[i] += frame.bySource[i];
    maxOurs = std::max(maxOurs, frame.Of(bench::Source::kOurs));
    maxLibraries = std::max(maxLibraries, frame.Libraries());
    maxDriver = std::max(maxDriver, frame.Of(bench::Source::kDriver));
  }
  double Mean(uint64_t n) const { return frames > 0 ? static_cast<double>(n) / static_cast<double>(frames) : 0.0; }
};

// One game run as app::Run sets it up, driven frame by frame here.
class GameRun {
 public:
  GameRun(const Settings& settings, bool windowed, bool autoplay) : world_(settings.seed) {
    engine::PlatformConfig config;
    config.headless = !windowed;
    config.dataDir = data_.Path();
    world_.AddSystem(std::make_unique<engine::Platform>(world_, config));
    world_.System<engine::InputSystem>();
    if (windowed) {
      window_ = engine::Window::Create(world_, engine::WindowOptions{});
    } else {
      app::SetUpHeadless(world_);
    }
    content::RegisterMasterScene(world_);
    content::RegisterMainMenuScene(world_);
    content::RegisterMatchScenes(world_);
    if (autoplay) world_.AddSystem(std::make_unique<AutoPlayer>(world_));
    world_.LoadScene(SceneNames::kMaster);
  }

  bool Ready(bool windowed) const { return !windowed || window_ != nullptr; }
  engine::World& World() { return world_; }
  double Now() const { return world_.GetClock().NowPrecise(); }

  void Frame() {
    world_.RunFrame(kFrameTime);
    if (window_) {
      window_->AfterFrame();
      window_->Present();
    }
  }

  // With BENCH_SHOT=DIR, one more frame whose picture goes to DIR/<name>.png: the frames are of
  // fixed length, so the same build draws the same picture, and a change can be checked pixel-wise.
  void Shot(const char* name) {
    const char* dir = std::getenv("BENCH_SHOT");
    if (!dir || !window_) return;
    world_.RunFrame(kFrameTime);
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
    if (window_->ReadPixels(pixels, width, height))
      engine::WritePng(std::string(dir) + "/" + name + ".png", pixels, width, height);
    window_->AfterFrame();
    window_->Present();
  }

  // Frames until the menu is loaded and the loading overlay has lifted; false after a minute.
  bool ReachIdleMenu() {
    for (int i = 0; i < 3600; ++i) {
      Frame();
      const MasterManager* master = MasterManager::instance.Get();
      if (UIManager::instance && UIManager::instance->isLoaded && master && master->animator &&
          master->animator->IsInState("Hidden"))
        return true;
    }
    return false;
  }

 private:
  test::TempDir data_;
  engine::World world_;
  std::unique_ptr<engine::Window> window_;
};

FrameStats Count(GameRun& run, const std::function<bool()>& more, size_t sites) {
  bench::ClearSites();
  bench::KeepSites(sites > 0);
  FrameStats stats;
  while (more()) {
    const bench::AllocationTally before = bench::Tally();
    run.Frame();
    stats.Add(bench::Tally() - before);
  }
  bench::KeepSites(false);
  return stats;
}

void PrintHeader() {
  std::printf("%-34s %7s  %15s  %15s  %15s\n", "allocations per frame (mean / max)", "frames", "ours", "libraries",
              "GL driver");
}

void PrintRow(const char* name, const FrameStats& s, size_t sites) {
  const auto cell = [](double mean, uint64_t max) {
    static char text[4][32];
    static int next = 0;
    char* out = text[next++ % 4];
    std::snprintf(out, sizeof text[0], "%8.2f / %-5llu", mean, static_cast<unsigned long long>(max));
    return out;
  };
  std::printf("%-34s %7lld  %15s  %15s  %15s\n", name, static_cast<long long>(s.frames),
              cell(s.Mean(s.sum.Of(bench::Source::kOurs)), s.maxOurs), cell(s.Mean(s.sum.Libraries()), s.maxLibraries),
              cell(s.Mean(s.sum.Of(bench::Source::kDriver)), s.maxDriver));
  std::printf("%-34s          libraries:", "");
  for (bench::Source source : {bench::Source::kBullet, bench::Source::kRecast, bench::Source::kSdl, bench::Source::kOther})
    std::printf(" %s %.2f", bench::SourceName(source), s.Mean(s.sum.Of(source)));
  std::printf("\n");
  if (sites == 0) return;
  for (const bench::Site& site : bench::TopSites(sites))
    std::printf("    %9.3f a frame  %-13s %s\n", s.Mean(site.count), bench::SourceName(site.source), site.where.c_str());
}

// Returns false when the case could not be reached.
bool MenuCase(const Settings& settings, bool windowed) {
  GameRun run(settings, windowed, false);
  if (!run.Ready(windowed)) return false;
  if (!run.ReachIdleMenu()) {
    std::fprintf(stderr, "bench_allocations: the menu never finished loading\n");
    return false;
  }
  for (int i = 0; i < 120; ++i) run.Frame();
  int left = 600;
  const FrameStats stats = Count(run, [&] { return left-- > 0; }, settings.sites);
  PrintRow(windowed ? "windowed menu, idle" : "headless menu, idle", stats, settings.sites);
  return true;
}

bool MatchCase(const Settings& settings, bool windowed) {
  GameRun run(settings, windowed, true);
  if (!run.Ready(windowed)) return false;
  run.Frame();  // the start-up scene's first frame, after which the menu's way into an arena is open
  if (MasterManager* master = MasterManager::instance.Get()) master->StartGame(1);
  const double skip = windowed ? 20.0 : 60.0;
  const double counted = windowed ? 20.0 : 120.0;
  while (run.Now() + 1e-9 < skip) run.Frame();
  const FrameStats stats = Count(run, [&] { return run.Now() + 1e-9 < skip + counted; }, settings.sites);
  PrintRow(windowed ? "windowed match, map 1, autoplay" : "headless match, map 1, autoplay", stats, settings.sites);
  run.Shot("match");
  return true;
}

bool ParseCount(const char* text, long long& out) {
  char* end = nullptr;
  out = std::strtoll(text, &end, 10);
  return end != text && *end == '\0' && out >= 0;
}

int Usage() {
  std::fprintf(stderr,
               "usage: bench_allocations [--headless | --windowed] [--menu | --match] [--sites N] [--sample N] [--seed S]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  Settings settings;
  bool windowedAsked = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    long long n = 0;
    if (arg == "--headless") {
      settings.windowed = false;
    } else if (arg == "--windowed") {
      settings.headless = false;
      windowedAsked = true;
    } else if (arg == "--menu") {
      settings.menuOnly = true;
    } else if (arg == "--match") {
      settings.matchOnly = true;
    } else if ((arg == "--sites" || arg == "--sample" || arg == "--seed") && i + 1 < argc && ParseCount(argv[i + 1], n)) {
      ++i;
      if (arg == "--sites") settings.sites = static_cast<size_t>(n);
      if (arg == "--sample") settings.sampleEvery = static_cast<int>(std::clamp(n, 1LL, 1000000LL));
      if (arg == "--seed") settings.seed = static_cast<uint64_t>(n);
    } else {
      return Usage();
    }
  }
  // --match alone is the headless match; with --windowed, the windowed one.
  if (settings.matchOnly && !windowedAsked) settings.windowed = false;
  engine::log::SetMinimumLevel(engine::LogLevel::kError);
  bench::StartCounting(settings.sampleEvery);
  PrintHeader();
  if (settings.headless && !settings.matchOnly && !MenuCase(settings, false)) return 1;
  if (settings.headless && !settings.menuOnly && !MatchCase(settings, false)) return 1;
  if (settings.windowed) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
      std::printf("(windowed cases skipped: no display; run under xvfb-run -a -s \"-screen 0 1280x720x24\")\n");
      return windowedAsked ? 1 : 0;
    }
    const bool menu = settings.matchOnly || MenuCase(settings, true);
    if (!menu || (!settings.menuOnly && !MatchCase(settings, true))) {
      std::printf("(windowed cases: no window could be opened)\n");
      return 1;
    }
  }
  return 0;
}
