#pragma once
// A headless run of the start-up object: a World with the real platform (preference store in a
// temporary data folder, assets from a chosen folder) and the persistent start-up object carrying
// SaveLoadManager and LanguageManager. A test can end a run and start the next one on the same
// data folder, as quitting and restarting the game would.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/platform.h"
#include "front_end/records/language_manager.h"
#include "front_end/records/save_load_manager.h"
#include "tests/platform/temp_dir.h"

namespace test {

// Every log line written while it lives.
class LogCapture {
 public:
  LogCapture() { engine::log::SetListener(&LogCapture::Note, this); }
  ~LogCapture() { engine::log::SetListener(nullptr, nullptr); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  struct Line {
    engine::LogLevel level;
    std::string text;
  };
  const std::vector<Line>& Lines() const { return lines_; }
  // Lines at warn or error level.
  std::vector<std::string> Problems() const {
    std::vector<std::string> out;
    for (const Line& l : lines_) {
      if (l.level != engine::LogLevel::kInfo) out.push_back(l.text);
    }
    return out;
  }
  void Clear() { lines_.clear(); }

 private:
  static void Note(engine::LogLevel level, std::string_view text, void* user) {
    static_cast<LogCapture*>(user)->lines_.push_back(Line{level, std::string(text)});
  }
  std::vector<Line> lines_;
};

class FrontEndRun : public ::testing::Test {
 protected:
  // Starts a new run (ending the one before): a fresh World on the same data folder.
  void StartRun(uint64_t seed = 7, engine::SystemLanguage language = engine::SystemLanguage::kEnglish) {
    world.reset();
    world = std::make_unique<engine::World>(seed);
    engine::PlatformConfig config;
    config.dataDir = dataDir.Path();
    config.assetsDir = assetsDir;
    config.headless = true;
    platform = &world->AddSystem(std::make_unique<engine::Platform>(*world, config));
    platform->Device().SetLanguage(language);
    startup = &world->CreateObject("Startup");
    startup->AddComponent<SaveLoadManager>();
    startup->AddComponent<LanguageManager>();
  }

  SaveLoadManager& Manager() { return *SaveLoadManager::instance; }
  engine::PreferenceStore& Store() { return platform->Preferences(); }

  // Writes a resource file under the assets folder (which must be one of ours, see assetsDir).
  static void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
  }

  TempDir dataDir;
  std::string assetsDir;  // empty: the game's own assets folder
  std::unique_ptr<engine::World> world;
  engine::Platform* platform = nullptr;
  engine::GameObject* startup = nullptr;
};

}  // namespace test
