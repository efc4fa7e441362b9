// A headless match frame in the larger arena ("GameSceneNewMap", 12 characters) with a number of
// live fireballs of the real template kept in the air (Arg): homing, trails, hits and ends. Fireballs
// are cast from random characters in random headings whenever fewer than Arg are flying. The time
// reported is the median of one World::RunFrame (1/60 s of game time) over the timed frames, with
// the frame profile's split (the game's own handlers, physics, navigation, ...) of 600 frames more.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "app/runner.h"
#include "content/match_scene.h"
#include "engine/core/world.h"
#include "engine/platform/platform.h"
#include "engine/ui/canvas_system.h"
#include "match/character_manager.h"
#include "match/match_manager.h"
#include "match/match_vocabulary.h"
#include "match/projectile.h"
#include "tests/platform/temp_dir.h"

namespace {

void BM_MatchFrameWithFireballs(benchmark::State& state) {
  const size_t fireballs = static_cast<size_t>(state.range(0));
  test::TempDir data;
  engine::World world(11);
  engine::PlatformConfig config;
  config.headless = true;
  config.dataDir = data.Path();
  world.AddSystem(std::make_unique<engine::Platform>(world, config));
  app::SetUpHeadless(world);
  content::RegisterMatchScenes(world);
  content::LoadMatch(world, 1);
  for (int i = 0; i < 240; ++i) world.RunFrame(1.0f / 60.0f);  // the start-up sequence and the top-up

  engine::Random& random = world.EffectsRandom();
  const auto keepFireballsFlying = [&] {
    MatchManager& match = *MatchManager::instance;
    while (match.projectileList.size() < fireballs && !match.characterList.empty()) {
      CharacterManager* caster = match.characterList[random.Index(match.characterList.size())].Get();
      if (!caster || caster->isDead) break;
      const engine::Vec3 from = caster->Object().transform.Position() + engine::Vec3(0.0f, 1.0f, 0.0f);
      CharacterManager::CreateProjectile(caster, engine::DirectionOfYaw(random.Range(0.0f, 360.0f)), from, 8.0f,
                                         8.0f, 1.0f, 3.0f, 1.0f, 0, 1, 0, nullptr);
    }
  };
  std::vector<double> frames;
  for (auto _ : state) {
    keepFireballsFlying();
    const auto start = std::chrono::steady_clock::now();
    world.RunFrame(1.0f / 60.0f);
    frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  // The split comes from 600 frames more with the profile on (its clock reads would skew the median).
  world.SetProfiling(true);
  for (int i = 0; i < 600; ++i) {
    keepFireballsFlying();
    world.RunFrame(1.0f / 60.0f);
  }
  std::sort(frames.begin(), frames.end());
  state.counters["median_ms"] = frames[frames.size() / 2];
  state.counters["p95_ms"] = frames[frames.size() * 95 / 100];
  state.counters["live"] = static_cast<double>(MatchManager::instance->projectileList.size());
  // Where the timed frames went, in ms a frame: the game's own handlers against the libraries' systems.
  const engine::FrameProfile& p = world.Profile();
  const auto perFrame = [&](double seconds) { return 1000.0 * seconds / static_cast<double>(p.frames); };
  state.counters["game_ms"] = perFrame(p.componentSeconds + p.routineSeconds);
  for (const auto& [name, seconds] : p.systemSeconds) {
    if (name == "engine::PhysicsWorld") state.counters["physics_ms"] = perFrame(seconds);
    if (name == "engine::Navigation") state.counters["nav_ms"] = perFrame(seconds);
    if (name == "engine::ParticleSystems") state.counters["particles_ms"] = perFrame(seconds);
    if (name == "engine::CanvasSystem") state.counters["canvas_ms"] = perFrame(seconds);
  }
}

BENCHMARK(BM_MatchFrameWithFireballs)->Arg(0)->Arg(30)->Iterations(1800)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
