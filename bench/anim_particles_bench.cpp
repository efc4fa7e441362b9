// One frame of a match's animation load: 12 characters running the shipped character controller
// (2 layers, 6 + 2 states, curves on 8 transforms) with their parameters changing as in play, and
// 40 particle systems holding about 50 particles each.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "engine/anim/animation_library.h"
#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "engine/render/particle_system.h"
#include "match/match_vocabulary.h"

// Counts heap allocations, to show that a steady frame makes none.
static std::atomic<long> gAllocations{0};
void* operator new(std::size_t size) {
  ++gAllocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
// Out of line, so that the compiler does not pair an inlined free with the new above.
[[gnu::noinline]] static void Release(void* p) noexcept { std::free(p); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Plays like a character: runs and stops, casts, takes hits, flies now and then, and answers its
// step events.
class Actor : public engine::Component {
 public:
  explicit Actor(int phase) : phase_(phase) {}
  void OnCreate() override {
    animator_ = Object().GetComponent<engine::Animator>();
    runParameter_ = animator_->Controller().FindParameter("Run");
    RegisterOperation("RightStepEvent", [this] { ++steps; });
    RegisterOperation("LeftStepEvent", [this] { ++steps; });
    RegisterOperation("ActivateShieldVisual", [] {});
    RegisterOperation("SpawnCompleted", [] {});
  }
  void OnFrame() override {
    const int f = ++frame_ + phase_ * 17;
    animator_->SetBool(runParameter_, (f / 90) % 3 != 0);
    if (f % 47 == 0) animator_->SetTrigger("CastFireball");
    if (f % 131 == 0) animator_->SetTrigger("TakeDamage");
    if (f % 400 == 0) animator_->SetBool("IsFlying", (f / 400) % 2 == 1);
  }
  int steps = 0;

 private:
  engine::Animator* animator_ = nullptr;
  int runParameter_ = -1;
  int phase_ = 0;
  int frame_ = 0;
};

void BuildCharacters(engine::World& world, int count) {
  auto controller = world.System<engine::AnimationLibrary>().Controller("Animations/character.json");
  for (int i = 0; i < count; ++i) {
    auto& character = world.CreateObject("Character");
    character.transform.SetPosition(
        {static_cast<float>(i % 4) * 3.0f, 0.0f, static_cast<float>(i / 4) * 3.0f});
    // The nodes the character controller's curves drive (content/character_model.h builds the
    // real figure around the same ones).
    auto& model = world.CreateObject(CharacterNodes::kModel, &character);
    auto& rig = world.CreateObject("rig", &model);
    auto& pelvis = world.CreateObject("pelvis", &rig);
    world.CreateObject("head", &pelvis);
    world.CreateObject("armL", &pelvis);
    world.CreateObject(CharacterNodes::kRightHandSlot, &world.CreateObject("armR", &pelvis));
    world.CreateObject("legL", &rig);
    world.CreateObject("legR", &rig);
    character.AddComponent<engine::Animator>(controller);
    character.AddComponent<Actor>(i);
  }
}

void BuildEffects(engine::World& world, int count) {
  for (int i = 0; i < count; ++i) {
    engine::ParticleSystemDefinition d;
    d.duration = 2.0f;
    d.emissionRate = 50.0f;  // with a 1 s life: about 50 alive
    d.startLifetimeMin = 0.8f;
    d.startLifetimeMax = 1.2f;
    d.startSpeedMin = 0.5f;
    d.startSpeedMax = 2.0f;
    d.gravity = {0.0f, 1.5f, 0.0f};
    d.drag = 0.3f;
    d.sizeOverLifetime = {{0.0f, 0.3f}, {0.3f, 1.0f}, {1.0f, 0.0f}};
    d.colorOverLifetime = {{0.0f, engine::Vec4(1.0f)}, {1.0f, engine::Vec4(1.0f, 0.3f, 0.0f, 0.0f)}};
    d.bursts = {{0.0f, 5}};
    d.worldSpace = i % 3 != 0;
    d.shape = i % 2 == 0 ? engine::EmitterShape::kCone : engine::EmitterShape::kSphere;
    auto& o = world.CreateObject("Effect");
    o.transform.SetPosition({static_cast<float>(i % 8), 0.5f, static_cast<float>(i / 8)});
    o.AddComponent<engine::ParticleSystem>(d);
  }
}

void Warm(engine::World& world) {
  for (int i = 0; i < 120; ++i) world.RunFrame(kFrame);
}

void BM_AnimationAndParticlesFrame(benchmark::State& state) {
  engine::World world(1);
  BuildCharacters(world, 12);
  BuildEffects(world, 40);
  Warm(world);
  const long before = gAllocations.load();
  for (auto _ : state) world.RunFrame(kFrame);
  state.counters["allocs/frame"] =
      static_cast<double>(gAllocations.load() - before) / static_cast<double>(state.iterations());
  size_t particles = 0;
  for (auto* s : world.System<engine::ParticleSystems>().All()) particles += s->AliveCount();
  state.counters["animators"] = static_cast<double>(world.System<engine::Animators>().Count());
  state.counters["particles"] = static_cast<double>(particles);
}
BENCHMARK(BM_AnimationAndParticlesFrame)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

void BM_AnimatorsOnly(benchmark::State& state) {
  engine::World world(1);
  BuildCharacters(world, 12);
  Warm(world);
  for (auto _ : state) world.RunFrame(kFrame);
}
BENCHMARK(BM_AnimatorsOnly)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_ParticlesOnly(benchmark::State& state) {
  engine::World world(1);
  BuildEffects(world, 40);
  Warm(world);
  for (auto _ : state) world.RunFrame(kFrame);
}
BENCHMARK(BM_ParticlesOnly)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

// The frame with nothing in it, for the engine core's own share.
void BM_EmptyFrame(benchmark::State& state) {
  engine::World world(1);
  Warm(world);
  for (auto _ : state) world.RunFrame(kFrame);
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
