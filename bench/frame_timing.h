#pragma once
// The timing loop of the frame benchmarks: each measured frame runs the world, waits for the
// driver to finish drawing and presents, and the counters say where the median frame went:
// `submit_ms` simulating and sending, `draw_ms` the driver finishing, the rest the swap; with
// the median and 99th percentile of whole frames and what the renderer drew.

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/render_system.h"
#include "engine/render/window.h"

namespace bench {

inline void TimeFrames(benchmark::State& state, engine::World& world, engine::Window& window) {
  std::vector<double> frames, submits, finishes;
  frames.reserve(4096);
  submits.reserve(4096);
  finishes.reserve(4096);
  using Clock = std::chrono::steady_clock;
  const auto ms = [](Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
  };
  for (auto _ : state) {
    const auto start = Clock::now();
    world.RunFrame(1.0f / 60.0f);
    const auto submitted = Clock::now();
    glFinish();
    const auto finished = Clock::now();
    window.Present();
    frames.push_back(ms(start, Clock::now()));
    submits.push_back(ms(start, submitted));
    finishes.push_back(ms(submitted, finished));
  }
  if (frames.empty()) return;
  for (auto* list : {&frames, &submits, &finishes}) std::sort(list->begin(), list->end());
  state.counters["submit_ms"] = submits[submits.size() / 2];
  state.counters["draw_ms"] = finishes[finishes.size() / 2];
  state.counters["median_ms"] = frames[frames.size() / 2];
  state.counters["p99_ms"] = frames[std::min(frames.size() - 1, frames.size() * 99 / 100)];
  const auto& stats = world.System<engine::RenderSystem>().LastStats();
  state.counters["draw_calls"] = stats.drawCalls;
  state.counters["triangles"] = static_cast<double>(stats.triangles);
  state.counters["sprites"] = stats.sprites;
  state.counters["particles"] = stats.particles;
}

}  // namespace bench
