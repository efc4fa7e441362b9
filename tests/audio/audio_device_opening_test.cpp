// The sound device opened ahead on a thread (AudioDeviceOpening), as a windowed run opens it while
// it makes its window: on SDL's "dummy" audio driver, which opens without hardware, and on a driver
// that does not exist.

#include "engine/audio/audio_device_opening.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>

#include "engine/audio/audio_system.h"
#include "engine/core/world.h"
#include "tests/audio/audio_fixture.h"

using engine::AudioConfig;
using engine::AudioDeviceOpening;
using engine::AudioSystem;

namespace {

AudioSystem& DeviceAudio(engine::World& world) {
  AudioConfig config;
  config.backend = AudioConfig::Backend::kDevice;
  return world.AddSystem(std::make_unique<AudioSystem>(world, config));
}

bool MixerOpen() {
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  return Mix_QuerySpec(&frequency, &format, &channels) != 0;
}

TEST(AudioDeviceOpening, TheFirstAudioSystemTakesTheDeviceAndKeepsItPastTheOpening) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  engine::World world;
  std::optional<AudioDeviceOpening> opening(std::in_place, 48000);
  EXPECT_EQ(AudioDeviceOpening::Pending(), &*opening);
  AudioSystem& audio = DeviceAudio(world);
  if (audio.IsSilent()) GTEST_SKIP() << "SDL's dummy audio driver does not open here";
  EXPECT_EQ(AudioDeviceOpening::Pending(), nullptr) << "taken, not left for a second system";
  opening.reset();
  EXPECT_TRUE(MixerOpen()) << "the opening must not close a device it handed over";
}

TEST(AudioDeviceOpening, ADeviceNobodyTookIsClosedAndTheNextSystemOpensItsOwn) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  { AudioDeviceOpening opening(48000); }
  EXPECT_FALSE(MixerOpen());
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
  EXPECT_EQ(AudioDeviceOpening::Pending(), nullptr);
  engine::World world;
  AudioSystem& audio = DeviceAudio(world);
  if (audio.IsSilent()) GTEST_SKIP() << "SDL's dummy audio driver does not open here";
  EXPECT_TRUE(MixerOpen());
}

TEST(AudioDeviceOpening, ADeviceThatDoesNotOpenAheadLeavesTheSystemSilentWithOneLogLine) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  test::WarningCount warnings;
  {
    AudioDeviceOpening opening(48000);
    engine::World world;
    EXPECT_TRUE(DeviceAudio(world).IsSilent());
  }
  EXPECT_EQ(warnings.Count(), 1);
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

}  // namespace
