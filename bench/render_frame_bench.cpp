// Frame time of a full arena-sized picture at 1280 × 720: about 50,000 triangles of lit meshes,
// 2,000 particles (when the particle simulation is in the build), sprites, and 100 canvas widgets
// that change every frame. Needs a display: run it under `xvfb-run -a -s "-screen 0 1280x720x24"`.
// Reports the median and the 99th percentile of whole frames (simulate, draw, finish, swap).
// BENCH_NO_MESHES, BENCH_NO_PARTICLES, BENCH_NO_CANVAS leave one part out, to see what it costs.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/frame_timing.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/primitives.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite.h"
#include "engine/render/window.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite_library.h"
#include "engine/ui/ui_factory.h"
#include "engine/ui/ui_image.h"

namespace {

using engine::Vec3;
using engine::Vec4;

constexpr int kSpheres = 140;  // 352 triangles each
constexpr int kParticleSystems = 10;
constexpr int kParticlesEach = 200;

// Changes the HUD every frame as a match does: numbers over heads, bars and cooldowns.
class HudTicker : public engine::Component {
 public:
  std::vector<engine::Label*> labels;
  std::vector<engine::UiImage*> fills;
  void OnFrame() override {
    ++frame_;
    for (size_t i = 0; i < labels.size(); ++i) {
      labels[i]->SetText(std::to_string((frame_ * 37 + static_cast<int>(i) * 101) % 1000));
    }
    for (size_t i = 0; i < fills.size(); ++i) {
      fills[i]->SetFillAmount(static_cast<float>((frame_ + static_cast<int>(i) * 7) % 100) / 100.0f);
    }
  }

