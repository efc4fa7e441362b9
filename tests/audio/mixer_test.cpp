// Audio sources through the real SDL2_mixer path, on SDL's "dummy" audio driver, which consumes
// sound in real time without hardware. Skipped where that driver cannot open.

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/platform.h"
#include "tests/audio/sound_files.h"
#include "tests/platform/temp_dir.h"

using engine::AudioClip;
using engine::AudioConfig;
using engine::AudioSource;
using engine::AudioSystem;

namespace {

// Builds a world that asks for the real audio device with two mixer channels and reads clips from
// a temporary assets folder. A test writes its clips through Wav, plays them on a source from
// Source and lets real time pass with FramesUntil or Wait.
class MixerAudio : public ::testing::Test {
 protected:
  MixerAudio() {
    // SDL looks up its driver in the environment when audio opens, so this must come before the
    // AudioSystem is added.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    engine::PlatformConfig platform;
    platform.assetsDir = dir.File("assets");
    world.AddSystem(std::make_unique<engine::Platform>(world, platform));
    AudioConfig config;
    config.backend = AudioConfig::Backend::kDevice;
    config.channels = 2;
    audio = &world.AddSystem(std::make_unique<AudioSystem>(world, config));
  }
  void SetUp() override {
    // Skipping from SetUp also keeps the test body from running, which would otherwise count
    // channels on a device that is not there.
    if (audio->IsSilent()) GTEST_SKIP() << "SDL's dummy audio driver does not open here";
  }

  AudioClip Wav(const std::string& name, float seconds) {
    test::WriteFile(dir.File("assets/Sounds/" + name), test::WavBytes(seconds, 22050));
    return audio->LoadClip("Sounds/" + name);
  }
  AudioSource& Source() { return world.CreateObject("Speaker").AddComponent<AudioSource>(); }
  // Runs frames of about 10 ms of real time until `done` holds; false if it still fails after `seconds`.
  bool FramesUntil(const std::function<bool()>& done, double seconds) {
    // The deadline is in wall-clock time because the dummy driver consumes sound in real time,
    // whatever delta the frames are given.
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
      // The frame runs before the check, so `done` sees the state after at least one update.
      world.RunFrame(0.01f);
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  void Wait(double seconds) {
    // The condition never holds, so the frames keep running for the whole time and the result
    // carries no meaning.
    FramesUntil([] { return false; }, seconds);
  }

  // Members are destroyed in reverse order, so the world and its systems are gone before the
  // folder is.
  test::TempDir dir;
  engine::World world;
  // Owned by the world; this is only a shortcut to it.
  AudioSystem* audio = nullptr;
};

TEST_F(MixerAudio, ClipPlaysOnAMixerChannelUntilItsEnd) {
  AudioSource& source = Source();
  source.Play(Wav("half.wav", 0.5f));
  // Channel -1 makes the mixer count over all channels, here and in the tests below.
  EXPECT_EQ(Mix_Playing(-1), 1);
  world.RunFrame(0.01f);
  EXPECT_TRUE(source.IsPlaying());
  // Five seconds is only an upper limit for a slow machine; the wait ends as soon as the
  // half-second clip does.
  EXPECT_TRUE(FramesUntil([&] { return !source.IsPlaying(); }, 5.0));
  EXPECT_EQ(Mix_Playing(-1), 0);
  EXPECT_EQ(audio->ActiveVoiceCount(), 0);
}

TEST_F(MixerAudio, VolumeMuteAndPauseReachTheMixer) {
  AudioSource& source = Source();
  source.SetVolume(0.5f);
  source.Play(Wav("short.wav", 0.2f));
  // Half volume is 64 of the mixer's 128 steps, so it comes back without rounding.
  EXPECT_FLOAT_EQ(source.OutputVolume(), 0.5f);  // read back from the mixer channel
  source.SetMute(true);
  EXPECT_EQ(source.OutputVolume(), 0.0f);
  source.SetMute(false);
  source.SetVolume(1.0f);
  EXPECT_FLOAT_EQ(source.OutputVolume(), 1.0f);

  source.Pause();
  EXPECT_EQ(Mix_Paused(-1), 1);
  Wait(0.4);  // twice the clip's length
  // An unpaused 0.2 s clip would have ended during the wait, so this shows that the pause held its
  // position.
  EXPECT_TRUE(source.IsPaused());
  source.UnPause();
  EXPECT_EQ(Mix_Paused(-1), 0);
  EXPECT_TRUE(source.IsPlaying());
  EXPECT_TRUE(FramesUntil([&] { return !source.IsPlaying(); }, 5.0));
}

TEST_F(MixerAudio, ReplacingLoopingAndRemovalHaltChannels) {
  AudioSource& source = Source();
  source.SetLoop(true);
  source.Play(Wav("loop.wav", 0.05f));
  source.PlayOneShot(Wav("click.wav", 0.05f));
  source.PlayOneShot(Wav("click.wav", 0.05f));  // a third voice: the two channels grow
  EXPECT_EQ(Mix_Playing(-1), 3);
  // Six times the length of each 0.05 s clip, enough for both one-shots to end.
  Wait(0.3);
  EXPECT_TRUE(source.IsPlaying()) << "the loop outlasts its length many times";
  EXPECT_EQ(Mix_Playing(-1), 1) << "the one-shots have ended";
  source.Play(Wav("other.wav", 1.0f));
  // Still one channel: the new clip has taken the place of the loop instead of playing beside it.
  EXPECT_EQ(Mix_Playing(-1), 1);
  world.Remove(source.Object());
  // The counts are read after one more frame, which gives the removal a frame to take effect.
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

// Stands outside the fixture because it needs its own driver name; the fixture sets "dummy" again
// for each of its tests, so the order of tests does not matter.
TEST(AudioDevice, ADriverThatDoesNotOpenFallsBackToSilentWithOneLogLine) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  int warnings = 0;
  engine::log::SetListener(
      [](engine::LogLevel level, std::string_view, void* count) {
        // The listener has no captures and reaches the counter through the context pointer. Every
        // level other than kInfo is counted.
        if (level != engine::LogLevel::kInfo) ++*static_cast<int*>(count);
      },
      &warnings);
  {
    // The inner scope destroys the world while the listener is still attached, so messages logged
    // during teardown are counted too.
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
  // The listener holds a pointer to the local counter, so it is detached before that goes out of
  // scope.
  engine::log::SetListener(nullptr, nullptr);
  EXPECT_EQ(warnings, 1);
}

}  // namespace
