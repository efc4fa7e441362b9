#pragma once
// SaveLoadManager: owns the two live records (player and settings) for the whole run, loads them at
// start-up, makes first-run records, migrates records of very old builds, and stores a record
// whenever a part asks. It sits on the persistent start-up object; the first one keeps its object
// across scenes and any later one removes itself.
//
// Stored form: "playerData" and "settingsData" in the platform's preference store, each one compact
// JSON object (see PlayerData::ToJson and SettingsSaveData::ToJson). The desktop build's own
// settings (window and volumes, DesktopSettings) go beside them under "desktopSettings", read and
// written by the same rules below; the migration's wipe takes them as it takes the settings record.
//
// A stored text that cannot be read in full is never dropped silently: it is copied, unchanged, to
// a backup key "backup.<key>.<n>" (the first n from 1 not yet taken), one line says so in the log,
// and the game goes on with what could be read (a fresh record when nothing could). The migration's
// wipe spares those backup keys, and it goes to the store in one transaction with the new record.
//
// A store that cannot answer is never taken for an empty one:
//   - a record whose read fails (the file locked by another program, a damaged page, an I/O error)
//     is read again a few times; if it still cannot be read the game goes on with a new record but
//     holds its saves back (SaveResult::kHeld, logged once), so the stored record is never replaced.
//     It is read again every second; once it can be read, it is taken in place of the new record as
//     long as the run has not changed that one yet. Until then nothing at all is written to the file
//     (the store's HoldWrites): the other record's saves wait, and so does the leaderboard's table.
//   - a save the store cannot take now (locked, full disk) keeps its text and is tried again every
//     second of real time (OnFrame); the first failure of a streak is logged with its reason, the
//     recovery once more. No call waits longer than the store's short lock wait.
//   - when the run ends, a save still waiting gets one last, bounded try (FinishPendingSaves); a
//     record that still cannot be stored is said in one line, never dropped without a word. That is
//     no save of its own: only what a part asked to save and the store has not yet taken is sent.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "front_end/records/desktop_settings.h"
#include "front_end/records/player_data.h"
#include "front_end/records/save_result.h"
#include "front_end/records/settings_save_data.h"

namespace engine {
class PreferenceStore;
struct StoreRead;
}

class SaveLoadManager : public engine::Component {
 public:
  static constexpr const char* kPlayerDataKey = "playerData";
  static constexpr const char* kSettingsDataKey = "settingsData";
  static constexpr const char* kDesktopSettingsKey = "desktopSettings";
  static constexpr const char* kBackupPrefix = "backup.";
  // Records from builds below this version are replaced by a new one with a gift of gems.
  static constexpr float kMigrateBelowVersion = 0.2f;
  static constexpr int32_t kMigrationGems = 5000;
  // Reads of a record at load before it is held; each waits up to the store's lock wait.
  static constexpr int kLoadReadAttempts = 3;
  // Real seconds between tries of a held read or a pending save.
  static constexpr double kRetryInterval = 1.0;
  // The most of a stored text or of a reader's complaint that goes into one log line.
  static constexpr size_t kLogExcerptBytes = 200;
  // The last try of the saves still waiting at the end of a run: this many rounds, each sending
  // every waiting record (each send waits at most the store's lock wait), kExitSavePauseMs apart;
  // about a second in all with both records locked out.
  static constexpr int kExitSaveTries = 5;
  static constexpr int kExitSavePauseMs = 100;

  // A save that had still not reached the store when the run ended.
  struct UnsavedRecord {
    std::string what;  // "player record"
    std::string why;
  };

  static engine::Ref<SaveLoadManager> instance;

  PlayerData playerData;
  SettingsSaveData settingsSaveData;
  DesktopSettings desktopSettings;

  void OnCreate() override;
  // Tries held reads and pending saves again, once every kRetryInterval.
  void OnFrame() override;

