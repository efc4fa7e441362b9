// What making characters costs: a match spawns a bot or player template per character and the
// menu builds every display model; both should stay well under a frame.

#include <benchmark/benchmark.h>

#include <memory>

#include "content/character_content.h"
#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "engine/platform/platform.h"

namespace {

// Times creating a bot or a display model from its template, and one frame of twelve animated
// characters. The two creation benchmarks go through Instantiate and share one headless world,
// built on first use and kept until the process ends, so its setup stays outside their timed
// loops. The animation benchmark builds a world of its own, so nothing carries over between them.
engine::World& SharedWorld() {
  static engine::World* world = [] {
    auto* w = new engine::World(1);
    engine::PlatformConfig config;
    config.headless = true;
    w->AddSystem(std::make_unique<engine::Platform>(*w, config));
    w->System<content::CharacterContent>();
    return w;
  }();
  return *world;
}

void Instantiate(benchmark::State& state, bool model) {
  engine::World& world = SharedWorld();
  const auto& content = world.System<content::CharacterContent>();
  // Id 3 has to be in the catalogue, because the result is dereferenced unchecked.
  const content::CharacterTemplates& t = *content.FindCharacter(3);
  for (auto _ : state) {
    engine::GameObject& c = world.Instantiate(model ? t.model : t.bot);
    benchmark::DoNotOptimize(&c);
    // Removal is left out of the time, so the figure covers Instantiate alone; without it the
    // shared world would grow with every iteration.
    state.PauseTiming();
    world.Remove(c);
    world.RunFrame(1.0f / 60.0f);
    state.ResumeTiming();
  }
}

void BM_InstantiateBot(benchmark::State& state) { Instantiate(state, false); }
void BM_InstantiateDisplayModel(benchmark::State& state) { Instantiate(state, true); }

// Twelve animated characters running: the animators' share of a match frame.
void BM_TwelveCharactersAnimate(benchmark::State& state) {
  engine::World world(2);
  engine::PlatformConfig config;
  config.headless = true;
  world.AddSystem(std::make_unique<engine::Platform>(world, config));
  const auto& content = world.System<content::CharacterContent>();
  for (int i = 0; i < 12; ++i) {
    // The index wraps round a shorter catalogue: with five entries, i = 7 takes entry 2.
    const auto& look = content.Characters()[static_cast<size_t>(i) % content.Characters().size()];
    engine::GameObject& c =
        world.Instantiate(content.FindCharacter(look.id)->bot,
                          engine::Vec3(static_cast<float>(i) * 2.0f, 0, 0), engine::Quat(1, 0, 0, 0));
    // Even indices run, so six characters run and six do not.
    c.GetComponent<engine::Animator>()->SetBool("Run", i % 2 == 0);
  }
  world.RunFrame(1.0f / 60.0f);
  for (auto _ : state) world.RunFrame(1.0f / 60.0f);
}

BENCHMARK(BM_InstantiateBot)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InstantiateDisplayModel)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TwelveCharactersAnimate)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
