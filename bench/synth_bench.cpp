// Rendering cost of each game sound (the build renders them all, one build step per sound), and of
// the synthesiser's inner loops. The build's goal: all sounds in well under 10 s on 2 cores.

#include <benchmark/benchmark.h>

#include "engine/core/random.h"
#include "tools/synth/audio_buffer.h"
#include "tools/synth/reverb.h"
#include "tools/synth/sound_bank.h"
#include "tools/synth/voices.h"
#include "tools/synth/wav_file.h"

namespace {

void BM_RenderSound(benchmark::State& state) {
  const synth::SoundRecipe& recipe = synth::SoundRecipes()[static_cast<size_t>(state.range(0))];
  state.SetLabel(recipe.name);
  double seconds = 0.0;
  for (auto _ : state) {
    const synth::AudioBuffer sound = synth::RenderSound(recipe);
    seconds = sound.Seconds();
    benchmark::DoNotOptimize(sound.Channel(0).data());
  }
  state.counters["audio_s"] = seconds;
}
BENCHMARK(BM_RenderSound)->DenseRange(0, 13)->Unit(benchmark::kMillisecond);

void BM_PluckNote(benchmark::State& state) {
  engine::Random random(1);
  for (auto _ : state) benchmark::DoNotOptimize(synth::Pluck(22050, 440.0, 1.5f, 0.5f, 1.0f, random).data());
}
BENCHMARK(BM_PluckNote)->Unit(benchmark::kMicrosecond);

// One second of stereo reverb at the music's rate.
void BM_ReverbSecond(benchmark::State& state) {
  synth::AudioBuffer in(2, 22050, 22050), out(2, 22050, 22050);
  in.Channel(0)[0] = 1.0f;
  for (auto _ : state) {
    synth::AddReverb(in, out, {}, 1.0f);
    benchmark::DoNotOptimize(out.Channel(0).data());
  }
}
BENCHMARK(BM_ReverbSecond)->Unit(benchmark::kMicrosecond);

void BM_EncodeMusicLoop(benchmark::State& state) {
  const synth::AudioBuffer loop(2, 22050, 22050 * 40);
  for (auto _ : state) benchmark::DoNotOptimize(synth::EncodeWav(loop).data());
}
BENCHMARK(BM_EncodeMusicLoop)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
