#include "front_end/save_load_manager.h"

#include <charconv>
#include <limits>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/number_text.h"
#include "engine/core/world.h"
#include "engine/platform/platform.h"

engine::Ref<SaveLoadManager> SaveLoadManager::instance;

namespace {

// Far more than a player will ever meet; past it the last backup is replaced.
constexpr int kMaxBackups = 50;

}  // namespace

void SaveLoadManager::OnCreate() {
  // The first manager stays the live one, with its records and slots; a later one removes itself
  // without touching `instance`.
  if (instance) {
    GetWorld().Remove(*this);
    return;
  }
  instance = this;
  GetWorld().KeepAcrossScenes(Object());
}

engine::PreferenceStore& SaveLoadManager::Store() const {
  return GetWorld().System<engine::Platform>().Preferences();
}

engine::SystemLanguage SaveLoadManager::SystemLanguage() const {
  return GetWorld().System<engine::Platform>().Device().Language();
}

// Level 0 needs 1000 and level 4 needs 5000. The product is made in 64 bits, and from level
// 2147483 on the answer stays at 2147483647.
int32_t SaveLoadManager::GetXpRequiredForNextLevel(int32_t currentLevel) {
  const int64_t required = 1000 * (int64_t{currentLevel} + 1);
  if (required > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (required < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(required);
}

// Takes digits with at most one point between them: "1" and "1.25" pass, while "1.", ".5", "1.2.3"
// and "-1" do not. The digit test is needed because std::from_chars alone would also accept forms
// such as a minus sign.
std::optional<float> SaveLoadManager::ReadVersionText(std::string_view text) {
  const size_t point = text.find('.');
  // Without a point, the length is npos and `whole` is the entire text.
  const std::string_view whole = text.substr(0, point);
  const std::string_view fraction =
      point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  const auto allDigits = [](std::string_view s) {
    return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
  };
  if (!allDigits(whole) || (point != std::string_view::npos && !allDigits(fraction))) return std::nullopt;
  float value = 0.0f;
  auto r = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
  // A digit string too large for a float fails here.
  if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

float SaveLoadManager::ApplicationVersion() const {
  const std::string& text = GetWorld().System<engine::Platform>().Device().VersionText();
  const std::optional<float> version = ReadVersionText(text);
  // A new record must not carry a version below the limit: the next load would take it for a very
  // old one and replace it again, gift included.
  if (!version || *version < kMigrateBelowVersion) {
    engine::log::Error("save: the build's version text \"" + text +
                       "\" is not a decimal of at least 0.2; new records take 0.2");
    return kMigrateBelowVersion;
  }
  return *version;
}

std::string SaveLoadManager::BackupKey(const char* key, int number) const {
  return std::string(kBackupPrefix) + key + "." + engine::IntToText(number);
}

std::string SaveLoadManager::KeepBackup(const char* key, const std::string& text) {
  engine::PreferenceStore& store = Store();
  std::string backupKey;
  for (int n = 1; n <= kMaxBackups; ++n) {
    backupKey = BackupKey(key, n);
    // The same text met again (no save since the last start) keeps its first backup.
    if (!store.HasKey(backupKey) || store.GetString(backupKey) == text) break;
  }
  store.SetString(backupKey, text);
  return backupKey;
}

void SaveLoadManager::ReportBadText(const char* key, const std::string& text, const char* what,
                                    const RecordReadResult& result) {
  const std::string backupKey = KeepBackup(key, text);
  if (result.status == RecordReadStatus::kUnreadable) {
    engine::log::Warn(std::string("save: the stored ") + what + " is not readable (" + result.problem +
                      "); its text is kept under \"" + backupKey + "\" and a new record is used");
  } else {
    engine::log::Warn(
        std::string("save: the stored ") + what + " has " + result.problem +
        "; those fields keep their default values, the rest is used, and the whole text is kept under \"" +
        backupKey + "\"");
  }
}

void SaveLoadManager::StoreRecordText(const char* key, const std::string& text) {
  Store().SetString(key, text);
}

void SaveLoadManager::LoadPlayerData() {
  engine::PreferenceStore& store = Store();
  const std::string text = store.GetString(kPlayerDataKey);
  if (text.empty()) {
    playerData = PlayerData::NewRecord(ApplicationVersion(), GetWorld().GetRandom());
    return;
  }
  PlayerData read;
  const RecordReadResult result = PlayerData::FromJson(text, read);
  if (result.status != RecordReadStatus::kRead) ReportBadText(kPlayerDataKey, text, "player record", result);
  if (result.status == RecordReadStatus::kUnreadable) {
    playerData = PlayerData::NewRecord(ApplicationVersion(), GetWorld().GetRandom());
    return;
  }
  playerData = std::move(read);
  if (playerData.installVersion >= kMigrateBelowVersion) return;

  // A record of a very old build: start over with a gift. The wipe takes the settings record too
  // (the live one stays and is written at the next settings save), but never the backups.
  engine::log::Info("save: the player record of version " +
                    engine::FloatToShortestText(playerData.installVersion) +
                    " is replaced by a new one with " + engine::IntToText(kMigrationGems) + " gems");
  store.DeleteAllExcept(kBackupPrefix);
  playerData = PlayerData::NewRecord(ApplicationVersion(), GetWorld().GetRandom());
  playerData.GainGem(kMigrationGems);
  SavePlayerData();
}

void SaveLoadManager::SavePlayerData() { playerData.Save(); }

void SaveLoadManager::LoadSettingsData() {
  const std::string text = Store().GetString(kSettingsDataKey);
  if (text.empty()) {
    InitializeSettingsData();
  } else {
    InitializeSettingsData(text);
  }
}

void SaveLoadManager::InitializeSettingsData() {
  settingsSaveData = SettingsSaveData(true, true, SystemLanguage());
}

void SaveLoadManager::InitializeSettingsData(const std::string& text) {
  SettingsSaveData read;
  const RecordReadResult result = SettingsSaveData::FromJson(text, SystemLanguage(), read);
  if (result.status != RecordReadStatus::kRead)
    ReportBadText(kSettingsDataKey, text, "settings record", result);
  if (result.status == RecordReadStatus::kUnreadable) {
    InitializeSettingsData();
    return;
  }
  settingsSaveData = std::move(read);
}

void SaveLoadManager::SaveSettingsData() { StoreRecordText(kSettingsDataKey, settingsSaveData.ToJson()); }
