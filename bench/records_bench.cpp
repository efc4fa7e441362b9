// The stored records and the language table: what a save, a start-up load, a language change and
// one text look-up cost.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/platform.h"
#include "front_end/records/language_manager.h"
#include "front_end/records/player_data.h"
#include "front_end/records/save_load_manager.h"

namespace {

PlayerData TypicalRecord() {
  PlayerData r;
  r.rating = 1345;
  r.installVersion = 1.3f;
  r.ownedCharacterIds = {0, 1, 2, 3, 5, 8, 9};
  r.ownedWeaponIds = {0, 1, 4, 6};
  r.goldOwned = 123456;
  r.gemsOwned = 340;
  r.accountXp = 5120;
  r.accountLevel = 17;
  r.highestRating = 1500;
  r.lastSendHighestRating = 1490;
  // The quotes must be escaped in JSON and the accented letters take more than one byte each, so
  // the text costs more than plain ASCII would.
  r.name = "Zoë \"Ember\" Ünal";
  r.nameSet = true;
  r.ratePressCount = 2;
  // A float near 98765 moves in steps of 1/128, so this is held as 98765.4296875.
  r.timeElapsed = 98765.4321f;
  return r;
}

void BM_PlayerDataToJson(benchmark::State& state) {
  const PlayerData record = TypicalRecord();
  for (auto _ : state) benchmark::DoNotOptimize(record.ToJson());
}
BENCHMARK(BM_PlayerDataToJson);

void BM_PlayerDataFromJson(benchmark::State& state) {
  // Made once before the loop, so only the parsing is timed.
  const std::string text = TypicalRecord().ToJson();
  for (auto _ : state) {
    // A fresh record for each pass keeps values from the last one out; building and destroying it
    // counts in the time.
    PlayerData read;
    benchmark::DoNotOptimize(PlayerData::FromJson(text, read));
  }
}
BENCHMARK(BM_PlayerDataFromJson);

// A whole save through the real store in a data folder: serialise, one transaction, synced to disk.
void BM_SavePlayerDataToDisk(benchmark::State& state) {
  engine::log::SetMinimumLevel(engine::LogLevel::kWarn);
  // Relative, so the folder belongs to the working directory the benchmark is started from.
  const std::string dir = "bench-records-data";
  auto world = std::make_unique<engine::World>();
  engine::PlatformConfig config;
  config.dataDir = dir;
  world->AddSystem(std::make_unique<engine::Platform>(*world, config));
  auto& manager = world->CreateObject("Startup").AddComponent<SaveLoadManager>();
  manager.playerData = TypicalRecord();
  for (auto _ : state) manager.SavePlayerData();
  // The world, and the Platform in it, must go before the folder its config names is deleted.
  world.reset();
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SavePlayerDataToDisk)->Unit(benchmark::kMicrosecond);

class LanguageBench : public benchmark::Fixture {
 public:
  void SetUp(const benchmark::State&) override {
    engine::log::SetMinimumLevel(engine::LogLevel::kError);
    world = std::make_unique<engine::World>();
    world->AddSystem(std::make_unique<engine::Platform>(*world, engine::PlatformConfig{}));
    manager = &world->CreateObject("Startup").AddComponent<LanguageManager>();
    // The look-up benchmark reads this German table; the language benchmark starts from it, so
    // only its first pass switches language.
    manager->InitializeLanguage("german");
  }
  // Leaves manager dangling until the next SetUp points it into a new world.
  void TearDown(const benchmark::State&) override { world.reset(); }
  std::unique_ptr<engine::World> world;
  LanguageManager* manager = nullptr;
};

BENCHMARK_DEFINE_F(LanguageBench, InitializeLanguage)(benchmark::State& state) {
  for (auto _ : state) manager->InitializeLanguage("korean");
}
BENCHMARK_REGISTER_F(LanguageBench, InitializeLanguage)->Unit(benchmark::kMicrosecond);

BENCHMARK_F(LanguageBench, GetString)(benchmark::State& state) {
  // Built outside the loop so that constructing the string is not timed.
  const std::string key = "talent_multicast";
  for (auto _ : state) benchmark::DoNotOptimize(manager->GetString(key).size());
}

}  // namespace

// Stays outside the unnamed namespace because it defines main, which needs external linkage.
BENCHMARK_MAIN();
