#include "app/runner.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "app/assets_check.h"
#include "app/desktop_display.h"
#include "app/gallery.h"
#include "app/icon_shot.h"
#include "app/showcase_scene.h"
#include "content/arena_builder.h"
#include "content/main_menu_scene.h"
#include "content/master_scene.h"
#include "content/match_scene.h"
#include "engine/anim/animator.h"
#include "engine/core/authoring_error.h"
#include "engine/core/log.h"
#include "engine/core/number_text.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/nav/navigation.h"
#include "engine/nav_debug/navigation_debug_view.h"
#include "engine/platform/platform.h"
#include "engine/render/particle_system.h"
#include "engine/render/screenshot.h"
#include "engine/render/window.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/font_library.h"
#include "front_end/menu/master_manager.h"
#include "front_end/menu/ui_manager.h"
#include "front_end/records/language_manager.h"
#include "front_end/records/save_load_manager.h"
#include "match/character_manager.h"
#include "match/match_event_log.h"
#include "match/match_manager.h"
#include "match/match_vocabulary.h"
#include "match_ui/auto_player.h"
#include "services/advertising_system.h"
#include "services/local_advertising.h"

namespace app {

namespace {

volatile std::sig_atomic_t gInterrupted = 0;

void OnSignal(int) { gInterrupted = 1; }

// A run opens the start-up scene, which loads the main menu.
constexpr const char* kStartScene = SceneNames::kMaster;

void RegisterScenes(engine::World& world, const Options& options) {
  content::RegisterMasterScene(world);
  RegisterShowcaseScene(world);
  content::RegisterMainMenuScene(world);
  // A match plays in the arenas, which the menu and --map reach; the gallery only looks at them.
  if (!options.gallery) {
    content::RegisterMatchScenes(world);
  } else {
    content::RegisterArenaScenes(world);
  }
}

// Starts a run that goes to a match: the start-up scene, whose object loads the records and the
// language table; the arena is entered through MasterManager once that scene's first frame has run
// (EnterArena). False (with the reason logged) when the event journal cannot be made.
bool StartMatch(engine::World& world, const Options& options) {
  if (!options.eventsPath.empty()) {
    std::string error;
    std::unique_ptr<MatchEventLog> events = MatchEventLog::Open(world, options.eventsPath, error);
    if (!events) {
      engine::log::Error("events: " + error);
      return false;
    }
    world.AddSystem(std::move(events));
  }
  MatchManager::SetCapOverride(options.maxCharacters);
  if (options.maxCharacters > 0) {
    // Every bot of a stress run walks: the crowd has room for all of them.
    engine::Navigation& navigation = world.System<engine::Navigation>();
    engine::NavigationSettings settings = navigation.Settings();
    settings.maxAgents = std::max(settings.maxAgents, options.maxCharacters);
    navigation.SetSettings(settings);
  }
  if (options.autoplay) world.AddSystem(std::make_unique<AutoPlayer>(world));
  return world.LoadScene(SceneNames::kMaster);
}

// After each frame of a run started with --map: after the first, the arena is chosen as the menu
// chooses it. Before then the start-up scene's first frame would point the loading event at the menu.
// `mapToEnter` is -1 once entered (or for runs without --map).
void EnterArena(engine::World& world, int& mapToEnter) {
  if (mapToEnter < 0 || world.GetClock().FrameCount() < 1) return;
  const int map = mapToEnter;
  mapToEnter = -1;
  if (MasterManager* master = MasterManager::instance.Get()) master->StartGame(map);
}

// --language, after each frame until it is done: stored as the settings screen would store it, once
// the start-up object has loaded the records (the start-up scene's first frame) and before the menu
// or the arena sets its texts (a few frames later, behind the loading overlay).
void StoreLanguage(std::string& pending) {
  if (pending.empty()) return;
  SaveLoadManager* saves = SaveLoadManager::instance.Get();
  LanguageManager* languages = LanguageManager::instance.Get();
  if (!saves || !languages) return;
  saves->settingsSaveData.languageString = pending;
  saves->SaveSettingsData();
  languages->InitializeLanguage(pending);
  pending.clear();
}

// How many characters a profiled match kept alive, on average over its frames: a stress run's
// figure means little without it.
struct LivingTally {
  double sum = 0.0;
  int64_t frames = 0;

