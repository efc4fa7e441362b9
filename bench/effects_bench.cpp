// What the effects cost the frame: building a fireball from its template (every cast does), and
// simulating a heavy moment of a twelve-character match (the particles of burning, empowered
// characters, fireballs with trails, the trap and the lava glow) for one frame.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/effect_library.h"
#include "content/effect_templates.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/platform/resources.h"
#include "engine/render/particle_system.h"

namespace {

// Loads the effect library once, into a static that both benchmarks share, so reading it stays out
// of the timed loops. One benchmark creates and removes a fireball from a template built
// beforehand; the other fills a world with effects, lets them run, then times frames while the
// fireballs keep moving.
std::shared_ptr<const content::EffectLibrary> Library() {
  static const auto library =
      content::EffectLibrary::Load(engine::Resources(engine::Resources::FindAssetsDir("")));
  return library;
}

void BM_InstantiateFireball(benchmark::State& state) {
  engine::World world(1);
  const auto fireball = content::BuildEffectTemplate(Library(), "fireball");
  for (auto _ : state) {
    engine::GameObject& f = world.Instantiate(fireball, engine::Vec3(0, 1, 0), engine::Quat(1, 0, 0, 0));
    world.Remove(f);
    // This zero-length frame is inside the timed loop, so the figure covers creation, removal and
    // a frame in which no game time passes.
    world.RunFrame(0.0f);
  }
}
BENCHMARK(BM_InstantiateFireball)->Unit(benchmark::kMicrosecond);

void BM_HeavyMatchEffectsFrame(benchmark::State& state) {
  engine::World world(1);
  const auto make = [&](const std::string& name, const engine::Vec3& at) -> engine::GameObject& {
    return world.Instantiate(content::BuildEffectTemplate(Library(), name), at, engine::Quat(1, 0, 0, 0));
  };
  for (int i = 0; i < 12; ++i) {
    // A grid of four columns and three rows around the origin: i = 7 is column 3, row 1, which
    // gives x = 6, z = 0.
    const engine::Vec3 at(static_cast<float>(i % 4) * 4.0f - 6.0f, 0.0f,
                          static_cast<float>(i / 4) * 4.0f - 4.0f);
    for (const char* name : {"burnEffects", "avatarAura", "avatarSword"}) {
      // These systems are started by hand; the lava glow, fireballs and trap get no such call.
      for (auto* s : make(name, at).GetComponentsInChildren<engine::ParticleSystem>(true)) s->Play();
    }
    make("lavaGlow", at * 2.0f);
  }
  std::vector<engine::GameObject*> fireballs;
  for (int i = 0; i < 20; ++i) fireballs.push_back(&make("fireball", engine::Vec3(0, 1, 0)));
  make("trap", engine::Vec3(0.0f));
  float t = 0.0f;
  const auto step = [&] {
    t += 1.0f / 60.0f;
    for (size_t i = 0; i < fireballs.size(); ++i) {
      // Each fireball is one radian ahead of the one before on a circle of radius 8; at 2 radians
      // a second it covers 16 units a second.
      const float a = t * 2.0f + static_cast<float>(i);
      fireballs[i]->transform.SetPosition(engine::Vec3(std::sin(a) * 8.0f, 1.0f, std::cos(a) * 8.0f));
    }
    world.RunFrame(1.0f / 60.0f);
  };
  // 120 steps are two seconds of game time.
  for (int i = 0; i < 120; ++i) step();  // let every system fill up
  size_t alive = 0;
  for (auto _ : state) {
    step();
  }
  // Counted once after the timed loop, so the counter shows the last frame and not an average.
  for (auto* s : world.System<engine::ParticleSystems>().All()) alive += s->AliveCount();
  state.counters["particles"] = static_cast<double>(alive);
}
BENCHMARK(BM_HeavyMatchEffectsFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