 private:
  int frame_ = 0;
};

// The canvas: `count` widgets, two fifths outlined labels whose numbers change every frame, two
// fifths bars and cooldowns whose fills move, one fifth buttons with captions.
void AddCanvasWidgets(engine::World& world, int count) {
  engine::SpriteLibrary& sprites = world.System<engine::CanvasSystem>().Sprites();
  engine::GameObject& root = engine::ui::CreateCanvas(world, "HUD").Object();
  HudTicker& ticker = root.AddComponent<HudTicker>();
  const int pairs = count * 2 / 5;
  for (int i = 0; i < pairs; ++i) {
    const engine::Vec2 at(60.0f + 180.0f * static_cast<float>(i % 10),
                          200.0f + 120.0f * static_cast<float>(i / 10));
    engine::Label& label =
        engine::ui::CreateLabel(world, root, "Damage", {{0, 0}, {0, 0}, at, {170, 50}}, "0", 36);
    label.SetOutline(2, Vec4(0, 0, 0, 1));
    ticker.labels.push_back(&label);
    engine::UiImage& bar =
        engine::ui::CreateImage(world, root, "Bar", {{0, 0}, {0, 0}, at + engine::Vec2(0, -40), {160, 16}},
                                Vec4(0.9f, 0.2f, 0.2f, 1));
    bar.SetSprite(sprites.RoundedRect(8));
    bar.SetFill(i % 4 == 0 ? engine::FillMethod::kRadial360 : engine::FillMethod::kHorizontal);
    ticker.fills.push_back(&bar);
  }
  for (int i = 0; i < count - 2 * pairs; ++i) {
    engine::ui::CreateButton(
        world, root, "Talent",
        {{1, 1},
         {1, 1},
         {-40.0f - 200.0f * static_cast<float>(i % 5), -40.0f - 90.0f * static_cast<float>(i / 5)},
         {180, 80}},
        i % 2 ? "화염구" : "Fireball");
  }
}

void BuildScene(engine::World& world) {
  engine::GameObject& cam = world.CreateObject("Camera");
  cam.transform.SetPosition(Vec3(0, 26, -14.354f));
  cam.transform.SetEulerAngles(Vec3(61.1f, 0, 0));
  auto& camera = cam.AddComponent<engine::Camera>();
  camera.fieldOfView = 20.0f;
  camera.nearClip = 1.0f;
  camera.farClip = 100.0f;

  world.CreateObject("Floor").AddComponent<engine::MeshRenderer>(
      engine::Primitives::Grid(40, 40, 20), engine::Material::Lit(Vec4(0.76f, 0.62f, 0.44f, 1)));
  const auto sphere = engine::Primitives::Sphere(0.45f, 16, 12);
  const int spheres = std::getenv("BENCH_NO_MESHES") ? 0 : kSpheres;
  for (int i = 0; i < spheres; ++i) {
    engine::GameObject& o = world.CreateObject("Ball");
    o.transform.SetPosition(
        Vec3(-8.4f + 1.2f * static_cast<float>(i % 14), 0.5f, -4.5f + 1.1f * static_cast<float>(i / 14)));
    const float hue = static_cast<float>(i % 7) / 7.0f;
    o.AddComponent<engine::MeshRenderer>(sphere,
                                         engine::Material::Lit(Vec4(0.5f + 0.5f * hue, 0.4f, 1.0f - hue, 1)));
  }
  for (int i = 0; i < 60; ++i) {
    engine::GameObject& o = world.CreateObject("Tile");
    o.transform.SetPosition(
        Vec3(-6.0f + 0.5f * static_cast<float>(i % 12), 0.02f, 5.0f + 0.5f * static_cast<float>(i / 12)));
    o.transform.SetEulerAngles(Vec3(90, 0, 0));
    o.AddComponent<engine::Sprite>(engine::SpriteShape::kBlob, engine::Vec2(0.5f), Vec4(0.1f, 0, 0, 0.5f));
  }
  const int particleSystems = std::getenv("BENCH_NO_PARTICLES") ? 0 : kParticleSystems;
  for (int i = 0; i < particleSystems; ++i) {
    engine::ParticleSystemDefinition def;
    def.startLifetimeMin = def.startLifetimeMax = 1.0f;
    def.emissionRate = static_cast<float>(kParticlesEach) * 1.5f;
    def.maxParticles = kParticlesEach;
    def.startSizeMin = 0.3f;
    def.startSizeMax = 0.6f;
    def.blend = i % 2 ? engine::ParticleBlend::kAlpha : engine::ParticleBlend::kAdditive;
    def.look = i % 2 ? engine::ParticleLook::kSmoke : engine::ParticleLook::kFlame;
    engine::GameObject& o = world.CreateObject("Fire");
    o.transform.SetPosition(Vec3(-7.0f + 1.5f * static_cast<float>(i), 1.0f, 0));
    o.transform.SetEulerAngles(Vec3(-90, 0, 0));
    o.AddComponent<engine::ParticleSystem>(def);
  }
  if (!std::getenv("BENCH_NO_CANVAS")) AddCanvasWidgets(world, 100);
}

void BM_RenderFrame(benchmark::State& state) {
  engine::World world(1);
  world.System<engine::InputSystem>();
  engine::WindowOptions options;
  options.vsync = false;
  options.msaaSamples = static_cast<int>(state.range(0));
  auto window = engine::Window::Create(world, options);
  if (!window) {
    state.SkipWithError("no display: run under xvfb-run");
    return;
  }
  if (!std::getenv("BENCH_EMPTY")) BuildScene(world);
  for (int i = 0; i < 90; ++i) {  // particles fill up, meshes upload
    world.RunFrame(1.0f / 60.0f);
    window->Present();
  }
  bench::TimeFrames(state, world, *window);
  state.counters["msaa"] = window->MsaaSamples();
  if (const auto* canvas = world.FindSystem<engine::CanvasSystem>()) {
    state.counters["canvas_graphics"] = canvas->DrawnGraphicCount();
    state.counters["canvas_draw_calls"] = canvas->DrawCallCount();
  }
}
// Argument: the multisampling asked for (the game asks for 4; 0 shows what it costs).
BENCHMARK(BM_RenderFrame)->Arg(4)->Arg(0)->Iterations(600)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