  void Add() {
    const MatchManager* match = MatchManager::instance.Get();
    if (!match) return;
    for (const auto& ref : match->characterList) {
      if (const CharacterManager* c = ref.Get(); c && !c->isDead) sum += 1.0;
    }
    ++frames;
  }
};

// The frames' time split, one line a part, costliest first, as milliseconds per frame.
void PrintProfile(const engine::World& world, double wallSeconds, const LivingTally& living) {
  const engine::FrameProfile& p = world.Profile();
  if (p.frames == 0) return;
  std::vector<std::pair<std::string, double>> parts = p.systemSeconds;
  parts.emplace_back("game code (component handlers)", p.componentSeconds);
  parts.emplace_back("routines and delayed calls", p.routineSeconds);
  parts.emplace_back("end of frame (removals, scene switches)", p.endFrameSeconds);
  std::sort(parts.begin(), parts.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  double total = 0.0;
  for (const auto& part : parts) total += part.second;
  std::printf("profile: %lld frames, %.2f s of game time in %.2f s of wall time (%.1fx realtime), %.4f ms a frame\n",
              static_cast<long long>(p.frames), world.GetClock().NowPrecise(), wallSeconds,
              wallSeconds > 0.0 ? world.GetClock().NowPrecise() / wallSeconds : 0.0, 1000.0 * total / p.frames);
  for (const auto& [name, seconds] : parts) {
    if (seconds <= 0.0) continue;
    std::printf("  %8.4f ms  %5.1f %%  %s\n", 1000.0 * seconds / p.frames, 100.0 * seconds / total, name.c_str());
  }
  if (living.frames > 0)
    std::printf("characters: %.1f living on average over %lld frames of the match\n",
                living.sum / static_cast<double>(living.frames), static_cast<long long>(living.frames));
}

// A profiled windowed run's frames: the work of each (simulate, draw, present; the pacing sleep left
// out) and the interval from one to the next, as a median and a 99th percentile.
struct FrameTimes {
  std::vector<float> work, interval;

  void Print() {
    if (work.empty()) return;
    const auto at = [](std::vector<float>& v, double q) {
      const auto k = static_cast<size_t>(q * static_cast<double>(v.size() - 1));
      std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k), v.end());
      return 1000.0 * v[k];
    };
    std::printf("frame work: median %.2f ms, p99 %.2f ms; frame interval: median %.2f ms, p99 %.2f ms\n",
                at(work, 0.5), at(work, 0.99), at(interval, 0.5), at(interval, 0.99));
  }
};

// Writes the frame just drawn; false when it could not.
bool TakeScreenshot(const engine::Window& window, const std::string& path) {
  std::vector<uint8_t> pixels;
  int width = 0, height = 0;
  if (!window.ReadPixels(pixels, width, height)) {
    engine::log::Error("screenshot: cannot read the window's pixels");
    return false;
  }
  return engine::WritePng(path, pixels, width, height);
}

// A fault in the authored content can surface at any scene load, so the whole run is caught here,
// in one place.
// Everything after the platform is up: the window, the first scene and the frames. Returns the
// exit status; authored-content faults leave it as exceptions.
int RunWorld(engine::World& world, const Options& options);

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

  const uint64_t seed =
      options.seedGiven ? options.seed
                        : static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
  engine::World world(seed);
  auto& platform = world.AddSystem(std::make_unique<engine::Platform>(world, config));
  engine::log::Info("emberwake " + platform.Device().VersionText() + " starting, seed " +
                    engine::IntToText(static_cast<int64_t>(seed)) + (options.headless ? ", headless" : ""));
  engine::log::Info("assets: " + platform.GetResources().AssetsDir() + ", data: " + config.dataDir);
  if (const std::string missing = CheckAssetsFolder(platform.GetResources()); !missing.empty()) {
    engine::log::Error(missing);
    engine::log::CloseFile();
    return 1;
  }
  // Everything a window shows has text; a headless run draws none, so it goes on without the fonts.
  if (const std::string missing = CheckFonts(engine::FontSources::Standard()); !missing.empty()) {
    if (!options.headless) {
      engine::log::Error(missing);
      engine::log::CloseFile();
      return 1;
    }
    engine::log::Info(missing + "; a headless run draws no text and goes on without them");
  }

  int status = 1;
  try {
    status = RunWorld(world, options);
  } catch (const engine::AuthoringError& e) {
    engine::log::Error(std::string("authored content: ") + e.what());
  }
  // Saves asked for but still waiting for the store get their last try; one that cannot be made is
  // said on its own line and, for a headless run, in the exit status.
  if (SaveLoadManager* saves = SaveLoadManager::instance.Get()) {
    if (!saves->FinishPendingSaves().empty() && options.headless && status == 0) status = kExitStatusUnsaved;
  }
  engine::log::CloseFile();
  return status;
}

void SetUpHeadless(engine::World& world) {
  world.System<engine::CanvasSystem>().SetBuildsGeometry(false);
  world.System<engine::ParticleSystems>().SetMakesParticles(false);
  world.System<engine::Animators>().SetPosesDrawn(false);
}

