#pragma once
// The timing loop of the frame benchmarks: each measured frame runs the world, waits for the
// driver to finish drawing and presents, and the counters say where the median frame went:
// `submit_ms` simulating and sending, `draw_ms` the driver finishing, the rest the swap; with
// the median and 99th percentile of whole frames and what the renderer drew. `cpu_ms` is the
// process's CPU time (user and system, the software rasteriser's threads with it) per frame: on a
// shared machine it says what the frame costs when the wall clock only says how busy the others are.
// Under `valgrind --tool=callgrind --instr-atstart=no` only the measured frames are counted, every
// thread's instructions with them (the rasteriser's compiled shaders too): an exact figure where
// the clock is noisy.

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <vector>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#define CALLGRIND_ZERO_STATS
#define CALLGRIND_DUMP_STATS_AT(name)
#endif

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
  const auto cpuMs = [] {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec * 1e-3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
  };
  CALLGRIND_START_INSTRUMENTATION;
  CALLGRIND_ZERO_STATS;
  const double cpuStart = cpuMs();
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
  CALLGRIND_DUMP_STATS_AT("measured frames");
  CALLGRIND_STOP_INSTRUMENTATION;
  if (frames.empty()) return;
  state.counters["cpu_ms"] = (cpuMs() - cpuStart) / static_cast<double>(frames.size());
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
