// Scene changes as the player makes them: from the main menu into a real arena and back, each
// through MasterManager and its loading overlay, in a headless World at 60 frames per second of
// game time. The menu is a stand-in (a UIManager that is loaded at once); the arenas are the game's.
// One iteration is one round trip, menu → arena (Arg: map id) → menu. Reported per round trip:
//   enter_ms / back_ms         wall time from StartGame / StartMainMenu to the uncovered screen
//   enter_frames / back_frames  frames of the same (mostly the overlay's fades and the match set-up)
//   load_frame_ms              the costliest single frame of all the trips (the first trip builds the
//                              arena and the content it shares with later ones)

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "app/runner.h"
#include "content/master_scene.h"
#include "content/match_scene.h"
#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "engine/platform/platform.h"
#include "front_end/menu/master_manager.h"
#include "front_end/menu/ui_manager.h"
#include "match/match_vocabulary.h"
#include "tests/platform/temp_dir.h"

namespace {

using WallClock = std::chrono::steady_clock;

struct Change {
  double ms = 0.0;
  int frames = 0;
  double worstFrameMs = 0.0;
};

// Frames until the overlay has lifted again after a change was asked for.
Change RunChange(engine::World& world) {
  Change change;
  const auto start = WallClock::now();
  do {
    const auto frameStart = WallClock::now();
    world.RunFrame(1.0f / 60.0f);
    change.worstFrameMs =
        std::max(change.worstFrameMs,
                 std::chrono::duration<double, std::milli>(WallClock::now() - frameStart).count());
    ++change.frames;
  } while (change.frames < 3000 && !MasterManager::instance->animator->IsInState("Hidden"));
  change.ms = std::chrono::duration<double, std::milli>(WallClock::now() - start).count();
  return change;
}

void BM_MenuToArenaAndBack(benchmark::State& state) {
  const int32_t mapId = static_cast<int32_t>(state.range(0));
  test::TempDir data;
  engine::World world(13);
  engine::PlatformConfig config;
  config.headless = true;
  config.dataDir = data.Path();
  world.AddSystem(std::make_unique<engine::Platform>(world, config));
  app::SetUpHeadless(world);
  content::RegisterMasterScene(world);
  content::RegisterMatchScenes(world);
  world.RegisterScene(SceneNames::kMainMenu, [](engine::World& w) {
    w.CreateObject("Menu").AddComponent<UIManager>().isLoaded = true;
  });
  world.LoadScene(SceneNames::kMaster);
  RunChange(world);  // the start-up, to the uncovered menu

  Change enter, back;
  for (auto _ : state) {
    MasterManager::instance->StartGame(mapId);
    const Change in = RunChange(world);
    MasterManager::instance->StartMainMenu();
    const Change out = RunChange(world);
    enter.ms += in.ms;
    enter.frames += in.frames;
    back.ms += out.ms;
    back.frames += out.frames;
    enter.worstFrameMs = std::max({enter.worstFrameMs, in.worstFrameMs, out.worstFrameMs});
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["enter_ms"] = enter.ms / n;
  state.counters["enter_frames"] = enter.frames / n;
  state.counters["back_ms"] = back.ms / n;
  state.counters["back_frames"] = back.frames / n;
  state.counters["load_frame_ms"] = enter.worstFrameMs;
}

BENCHMARK(BM_MenuToArenaAndBack)->Arg(0)->Arg(1)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
