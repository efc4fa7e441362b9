// Audio sources through the real SDL2_mixer path, on SDL's "dummy" audio driver, which consumes
// sound in real time without hardware. Skipped where that driver cannot open. The tests wait on
// what SDL's audio thread has mixed, counted in its own samples, never on the wall clock: a
// machine too busy to run that thread slows a test down but cannot make it pass or fail.

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "tests/audio/audio_fixture.h"
#include "tests/audio/sound_files.h"

using engine::AudioClip;
using engine::AudioConfig;
using engine::AudioSource;
using engine::AudioSystem;

namespace {

// The shared audio run on the sound device, which SDL's dummy driver stands for.
class MixerAudio : public test::AudioRun {
 protected:
  MixerAudio() {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Open(AudioConfig::Backend::kDevice, 2);
  }
  void SetUp() override {
    if (audio->IsSilent()) GTEST_SKIP() << "SDL's dummy audio driver does not open here";
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    ASSERT_NE(Mix_QuerySpec(&frequency, &format, &channels), 0);
    bytesPerSecond = static_cast<double>(frequency) * channels * (SDL_AUDIO_BITSIZE(format) / 8);
    Mix_SetPostMix(&MixerAudio::CountMixed, &mixedBytes);
  }
  // Before the members go: the callback writes to mixedBytes from the audio thread.
  void TearDown() override {
    if (!audio->IsSilent()) Mix_SetPostMix(nullptr, nullptr);
  }

  // At 22050 Hz, which the mixer converts to the device's rate.
  AudioClip Wav(const std::string& name, float seconds) { return Clip(name, seconds, 22050); }
  // Runs frames of 10 ms, each followed by a 10 ms sleep that leaves the audio thread room, until
  // `done` holds; false if it still does not after `frames` of them (about 5 s by default).
  bool FramesUntil(const std::function<bool()>& done, int frames = 500) {
    for (int i = 0; i < frames; ++i) {
      world.RunFrame(0.01f);
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  // Seconds of sound the audio thread has mixed since SetUp.
  double MixedSeconds() const { return static_cast<double>(mixedBytes.load()) / bytesPerSecond; }
  // Runs frames until the audio thread has mixed `seconds` more of sound.
  bool FramesUntilMixed(double seconds) {
    const double until = MixedSeconds() + seconds;
    return FramesUntil([&] { return MixedSeconds() >= until; });
  }

  std::atomic<uint64_t> mixedBytes{0};
  double bytesPerSecond = 1.0;

 private:
  static void SDLCALL CountMixed(void* bytes, Uint8*, int length) {
    static_cast<std::atomic<uint64_t>*>(bytes)->fetch_add(static_cast<uint64_t>(length));
  }
};

TEST_F(MixerAudio, ClipPlaysOnAMixerChannelUntilItsEnd) {
  AudioSource& source = Source();
  source.Play(Wav("half.wav", 0.5f));
  const double start = MixedSeconds();
  EXPECT_EQ(Mix_Playing(-1), 1);
  world.RunFrame(0.01f);
  EXPECT_TRUE(source.IsPlaying());
  ASSERT_TRUE(FramesUntil([&] { return !source.IsPlaying(); }));
  EXPECT_GE(MixedSeconds() - start, 0.45) << "the clip ended before the mixer had played it";
  EXPECT_EQ(Mix_Playing(-1), 0);
  EXPECT_EQ(audio->ActiveVoiceCount(), 0);
}

TEST_F(MixerAudio, VolumeMuteAndPauseReachTheMixer) {
  AudioSource& source = Source();
  source.SetVolume(0.5f);
  source.Play(Wav("short.wav", 0.2f));
  EXPECT_FLOAT_EQ(source.OutputVolume(), 0.5f);  // read back from the mixer channel
  source.SetMute(true);
  EXPECT_EQ(source.OutputVolume(), 0.0f);
  source.SetMute(false);
  source.SetVolume(1.0f);
  EXPECT_FLOAT_EQ(source.OutputVolume(), 1.0f);

  source.Pause();
  EXPECT_EQ(Mix_Paused(-1), 1);
  ASSERT_TRUE(FramesUntilMixed(0.4)) << "the audio thread mixes nothing";  // twice the clip's length
  EXPECT_TRUE(source.IsPaused());
  EXPECT_EQ(Mix_Playing(-1), 1) << "the paused clip has been played to its end";
  source.UnPause();
  EXPECT_EQ(Mix_Paused(-1), 0);
  EXPECT_TRUE(source.IsPlaying());
  EXPECT_TRUE(FramesUntil([&] { return !source.IsPlaying(); }));
}

TEST_F(MixerAudio, ReplacingLoopingAndRemovalHaltChannels) {
  AudioSource& source = Source();
  source.SetLoop(true);
  source.Play(Wav("loop.wav", 0.05f));
  source.PlayOneShot(Wav("click.wav", 0.05f));
  source.PlayOneShot(Wav("click.wav", 0.05f));  // a third voice: the two channels grow
  EXPECT_EQ(Mix_Playing(-1), 3);
  ASSERT_TRUE(FramesUntilMixed(0.3)) << "the audio thread mixes nothing";  // six times each clip's length
  EXPECT_TRUE(source.IsPlaying()) << "the loop outlasts its length many times";
  EXPECT_EQ(Mix_Playing(-1), 1) << "the one-shots have ended";
  source.Play(Wav("other.wav", 1.0f));
  EXPECT_EQ(Mix_Playing(-1), 1);
  world.Remove(source.Object());
  world.RunFrame(0.01f);
  EXPECT_EQ(Mix_Playing(-1), 0);
  EXPECT_EQ(audio->ActiveVoiceCount(), 0);
}

TEST_F(MixerAudio, OggClipsDecodeForTheDevice) {
  test::WriteFile(dir.File("assets/Sounds/tone.ogg"), test::OggBytes(0.75f));
  const AudioClip clip = audio->LoadClip("Sounds/tone.ogg");
  ASSERT_FALSE(clip.IsEmpty());
  EXPECT_NEAR(clip.Length(), 0.75f, 0.01f);
  AudioSource& source = Source();
  source.Play(clip);
  EXPECT_TRUE(source.IsPlaying());
}

TEST_F(MixerAudio, OnlyOneWorldHoldsTheDevice) {
  engine::World other;
  AudioConfig config;
  config.backend = AudioConfig::Backend::kDevice;
  // The fixture's system already has the device, so the same request from a second world must end
  // in silence and leave the first untouched.
  auto& second = other.AddSystem(std::make_unique<AudioSystem>(other, config));
  EXPECT_TRUE(second.IsSilent());
  EXPECT_FALSE(audio->IsSilent());
}

}  // namespace

namespace {

TEST(AudioDevice, ADriverThatDoesNotOpenFallsBackToSilentWithOneLogLine) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  test::WarningCount warnings;
  {
    engine::World world;
    AudioConfig config;
    config.backend = AudioConfig::Backend::kDevice;
    auto& audio = world.AddSystem(std::make_unique<AudioSystem>(world, config));
    EXPECT_TRUE(audio.IsSilent());
    const std::string bytes = test::WavBytes(0.25f);
    AudioSource& source = world.CreateObject("Speaker").AddComponent<AudioSource>();
    source.Play(audio.ClipFromBytes("tone", bytes.data(), bytes.size()));
    EXPECT_TRUE(source.IsPlaying()) << "the silent backend takes over";
  }
  EXPECT_EQ(warnings.Count(), 1);
}

}  // namespace
