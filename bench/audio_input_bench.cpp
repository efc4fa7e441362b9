// Per-frame cost of sound and input actions: the silent audio backend moving 64 playing sources on
// (12 characters of five channels, a few fireballs), and the game's action set evaluated against a
// gamepad whose stick moves every frame, on its own and as a whole frame of the input systems.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/input/input_action_system.h"

namespace {

// A one-second 8 kHz mono WAV, made here so the benchmark needs no files.
std::string OneSecondWav() {
  std::string out = "RIFF";
  const auto put32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
  };
  const auto put16 = [&](uint16_t v) {
    out.push_back(static_cast<char>(v & 0xff));
    out.push_back(static_cast<char>(v >> 8));
  };
  put32(36 + 16000);
  out += "WAVEfmt ";
  put32(16);
  put16(1);
  put16(1);
  put32(8000);
  put32(16000);
  put16(2);
  put16(16);
  out += "data";
  put32(16000);
  out.append(16000, '\0');
  return out;
}

void BM_SilentAudioFrame(benchmark::State& state) {
  engine::World world(1);
  engine::AudioConfig config;
  config.backend = engine::AudioConfig::Backend::kSilent;
  config.channels = 64;
  auto& audio = world.AddSystem(std::make_unique<engine::AudioSystem>(world, config));
  const std::string bytes = OneSecondWav();
  const engine::AudioClip clip = audio.ClipFromBytes("tone", bytes.data(), bytes.size());
  for (int i = 0; i < 64; ++i) {
    auto& source = world.CreateObject("Speaker").AddComponent<engine::AudioSource>();
    source.SetLoop(true);
    source.Play(clip);
  }
  for (auto _ : state) world.RunFrame(1.0f / 60.0f);
  state.counters["voices"] = audio.ActiveVoiceCount();
}
BENCHMARK(BM_SilentAudioFrame);

struct Moving : engine::ControlReader {
  engine::GamepadState pad;
  engine::Vec2 ReadControl(const engine::ControlPath& c) const override { return pad.Read(c.gamepad); }
};

void BM_PlayerControlsUpdate(benchmark::State& state) {
  engine::World world(1);
  auto& actions = world.System<engine::InputActionSystem>();
  std::unique_ptr<engine::ActionSet> set = actions.Load("Input/PlayerControls.json");
  actions.Disconnect(*set);
  engine::Vec2 last(0.0f);
  set->FindAction("Move").OnPerformed([&](const engine::ActionContext& c) { last = c.ReadVector2(); });
  set->Enable();
  Moving controls;
  float t = 0.0f;
  for (auto _ : state) {
    t += 0.01f;
    controls.pad.leftStick = engine::Vec2(std::cos(t), std::sin(t));
    controls.pad.rightTrigger = std::fmod(t, 1.0f);
    set->Update(controls, t);
  }
  benchmark::DoNotOptimize(last);
}
BENCHMARK(BM_PlayerControlsUpdate);

void BM_InputFrameWithPlayerControls(benchmark::State& state) {
  engine::World world(1);
  auto& actions = world.System<engine::InputActionSystem>();
  std::unique_ptr<engine::ActionSet> set = actions.Load("Input/PlayerControls.json");
  set->Enable();
  float t = 0.0f;
  for (auto _ : state) {
    t += 0.01f;
    actions.VirtualGamepad().leftStick = engine::Vec2(std::cos(t), std::sin(t));
    world.RunFrame(1.0f / 60.0f);
  }
}
BENCHMARK(BM_InputFrameWithPlayerControls);

}  // namespace

BENCHMARK_MAIN();
