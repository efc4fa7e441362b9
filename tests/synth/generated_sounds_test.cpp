// The sound files the build generated: each listed clip exists, is a WAV of the format and length
// its kind needs, sits at the shared levels without clipping or offset, starts and ends cleanly
// (one-shots) or repeats without a seam (loops), keeps its energy out of the harsh top octaves,
// and is exactly what the recipes make now.
//
// Set EMBERWAKE_SOUND_REPORT=1 to print each clip's measurements.

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "engine/platform/resources.h"
#include "tools/synth/filters.h"
#include "tools/synth/mastering.h"
#include "tools/synth/sound_bank.h"
#include "tools/synth/sound_manifest.h"
#include "tools/synth/wav_file.h"

namespace {

using synth::AudioBuffer;
using synth::SoundKind;

double Db(double linear) { return 20.0 * std::log10(std::max(linear, 1e-12)); }

struct Clip {
  synth::SoundEntry entry;
  std::string path;
  std::vector<uint8_t> bytes;
  synth::WavData wav;
  AudioBuffer samples;  // as floats
};

// Reads the list and every file once for the whole suite.
class GeneratedSounds : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    const std::optional<synth::SoundManifest> manifest =
        synth::LoadSoundManifest(EMBERWAKE_SOUND_MANIFEST, &error);
    ASSERT_TRUE(manifest) << error;
    clips_ = new std::vector<Clip>();
    for (const synth::SoundEntry& entry : manifest->sounds) {
      Clip clip;
      clip.entry = entry;
      clip.path = std::string(EMBERWAKE_GENERATED_DIR) + "/" + entry.file;
      std::ifstream file(clip.path, std::ios::binary);
      clip.bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
      std::string why;
      if (std::optional<synth::WavData> wav = synth::DecodeWav(clip.bytes, &why)) {
        clip.wav = std::move(*wav);
        clip.samples = synth::ToBuffer(clip.wav);
      }
      clips_->push_back(std::move(clip));
    }
  }
  static void TearDownTestSuite() {
    delete clips_;
    clips_ = nullptr;
  }
  static const std::vector<Clip>& Clips() { return *clips_; }
  static bool Report() { return std::getenv("EMBERWAKE_SOUND_REPORT") != nullptr; }

 private:
  static std::vector<Clip>* clips_;
};

std::vector<Clip>* GeneratedSounds::clips_ = nullptr;

TEST_F(GeneratedSounds, EveryListedClipIsAWavOfItsKindsFormatAndLength) {
  ASSERT_FALSE(Clips().empty());
  for (const Clip& c : Clips()) {
    SCOPED_TRACE(c.entry.name + " at " + c.path);
    ASSERT_FALSE(c.bytes.empty()) << "missing or empty";
    std::string error;
    ASSERT_TRUE(synth::DecodeWav(c.bytes, &error)) << error;
    EXPECT_EQ(c.wav.bitsPerSample, 16);
    const double seconds = static_cast<double>(c.wav.Frames()) / c.wav.sampleRate;
    switch (c.entry.kind) {
      case SoundKind::kEffect:
        EXPECT_EQ(c.wav.channels, 1);
        EXPECT_EQ(c.wav.sampleRate, 44100);
        EXPECT_GE(seconds, 0.05);
        EXPECT_LE(seconds, 2.5);
        break;
      case SoundKind::kLoop:
        EXPECT_EQ(c.wav.channels, 1);
        EXPECT_EQ(c.wav.sampleRate, 44100);
        EXPECT_GE(seconds, 1.0);
        EXPECT_LE(seconds, 4.0);
        break;
      case SoundKind::kMusic:
        EXPECT_EQ(c.wav.channels, 2);
        EXPECT_EQ(c.wav.sampleRate, 22050);
        EXPECT_GE(seconds, 30.0);
        EXPECT_LE(c.bytes.size(), 4u * 1024u * 1024u);
        break;
    }
  }
}

