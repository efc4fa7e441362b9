// Fuzzes the reading of stored records: any text, as the player record and as the settings record,
// through the pure readers and through SaveLoadManager on a real (in-memory) store. Whatever is
// read must write out and read back to the very same record and the very same text.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/platform.h"
#include "front_end/records/player_data.h"
#include "front_end/records/save_load_manager.h"
#include "front_end/records/settings_save_data.h"

namespace {

void Check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "record fuzz: %s\n", what);
  std::abort();
}

void CheckPlayerRoundTrip(std::string_view text) {
  PlayerData read;
  const RecordReadResult result = PlayerData::FromJson(text, read);
  if (result.status == RecordReadStatus::kUnreadable) {
    Check(read == PlayerData(), "an unreadable text changed the record");
    return;
  }
  Check(!read.ownedCharacterIds.empty() && !read.ownedWeaponIds.empty(), "a read record without its lists");
  const std::string once = read.ToJson();
  PlayerData again;
  Check(PlayerData::FromJson(once, again).status == RecordReadStatus::kRead,
        "written text did not read in full");
  Check(again == read, "written record read back different");
  Check(again.ToJson() == once, "written text is not stable");
  // The account rules on whatever was read: saturating, terminating.
  PlayerData p = read;
  p.GainXp(static_cast<int32_t>(text.size() * 977));
  p.UpdateRating(-static_cast<int32_t>(text.size()));
  p.GainGold(2147483647);
  Check(p.rating >= 0 && p.accountXp >= 0, "account rules left a negative count");
}

void CheckSettingsRoundTrip(std::string_view text) {
  SettingsSaveData read;
  const RecordReadResult result = SettingsSaveData::FromJson(text, engine::SystemLanguage::kKorean, read);
  if (result.status == RecordReadStatus::kUnreadable) return;
  const std::string once = read.ToJson();
  SettingsSaveData again;
  Check(SettingsSaveData::FromJson(once, engine::SystemLanguage::kKorean, again).status ==
            RecordReadStatus::kRead,
        "written settings did not read in full");
  Check(again == read && again.ToJson() == once, "settings round trip differs");
}

// One run kept for the whole fuzzing session; each input is stored and loaded as a start-up would.
struct Run {
  engine::World world{3};
  SaveLoadManager* manager = nullptr;
  Run() {
    engine::log::SetMinimumLevel(engine::LogLevel::kError);
    world.AddSystem(std::make_unique<engine::Platform>(world, engine::PlatformConfig{}));
    manager = &world.CreateObject("Startup").AddComponent<SaveLoadManager>();
  }
};

void CheckThroughTheStore(std::string_view text) {
  static Run run;
  engine::PreferenceStore& store = run.world.System<engine::Platform>().Preferences();
  store.DeleteAll();  // backups of earlier inputs would only make each probe longer
  store.SetString("playerData", text);
  store.SetString("settingsData", text);
  SaveLoadManager& m = *run.manager;
  m.LoadSettingsData();
  m.LoadPlayerData();
  Check(m.playerData.installVersion >= SaveLoadManager::kMigrateBelowVersion, "an old record was kept");
  m.SavePlayerData();
  m.SaveSettingsData();
  const PlayerData player = m.playerData;
  const SettingsSaveData settings = m.settingsSaveData;
  m.LoadSettingsData();
  m.LoadPlayerData();
  Check(m.playerData == player, "a saved player record loaded differently");
  Check(m.settingsSaveData == settings, "a saved settings record loaded differently");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  CheckPlayerRoundTrip(text);
  CheckSettingsRoundTrip(text);
  if (!text.empty()) CheckThroughTheStore(text);
  return 0;
}