namespace {

int RunWorld(engine::World& world, const Options& options) {
  // Input first: the window listens to its events, and closing the window quits through it.
  world.System<engine::InputSystem>();
  if (options.navDebug) {
    world.System<engine::Navigation>().SetDebugView(true);
    world.System<engine::NavigationDebugView>();
  }
  if (options.adsFail) {
    if (auto* local = dynamic_cast<LocalAdvertising*>(&world.System<AdvertisingSystem>().Ads())) local->SetLoadsFail(true);
  }
  if (options.headless) SetUpHeadless(world);
  std::unique_ptr<engine::Window> window;
  if (!options.headless) {
    const DesktopSettings stored = PeekDesktopSettings(world.System<engine::Platform>().Preferences());
    engine::WindowOptions windowOptions = WindowOptionsFor(options, stored);
    if (!options.iconPath.empty()) {
      // Drawn larger than the icon and without multisampling: the cut-out needs exact key colour.
      windowOptions.width = windowOptions.height = options.iconSize * kIconOversampling;
      windowOptions.fullscreen = false;
      windowOptions.msaaSamples = 0;
    }
    window = engine::Window::Create(world, windowOptions);
    if (!window) {
      engine::log::Error("no window could be opened; --headless runs without one");
      return 1;
    }
  }

  RegisterScenes(world, options);
  std::unique_ptr<Gallery> gallery;
  int mapToEnter = -1;
  if (options.gallery) {
    gallery = std::make_unique<Gallery>(world, GalleryItems(world), options.galleryShotDir);
    if (!gallery->Start()) return 1;
  } else if (!options.iconPath.empty()) {
    StartIconScene(world);
  } else if (options.mapId) {
    if (!StartMatch(world, options)) return 1;
    mapToEnter = *options.mapId;
  } else {
    world.LoadScene(options.showcase ? kShowcaseScene : kStartScene);
  }

  std::string languageToStore = options.language;

  int status = 0;
  world.SetProfiling(options.profile);
  LivingTally living;
  FrameTimes frameTimes;
  const auto wallStart = std::chrono::steady_clock::now();
  const auto done = [&] {
    if (gInterrupted || world.QuitRequested()) return true;
    return options.seconds && world.GetClock().NowPrecise() + 1e-9 >= *options.seconds;
  };

  if (options.headless) {
    while (!done()) {
      world.RunFrame(options.frameTime);
      StoreLanguage(languageToStore);
      EnterArena(world, mapToEnter);
      if (options.profile) living.Add();
    }
  } else {
    // Paced at real time: vsync paces the swap where the display offers it, and frames are capped
    // at 60 per second where it does not (a virtual display).
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    int width = 0, height = 0;
    window->SizeInPoints(width, height);
    DisplayKeeper display(window->IsFullscreen(), width, height);
    while (!done()) {
      window->WaitWhileMinimised();
      const auto now = Clock::now();
      const float dt = std::chrono::duration<float>(now - last).count();
      last = now;
      world.RunFrame(dt);
      StoreLanguage(languageToStore);
      EnterArena(world, mapToEnter);
      if (options.profile) living.Add();
      window->AfterFrame();
      window->SizeInPoints(width, height);
      if (SaveLoadManager* saves = SaveLoadManager::instance.Get();
          saves && display.Note(saves->desktopSettings, window->IsFullscreen(), width, height,
                                world.GetClock().RealTime()))
        saves->SaveDesktopSettings();
      if (gallery && !gallery->AfterFrame(*window, dt)) {
        if (!options.galleryShotDir.empty() && gallery->PicturesWritten() < static_cast<int>(gallery->Items().size()))
          status = 1;
        world.RequestQuit();
      }
      if (!options.screenshotPath.empty() && world.GetClock().FrameCount() >= options.screenshotFrames) {
        status = TakeScreenshot(*window, options.screenshotPath) ? 0 : 1;
        world.RequestQuit();
      }
      if (!options.iconPath.empty() && world.GetClock().FrameCount() >= kIconFrames) {
        status = WriteIcon(*window, options.iconPath, options.iconSize) ? 0 : 1;
        world.RequestQuit();
      }
      window->Present();
      // The first frame drawn with the catalogue built: from here on the menu takes input. The
      // wall clock lets a script measure from before it started the process (bench/menu_start).
      if (options.menuReadyTime && UIManager::instance && UIManager::instance->isLoaded) {
        const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
        std::printf("menu ready at %.6f\n", std::chrono::duration<double>(sinceEpoch).count());
        std::fflush(stdout);
        world.RequestQuit();
      }
      // The menu builds its catalogue one model a frame behind the loading overlay, where nothing on
      // screen changes: those frames run unpaced.
      const bool menuBuilding = UIManager::instance && !UIManager::instance->isLoaded;
      if (options.profile) {
        frameTimes.work.push_back(std::chrono::duration<float>(Clock::now() - now).count());
        frameTimes.interval.push_back(dt);
      }
      if (!menuBuilding) std::this_thread::sleep_until(now + std::chrono::microseconds(16667));
    }
  }
  engine::log::Info("stopped after " + engine::FloatToFixedText(world.Now(), 2) + " s of game time, " +
                    engine::IntToText(world.GetClock().FrameCount()) + " frames");
  if (MatchEventLog* events = MatchEventLog::Of(world); events && !events->Flush()) status = 1;
  if (options.profile) {
    PrintProfile(world, std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count(), living);
    frameTimes.Print();
  }
  return status;
}

}  // namespace

}  // namespace app