// The game finds the list among its assets and each clip by its resource path, the files the
// build made being a fallback folder after assets/.
TEST_F(GeneratedSounds, TheGameFindsTheListAndEveryClipAsResources) {
  const std::string manifest = EMBERWAKE_SOUND_MANIFEST;
  engine::Resources resources(
      manifest.substr(0, manifest.size() - std::string("/Sounds/sounds.json").size()));
  resources.AddFallbackDir(EMBERWAKE_GENERATED_DIR);
  const std::optional<std::string> text = resources.LoadText("Sounds/sounds.json");
  ASSERT_TRUE(text);
  std::string error;
  ASSERT_TRUE(synth::ParseSoundManifest(*text, "Sounds/sounds.json", &error)) << error;
  for (const Clip& c : Clips()) {
    const std::optional<std::string> path = resources.FilePath(c.entry.file);
    ASSERT_TRUE(path) << c.entry.file;
    EXPECT_TRUE(std::filesystem::equivalent(*path, c.path)) << *path;
  }
}

// SDL's own WAV reader (which the game's sound engine uses) reads each file as ours does.
TEST_F(GeneratedSounds, SdlReadsEveryClipAlike) {
  for (const Clip& c : Clips()) {
    SCOPED_TRACE(c.entry.name);
    SDL_AudioSpec spec;
    Uint8* data = nullptr;
    Uint32 length = 0;
    ASSERT_NE(SDL_LoadWAV(c.path.c_str(), &spec, &data, &length), nullptr) << SDL_GetError();
    EXPECT_EQ(spec.freq, c.wav.sampleRate);
    EXPECT_EQ(spec.channels, c.wav.channels);
    EXPECT_EQ(spec.format, AUDIO_S16LSB);
    ASSERT_EQ(length, c.wav.samples.size() * 2);
    EXPECT_EQ(std::memcmp(data, c.wav.samples.data(), length), 0);
    SDL_FreeWAV(data);
  }
}

TEST_F(GeneratedSounds, LevelsArePeakNormalisedUnclippedAndCentred) {
  for (const Clip& c : Clips()) {
    SCOPED_TRACE(c.entry.name);
    ASSERT_GT(c.wav.Frames(), 0);
    int fullScale = 0;
    for (int16_t s : c.wav.samples) fullScale += (s >= 32767 || s <= -32767) ? 1 : 0;
    EXPECT_EQ(fullScale, 0) << "clipped samples";
    const double peakDb = Db(c.samples.Peak());
    if (c.entry.kind == SoundKind::kMusic) {
      EXPECT_GE(peakDb, -4.0);
      EXPECT_LE(peakDb, -2.5);
    } else if (c.entry.kind == SoundKind::kLoop) {
      EXPECT_GE(peakDb, -6.0);
      EXPECT_LE(peakDb, -0.9);
    } else {
      EXPECT_NEAR(peakDb, -1.0, 0.3);
    }
    for (int ch = 0; ch < c.wav.channels; ++ch) EXPECT_LT(std::abs(c.samples.Mean(ch)), 0.002) << "offset";
    if (Report()) {
      std::printf("%-16s %5.2f s  peak %6.2f dBFS  rms %6.2f dBFS  loudest 50 ms %6.2f dBFS\n",
                  c.entry.name.c_str(), c.samples.Seconds(), peakDb, Db(c.samples.Rms()),
                  Db(synth::LoudestWindowRms(c.samples)));
    }
  }
}

TEST_F(GeneratedSounds, EffectsShareOneLoudness) {
  std::vector<std::pair<double, std::string>> loudness;
  for (const Clip& c : Clips()) {
    if (c.entry.kind == SoundKind::kMusic || c.wav.Frames() == 0) continue;
    loudness.emplace_back(Db(synth::LoudestWindowRms(c.samples)), c.entry.name);
  }
  ASSERT_GE(loudness.size(), 3u);
  std::vector<std::pair<double, std::string>> sorted = loudness;
  std::sort(sorted.begin(), sorted.end());
  const double median = sorted[sorted.size() / 2].first;
  for (const auto& [db, name] : loudness) EXPECT_NEAR(db, median, 3.0) << name;
}

