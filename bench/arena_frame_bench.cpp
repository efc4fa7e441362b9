// A whole arena frame as the match shows it: each arena at 1280 × 720 from the match camera, with a
// catalogue bot on every spawn point (12 on map 1) holding its weapon, some burning, some shielded,
// one with the avatar's aura, the lava animating, the trap, braziers and embers playing. Needs a display: run it under
// `xvfb-run -a -s "-screen 0 1280x720x24"` (Mesa's llvmpipe there). Reports the median and the 99th
// percentile of whole frames (simulate, draw, finish, swap), draw calls, triangles and particles.
//
// A player without a graphics card on a small machine: `--two-cores[=A,B]` keeps the benchmark
// (and the software rasteriser's threads, which it starts later) on cores A and B (default 2 and
// 3) with LP_NUM_THREADS=2 unless that is set already. Run the whole of xvfb-run under
// `taskset -c A,B` to keep the display server there too. `--frames N` times N frames a map in place
// of 600 (a short run under callgrind).

#include <benchmark/benchmark.h>

#include <sched.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/frame_timing.h"
#include "content/arena_builder.h"
#include "content/arena_population.h"
#include "content/lava_preview.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/render/render_system.h"
#include "engine/render/screenshot.h"
#include "engine/render/window.h"
#include "match/match_vocabulary.h"

namespace {

void BM_ArenaFrame(benchmark::State& state) {
  engine::log::SetMinimumLevel(engine::LogLevel::kWarn);
  engine::World world(1);
  world.System<engine::InputSystem>();
  engine::WindowOptions options;
  options.vsync = false;
  auto window = engine::Window::Create(world, options);
  if (!window) {
    state.SkipWithError("no display: run under xvfb-run");
    return;
  }
  const engine::Resources& resources = content::ContentResources(world);
  const auto layout = content::ArenaLayout::Load(
      resources, state.range(0) == 0 ? content::kGameSceneLayout : content::kGameSceneNewMapLayout);
  const content::ArenaObjects arena = content::BuildArena(world, layout, resources);
  content::AddLavaTileManager(arena);
  const int characters = content::PopulateArena(world, arena);
  // BENCH_HIDE=NAME switches objects off, to see what they cost ("Molten Sheet", "Enemy Container").
  if (const char* hide = std::getenv("BENCH_HIDE")) {
    // Every object whose name starts with NAME ("Weapon." hides every character's weapon).
    const std::string prefix(hide);
    std::vector<engine::GameObject*> matches;
    for (const auto& root : world.Roots()) {
      root->ForEachInHierarchy([&](engine::GameObject& o) {
        if (o.Name().rfind(prefix, 0) == 0) matches.push_back(&o);
      });
    }
    for (engine::GameObject* o : matches) o->SetActive(false);
  }
  // Framed as a match in full swing: every character on screen, so the camera stands back from the
  // centre (at the match's angle and field of view) rather than over one of them.
  arena.mainCamera->transform.SetPosition(MatchCamera::Offset() * (state.range(0) == 0 ? 1.0f : 1.6f));

  for (int i = 0; i < 120; ++i) {  // particles fill up, meshes upload
    world.RunFrame(1.0f / 60.0f);
    window->Present();
  }
  // BENCH_SHOT=DIR keeps a picture of what is measured.
  if (const char* dir = std::getenv("BENCH_SHOT")) {
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
    world.RunFrame(1.0f / 60.0f);
    if (window->ReadPixels(pixels, width, height)) {
      engine::WritePng(std::string(dir) + "/arena" + std::to_string(state.range(0)) + ".png", pixels, width, height);
    }
    window->Present();
  }
  bench::TimeFrames(state, world, *window);
  state.counters["characters"] = characters;
}
// Pins the process to the two cores `list` names ("A,B") before any thread starts; false when the
// list is not two core numbers or the system refuses.
bool PinToTwoCores(const char* list) {
  int a = -1, b = -1;
  char rest = 0;
  if (std::sscanf(list, "%d,%d%c", &a, &b, &rest) != 2 || a < 0 || b < 0 || a >= CPU_SETSIZE ||
      b >= CPU_SETSIZE || a == b) {
    std::fprintf(stderr, "--two-cores wants two different core numbers, as in --two-cores=2,3\n");
    return false;
  }
  cpu_set_t set;
  CPU_ZERO(&set);
  CPU_SET(a, &set);
  CPU_SET(b, &set);
  if (sched_setaffinity(0, sizeof set, &set) != 0) {
    std::fprintf(stderr, "cannot keep the benchmark on cores %d and %d: %s\n", a, b, std::strerror(errno));
    return false;
  }
  setenv("LP_NUM_THREADS", "2", 0);
  std::printf("two cores: %d and %d, LP_NUM_THREADS=%s\n", a, b, std::getenv("LP_NUM_THREADS"));
  return true;
}

}  // namespace

// Our own flags first; the rest go to Google Benchmark.
int main(int argc, char** argv) {
  int frames = 600;
  std::vector<char*> rest = {argv[0]};
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--two-cores" || arg.starts_with("--two-cores=")) {
      if (!PinToTwoCores(arg == "--two-cores" ? "2,3" : arg.c_str() + std::strlen("--two-cores="))) return 2;
    } else if (arg.starts_with("--frames=")) {
      char* end = nullptr;
      const long n = std::strtol(arg.c_str() + std::strlen("--frames="), &end, 10);
      if (*end != '\0' || n < 1 || n > 100000) {
        std::fprintf(stderr, "--frames wants a whole number from 1 to 100000\n");
        return 2;
      }
      frames = static_cast<int>(n);
    } else {
      rest.push_back(argv[i]);
    }
  }
  // Argument: the map id (0: SceneNames::kGameScene, 8 characters; 1: kGameSceneNewMap, 12).
  benchmark::RegisterBenchmark("BM_ArenaFrame", BM_ArenaFrame)
      ->Arg(0)
      ->Arg(1)
      ->Iterations(frames)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  int count = static_cast<int>(rest.size());
  benchmark::Initialize(&count, rest.data());
  if (benchmark::ReportUnrecognizedArguments(count, rest.data())) return 2;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