  // Reads, makes or migrates the player record. A new record is not stored until a part saves it;
  // a migrated one is stored at once.
  void LoadPlayerData();
  SaveResult SavePlayerData();
  // Reads the settings record, or makes the default one (sound and music on, system language).
  // Nothing is stored here.
  void LoadSettingsData();
  void InitializeSettingsData();
  void InitializeSettingsData(const std::string& text);
  SaveResult SaveSettingsData();
  // Reads the desktop settings, or takes their defaults. Nothing is stored here.
  void LoadDesktopSettings();
  SaveResult SaveDesktopSettings();

  // A record whose stored text could not be read and is not overwritten (see the top of this file).
  bool IsPlayerDataHeld() const { return player_.held; }
  bool IsSettingsDataHeld() const { return settings_.held; }
  bool IsDesktopSettingsHeld() const { return desktop_.held; }
  // Some save has not reached the store yet.
  bool HasPendingSaves() const {
    return player_.pendingText.has_value() || settings_.pendingText.has_value() || desktop_.pendingText.has_value();
  }
  // At the end of a run: the last tries of every save still waiting (kExitSaveTries). Each record
  // that is still not stored is logged in one line, with why, and returned.
  std::vector<UnsavedRecord> FinishPendingSaves();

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

  // Writes one record text ("playerData", "settingsData" or "desktopSettings") to the store (PlayerData::Save uses it).
  SaveResult StoreRecordText(const char* key, const std::string& text);
  // The backup key number `number` (from 1) of `key`: "backup.<key>.<number>".
  std::string BackupKey(const char* key, int number) const;

 private:
  // How one record stands against its stored copy.
  struct RecordSlot {
    RecordSlot(const char* key, const char* what) : key(key), what(what) {}
    const char* key;
    const char* what;  // "player record", for the log
    bool held = false;                       // its stored text was not safely taken: never overwrite it
    bool unreadable = false;                 // held because its read failed: the file is not written
    bool heldSaveReported = false;           // the held-back saves are logged once
    bool heldForGood = false;                // readable again, but the run had changed the new record
    std::optional<std::string> pendingText;  // a save the store has not taken yet
    bool wipeWithPending = false;            // the migration's wipe goes in the same transaction
    bool failing = false;                    // in a streak of failed writes (logged at its start)
    std::string problem;                     // why the last send of pendingText did not get through
  };

  engine::PreferenceStore& Store() const;
  engine::SystemLanguage SystemLanguage() const;
  RecordSlot& SlotFor(const char* key);
  // Reads a record's text, trying again a few times when the store cannot answer.
  engine::StoreRead ReadAtLoad(const char* key) const;
  // Starts holding a record whose stored text could not be read.
  void Hold(RecordSlot& slot, const std::string& why);
  // Keeps the store's file unchanged while a record in it cannot be read, and frees it after.
  void HoldFileWhileUnreadable();
  // Takes a stored text (or its absence) as the live record.
  void TakePlayerText(const engine::StoreRead& read);
  void TakeSettingsText(const engine::StoreRead& read);
  void TakeDesktopText(const engine::StoreRead& read);
  // Reads a held record again; takes it if the live record is still the new one made for it.
  void RetryHeld(RecordSlot& slot);
  SaveResult Write(RecordSlot& slot, std::string text, bool wipe);
  // Sends a slot's pending text; kSaved or kPending.
  SaveResult Flush(RecordSlot& slot);
  // Copies `text` to the first free backup key of `key`; that key, or none when the store failed.
  std::optional<std::string> KeepBackup(const char* key, const std::string& text);
  // Keeps the backup and writes the one log line about a text that was not read in full. False when
  // the backup could not be written (the record is then held, so the text stays where it is).
  bool ReportBadText(const char* key, const std::string& text, const char* what, const RecordReadResult& result);

  RecordSlot player_{kPlayerDataKey, "player record"};
  RecordSlot settings_{kSettingsDataKey, "settings record"};
  RecordSlot desktop_{kDesktopSettingsKey, "desktop settings record"};
  // What the live records were when they were made for a held read: untouched, they give way to
  // the stored ones once those can be read.
  PlayerData playerWhenHeld_;
  SettingsSaveData settingsWhenHeld_;
  DesktopSettings desktopWhenHeld_;
  double nextRetry_ = 0.0;
};
