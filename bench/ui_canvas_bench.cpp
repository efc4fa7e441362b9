// A HUD of about 100 canvas widgets, every frame: 40 labels whose numbers change, 40 images with
// animated fills, 20 buttons with captions. Measures the canvas's own work per frame (layout,
// input routing, geometry), counts draw calls and heap allocations per frame, and — when a display
// is available (run under xvfb-run) — the same with the GL renderer drawing into a 1280 x 720
// window.

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite_library.h"
#include "engine/ui/ui_factory.h"
#include "engine/ui/ui_image.h"

namespace {

std::atomic<int64_t> gAllocations{0};

}  // namespace

// Counts every allocation the program makes, to show what a steady frame costs the heap.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(size_t size) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

using engine::Vec2;
using engine::Vec4;

// Builds the HUD; returns a function that changes it as a match would, frame by frame.
struct Hud {
  std::vector<engine::Label*> labels;
  std::vector<engine::UiImage*> fills;
  int frame = 0;

  explicit Hud(engine::World& world) {
    engine::CanvasSystem& ui = world.System<engine::CanvasSystem>();
    engine::GameObject& root = engine::ui::CreateCanvas(world, "hud").Object();
    for (int i = 0; i < 40; ++i) {
      const Vec2 at(60.0f + 180.0f * static_cast<float>(i % 10),
                    200.0f + 120.0f * static_cast<float>(i / 10));
      engine::Label& l =
          engine::ui::CreateLabel(world, root, "damage", {{0, 0}, {0, 0}, at, {170, 50}}, "0", 36);
      l.SetOutline(2, Vec4(0, 0, 0, 1));
      labels.push_back(&l);
      engine::UiImage& bar = engine::ui::CreateImage(
          world, root, "hp", {{0, 0}, {0, 0}, at + Vec2(0, -40), {160, 16}}, Vec4(0.9f, 0.2f, 0.2f, 1));
      bar.SetSprite(ui.Sprites().RoundedRect(8));
      bar.SetFill(i % 4 == 0 ? engine::FillMethod::kRadial360 : engine::FillMethod::kHorizontal);
      fills.push_back(&bar);
    }
    for (int i = 0; i < 20; ++i) {
      engine::ui::CreateButton(
          world, root, "talent",
          {{1, 1},
           {1, 1},
           {-40.0f - 200.0f * static_cast<float>(i % 5), -40.0f - 90.0f * static_cast<float>(i / 5)},
           {180, 80}},
          i % 2 ? "화염구" : "Fireball");
    }
  }
  void Animate() {
    ++frame;
    for (size_t i = 0; i < labels.size(); ++i)
      labels[i]->SetText(std::to_string((frame * 37 + static_cast<int>(i) * 101) % 1000));
    for (size_t i = 0; i < fills.size(); ++i)
      fills[i]->SetFillAmount(static_cast<float>((frame + static_cast<int>(i) * 7) % 100) / 100.0f);
  }
};

void Report(benchmark::State& state, engine::World& world, int64_t allocationsBefore, int64_t frames) {
  engine::CanvasSystem& ui = world.System<engine::CanvasSystem>();
  state.counters["draw_calls"] = ui.DrawCallCount();
  state.counters["graphics"] = ui.DrawnGraphicCount();
  state.counters["vertices"] = static_cast<double>(ui.Geometry().Vertices().size());
  state.counters["allocs_per_frame"] =
      static_cast<double>(gAllocations.load() - allocationsBefore) / static_cast<double>(frames);
}

void BM_HudHeadless(benchmark::State& state) {
  engine::World world(1);
  world.System<engine::Screen>().SetSize(Vec2(1280, 720));
  Hud hud(world);
  for (int i = 0; i < 200; ++i) {  // every glyph the numbers use is in the atlas after this
    hud.Animate();
    world.RunFrame(1.0f / 60.0f);
  }
  const int64_t before = gAllocations.load();
  int64_t frames = 0;
  for (auto _ : state) {
    hud.Animate();
    world.RunFrame(1.0f / 60.0f);
    ++frames;
  }
  Report(state, world, before, frames);
}
BENCHMARK(BM_HudHeadless)->Unit(benchmark::kMicrosecond);

// The same frame without the canvas: what the engine core itself costs.
void BM_EmptyWorld(benchmark::State& state) {
  engine::World world(1);
  for (int i = 0; i < 10; ++i) world.RunFrame(1.0f / 60.0f);
  const int64_t before = gAllocations.load();
  int64_t frames = 0;
  for (auto _ : state) {
    world.RunFrame(1.0f / 60.0f);
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(gAllocations.load() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_EmptyWorld)->Unit(benchmark::kMicrosecond);

void BM_HudWithGl(benchmark::State& state) {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    state.SkipWithError("no display (run under xvfb-run)");
    return;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_Window* window = SDL_CreateWindow("bench", 0, 0, 1280, 720, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
  if (!context) {
    state.SkipWithError("no GL 3.3 context");
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
    return;
  }
  {
    engine::World world(1);
    Hud hud(world);
    for (int i = 0; i < 200; ++i) {
      hud.Animate();
      world.RunFrame(1.0f / 60.0f);
    }
    glFinish();
    const int64_t before = gAllocations.load();
    int64_t frames = 0;
    for (auto _ : state) {
      hud.Animate();
      glClear(GL_COLOR_BUFFER_BIT);
      world.RunFrame(1.0f / 60.0f);
      glFinish();  // count the driver's work, not just handing it over
      ++frames;
    }
    Report(state, world, before, frames);
  }
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
}
BENCHMARK(BM_HudWithGl)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
