#pragma once
// A World with the platform, whose assets folder is a fresh temporary one, and an AudioSystem that
// the suite opens on the backend it tests. Clip() writes a WAV tone under Sounds/ and loads it as
// the game loads its sounds.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/platform.h"
#include "tests/audio/sound_files.h"
#include "tests/platform/temp_dir.h"

namespace test {

// Counts the warnings and errors written to the log while it lives.
class WarningCount {
 public:
  WarningCount() {
    engine::log::SetListener(
        [](engine::LogLevel level, std::string_view, void* count) {
          if (level != engine::LogLevel::kInfo) ++*static_cast<int*>(count);
        },
        &count_);
  }
  ~WarningCount() { engine::log::SetListener(nullptr, nullptr); }
  WarningCount(const WarningCount&) = delete;
  WarningCount& operator=(const WarningCount&) = delete;
  int Count() const { return count_; }

 private:
  int count_ = 0;
};

class AudioRun : public ::testing::Test {
 protected:
  // Adds the platform and the audio system; the suite's constructor calls it once.
  void Open(engine::AudioConfig::Backend backend, int channels) {
    engine::PlatformConfig platform;
    platform.assetsDir = dir.File("assets");
    world.AddSystem(std::make_unique<engine::Platform>(world, platform));
    engine::AudioConfig config;
    config.backend = backend;
    config.channels = channels;
    audio = &world.AddSystem(std::make_unique<engine::AudioSystem>(world, config));
  }

  // A clip of `seconds` of tone, from a WAV file at `sampleRate` written under Sounds/`name`.
  engine::AudioClip Clip(const std::string& name, float seconds, int sampleRate = 8000) {
    WriteFile(dir.File("assets/Sounds/" + name), WavBytes(seconds, sampleRate));
    return audio->LoadClip("Sounds/" + name);
  }
  engine::AudioSource& Source(const std::string& name = "Speaker") {
    return world.CreateObject(name).AddComponent<engine::AudioSource>();
  }

  TempDir dir;
  engine::World world;
  engine::AudioSystem* audio = nullptr;
};

}  // namespace test
