// One frame of the engine core with 1000 objects of 3 components each and 2000 waiting routines.

#include <benchmark/benchmark.h>

#include "engine/core/world.h"

namespace {

using engine::Routine;

// Loads the core with a thousand objects, each carrying a Mover, a Spinner and a Waiter, and times
// whole frames. Between them the components use the frame, physics-step and late-frame handlers,
// and Spinner passes its angle from the physics step to the late frame. Each Waiter adds two
// suspended routines.
class Mover : public engine::Component {
 public:
  void OnFrame() override {
    auto& t = Object().transform;
    t.SetLocalPosition(t.LocalPosition() + engine::Vec3(0.0f, 0.0f, FrameTime()));
  }
};

class Spinner : public engine::Component {
 public:
  void OnPhysicsStep() override { angle += 1.0f; }
  void OnLateFrame() override { Object().transform.SetLocalRotation(engine::QuatFromYaw(angle)); }
  float angle = 0;
};

class Waiter : public engine::Component {
 public:
  Routine LongWait() {
    // 1000 s is 60000 frames of 1/60 s, and the loop then waits again, so the routine never ends.
    for (;;) co_await engine::Seconds(1000.0f);
  }
  Routine Condition() {
    // Nothing here sets done, so this routine stays waiting throughout.
    co_await engine::Until([this] { return done; });
  }
  bool done = false;
};

void BM_CoreFrame(benchmark::State& state) {
  engine::World world(1);
  for (int i = 0; i < 1000; ++i) {
    auto& o = world.CreateObject("o");
    o.AddComponent<Mover>();
    o.AddComponent<Spinner>();
    auto& w = o.AddComponent<Waiter>();
    w.StartRoutine(w.LongWait());
    w.StartRoutine(w.Condition());
  }
  world.RunFrame(1.0f / 60.0f);
  for (auto _ : state) {
    world.RunFrame(1.0f / 60.0f);
  }
  state.counters["objects"] = static_cast<double>(world.ObjectCount());
  state.counters["routines"] = static_cast<double>(world.Routines().RunningCount());
}
BENCHMARK(BM_CoreFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
