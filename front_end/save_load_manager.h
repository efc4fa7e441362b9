#pragma once
// SaveLoadManager: owns the two live records (player and settings) for the whole run, loads them at
// start-up, makes first-run records, migrates records of very old builds, and stores a record
// whenever a part asks. It sits on the persistent start-up object; the first one keeps its object
// across scenes and any later one removes itself.
//
// Stored form: "playerData" and "settingsData" in the platform's preference store, each one compact
// JSON object (see PlayerData::ToJson and SettingsSaveData::ToJson).
//
// A stored text that cannot be read in full is never dropped silently: it is copied, unchanged, to
// a backup key "backup.<key>.<n>" (the first n from 1 not yet taken), one line says so in the log,
// and the game goes on with what could be read (a fresh record when nothing could). The migration's
// wipe spares those backup keys.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "front_end/player_data.h"
#include "front_end/settings_save_data.h"

namespace engine {
class PreferenceStore;
}

class SaveLoadManager : public engine::Component {
 public:
  static constexpr const char* kPlayerDataKey = "playerData";
  static constexpr const char* kSettingsDataKey = "settingsData";
  static constexpr const char* kBackupPrefix = "backup.";
  // Records from builds below this version are replaced by a new one with a gift of gems.
  static constexpr float kMigrateBelowVersion = 0.2f;
  static constexpr int32_t kMigrationGems = 5000;

  static engine::Ref<SaveLoadManager> instance;

  PlayerData playerData;
  SettingsSaveData settingsSaveData;

  void OnCreate() override;

  // Reads, makes or migrates the player record. A new record is not stored until a part saves it;
  // a migrated one is stored at once.
  void LoadPlayerData();
  void SavePlayerData();
  // Reads the settings record, or makes the default one (sound and music on, system language).
  // Nothing is stored here.
  void LoadSettingsData();
  void InitializeSettingsData();
  void InitializeSettingsData(const std::string& text);
  void SaveSettingsData();

  // Experience to rise from account level `currentLevel` (from 0) to the next: 1000 × (level + 1),
  // held at the 32-bit maximum for levels where that would not fit.
  static int32_t GetXpRequiredForNextLevel(int32_t currentLevel);

  // A version text such as "1.3" read as a number: digits, optionally a point and more digits,
  // nothing else. None for any other text.
  static std::optional<float> ReadVersionText(std::string_view text);
  // The application's version for new records. A build whose version text is not such a decimal, or
  // is below kMigrateBelowVersion, is a build fault (a test checks it); it is logged and the
  // version taken as kMigrateBelowVersion, so that the fault can never wipe a save.
  float ApplicationVersion() const;

  // Writes one record text to the store (PlayerData::Save uses it).
  void StoreRecordText(const char* key, const std::string& text);
  // The backup key number `number` (from 1) of `key`: "backup.<key>.<number>".
  std::string BackupKey(const char* key, int number) const;

 private:
  engine::PreferenceStore& Store() const;
  engine::SystemLanguage SystemLanguage() const;
  // Copies `text` to the first free backup key of `key` and returns that key.
  std::string KeepBackup(const char* key, const std::string& text);
  // Keeps the backup and writes the one log line about a text that was not read in full.
  void ReportBadText(const char* key, const std::string& text, const char* what,
                     const RecordReadResult& result);
};