TEST_F(GeneratedSounds, OneShotsStartPromptlyAndEndInSilence) {
  for (const Clip& c : Clips()) {
    if (c.entry.kind != SoundKind::kEffect || c.wav.Frames() == 0) continue;
    SCOPED_TRACE(c.entry.name);
    const std::vector<float>& s = c.samples.Channel(0);
    EXPECT_LE(std::abs(s.front()), 0.002f);
    EXPECT_LE(std::abs(s.back()), 0.002f);
    const size_t tenMs = static_cast<size_t>(0.01 * c.wav.sampleRate);
    auto rmsDb = [&](size_t from, size_t count) {
      double sum = 0.0;
      for (size_t i = from; i < from + count; ++i) sum += static_cast<double>(s[i]) * s[i];
      return Db(std::sqrt(sum / static_cast<double>(count)));
    };
    EXPECT_GT(rmsDb(0, 2 * tenMs), -30.0) << "a silent lead-in delays the sound";
    EXPECT_LT(rmsDb(s.size() - tenMs, tenMs), -40.0) << "the tail is cut off instead of dying away";
  }
}

TEST_F(GeneratedSounds, LoopsRepeatWithoutASeam) {
  for (const Clip& c : Clips()) {
    if (c.entry.kind == SoundKind::kEffect || c.wav.Frames() < 2) continue;
    for (int ch = 0; ch < c.wav.channels; ++ch) {
      SCOPED_TRACE(c.entry.name + " channel " + std::to_string(ch));
      std::vector<int> steps;
      const int64_t n = c.wav.Frames();
      for (int64_t i = 1; i < n; ++i) steps.push_back(std::abs(c.wav.At(i, ch) - c.wav.At(i - 1, ch)));
      std::nth_element(steps.begin(), steps.begin() + static_cast<long>(steps.size() * 95 / 100),
                       steps.end());
      const int typical = steps[steps.size() * 95 / 100];
      const int seam = std::abs(c.wav.At(0, ch) - c.wav.At(n - 1, ch));
      EXPECT_LE(seam, typical) << "a jump at the loop point";
      // Finer: the curve goes on across the loop point as it does around it. Predicting a frame
      // from the two before it misses at the seam by no more than it does nearby.
      auto at = [&](int64_t i) { return static_cast<int>(c.wav.At(((i % n) + n) % n, ch)); };
      auto miss = [&](int64_t i) { return std::abs(at(i) - (2 * at(i - 1) - at(i - 2))); };
      int nearby = 0;
      for (int64_t i = -300; i <= 300; ++i) {
        if (i != 0 && i != 1) nearby = std::max(nearby, miss(i));
      }
      EXPECT_LE(std::max(miss(0), miss(1)), nearby * 3 / 2) << "a kink at the loop point";
      if (Report()) {
        std::printf("%-16s ch %d  seam %5d  95th-percentile step %5d  seam miss %5d  nearby %5d\n",
                    c.entry.name.c_str(), ch, seam, typical, std::max(miss(0), miss(1)), nearby);
      }
    }
  }
}

// Harshness lives above 6 kHz: a warm clip keeps little of its energy there.
TEST_F(GeneratedSounds, EnergyStaysOutOfTheHarshTopOctaves) {
  for (const Clip& c : Clips()) {
    if (c.wav.Frames() == 0) continue;
    SCOPED_TRACE(c.entry.name);
    AudioBuffer top = c.samples;
    synth::ApplyFilter(top, synth::Biquad::HighPass(static_cast<float>(c.wav.sampleRate), 6000.0f, 0.7071f));
    synth::ApplyFilter(top, synth::Biquad::HighPass(static_cast<float>(c.wav.sampleRate), 6000.0f, 0.7071f));
    const double share = Db(top.Rms() / c.samples.Rms());
    EXPECT_LT(share, c.entry.kind == SoundKind::kMusic ? -26.0 : -16.0);
    if (Report()) std::printf("%-16s energy above 6 kHz %6.1f dB\n", c.entry.name.c_str(), share);
  }
}

// The files are what the recipes make today, sample for sample: the build is reproducible and
// nothing stale is shipped. (Music takes the longest to render and uses the same machinery.)
TEST_F(GeneratedSounds, EffectFilesMatchAFreshRender) {
  for (const Clip& c : Clips()) {
    if (c.entry.kind == SoundKind::kMusic) continue;
    SCOPED_TRACE(c.entry.name);
    const synth::SoundRecipe* recipe = synth::FindRecipe(c.entry.name);
    ASSERT_NE(recipe, nullptr);
    EXPECT_TRUE(synth::EncodeWav(synth::RenderSound(*recipe)) == c.bytes);
  }
}

}  // namespace
