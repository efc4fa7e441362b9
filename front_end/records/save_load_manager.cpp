#include "front_end/records/save_load_manager.h"

#include <charconv>
#include <chrono>
#include <limits>
#include <thread>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/number_text.h"
#include "engine/core/world.h"
#include "engine/platform/platform.h"
#include "engine/platform/preference_store.h"

engine::Ref<SaveLoadManager> SaveLoadManager::instance;

namespace {

// Far more than a player will ever meet; past it the last backup is replaced.
constexpr int kMaxBackups = 50;

// At most `limit` bytes of `text` for one log line: cut on a character boundary with a mark when
// cut, and control characters (a line break in a stored text) shown as spaces.
std::string Excerpt(const std::string& text, size_t limit) {
  size_t end = text.size();
  if (end > limit) {
    end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  }
  std::string out = text.substr(0, end);
  for (char& c : out) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
  }
  if (end < text.size()) out += "…";
  return out;
}

}  // namespace

void SaveLoadManager::OnCreate() {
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

int32_t SaveLoadManager::GetXpRequiredForNextLevel(int32_t currentLevel) {
  const int64_t required = 1000 * (int64_t{currentLevel} + 1);
  if (required > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (required < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(required);
}

std::optional<float> SaveLoadManager::ReadVersionText(std::string_view text) {
  const size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  const std::string_view fraction =
      point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  const auto allDigits = [](std::string_view s) {
    return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
  };
  if (!allDigits(whole) || (point != std::string_view::npos && !allDigits(fraction))) return std::nullopt;
  float value = 0.0f;
  auto r = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
  if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

float SaveLoadManager::ApplicationVersion() const {
  const std::string& text = GetWorld().System<engine::Platform>().Device().VersionText();
  const std::optional<float> version = ReadVersionText(text);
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

SaveLoadManager::RecordSlot& SaveLoadManager::SlotFor(const char* key) {
  if (std::string_view(key) == kSettingsDataKey) return settings_;
  if (std::string_view(key) == kDesktopSettingsKey) return desktop_;
  return player_;
}

engine::StoreRead SaveLoadManager::ReadAtLoad(const char* key) const {
  engine::StoreRead read;
  for (int attempt = 0; attempt < kLoadReadAttempts; ++attempt) {
    if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    read = Store().Read(key);
    if (!read.Failed()) break;
  }
  return read;
}

std::optional<std::string> SaveLoadManager::KeepBackup(const char* key, const std::string& text) {
  engine::PreferenceStore& store = Store();
  std::string backupKey;
  for (int n = 1; n <= kMaxBackups; ++n) {
    backupKey = BackupKey(key, n);
    const engine::StoreRead existing = store.Read(backupKey);
    if (existing.Failed()) return std::nullopt;
    // The same text met again (no save since the last start) keeps its first backup.
    if (!existing.Found() || existing.value == text) break;
  }
  if (store.SetString(backupKey, text) != engine::StoreStatus::kOk) return std::nullopt;
  return backupKey;
}

bool SaveLoadManager::ReportBadText(const char* key, const std::string& text, const char* what,
                                    const RecordReadResult& result) {
  const std::optional<std::string> backupKey = KeepBackup(key, text);
  const std::string problem = Excerpt(result.problem, kLogExcerptBytes);
  if (!backupKey) {
    engine::log::Warn(std::string("save: the stored ") + what + " is not readable in full (" + problem +
                      ") and no backup of it could be written (" + Store().LastProblem() + ")");
    return false;
  }
  if (result.status == RecordReadStatus::kUnreadable) {
    engine::log::Warn(std::string("save: the stored ") + what + " is not readable (" + problem + "; " +
                      engine::IntToText(static_cast<int64_t>(text.size())) + " bytes beginning \"" +
                      Excerpt(text, kLogExcerptBytes / 4) + "\"); its text is kept under \"" + *backupKey +
                      "\" and a new record is used");
  } else {
    engine::log::Warn(
        std::string("save: the stored ") + what + " has " + problem +
        "; those fields keep their default values, the rest is used, and the whole text is kept under \"" +
        *backupKey + "\"");
  }
  return true;
}

void SaveLoadManager::Hold(RecordSlot& slot, const std::string& why) {
  slot.held = true;
  slot.heldSaveReported = false;
  engine::log::Warn(std::string("save: the stored ") + slot.what + " could not be read (" + why +
                    "); a new one is used for now, the stored one is not overwritten, and it is read "
                    "again every second");
}

void SaveLoadManager::HoldFileWhileUnreadable() {
  engine::PreferenceStore& store = Store();
  if (player_.unreadable || settings_.unreadable || desktop_.unreadable) {
    store.HoldWrites("the file is kept as it is while a record in it cannot be read");
  } else {
    store.AllowWrites();
  }
}

SaveResult SaveLoadManager::StoreRecordText(const char* key, const std::string& text) {
  return Write(SlotFor(key), text, false);
}

SaveResult SaveLoadManager::Write(RecordSlot& slot, std::string text, bool wipe) {
  if (slot.held) {
    if (!slot.heldSaveReported) {
      slot.heldSaveReported = true;
      engine::log::Warn(std::string("save: the ") + slot.what +
                        " is not saved: the stored one could not be read, and it is kept as it is");
    }
    return SaveResult::kHeld;
  }
  slot.pendingText = std::move(text);
  slot.wipeWithPending = slot.wipeWithPending || wipe;
  return Flush(slot);
}

SaveResult SaveLoadManager::Flush(RecordSlot& slot) {
  if (!slot.pendingText) return SaveResult::kSaved;
  // A pending wipe would delete a settings record written before it: the settings wait for it.
  if (&slot != &player_ && player_.wipeWithPending) {
    slot.problem = "it waits for the player record's new start, which was not stored";
    return SaveResult::kPending;
  }
  std::vector<engine::StoreChange> changes;
  if (slot.wipeWithPending) changes.push_back(engine::StoreChange::DeleteAllExcept(kBackupPrefix));
  changes.push_back(engine::StoreChange::Set(slot.key, *slot.pendingText));
  const engine::StoreStatus status = Store().Apply(changes);
  if (status != engine::StoreStatus::kOk) {
    slot.problem = status == engine::StoreStatus::kBusy
                       ? "the store is locked by another program"
                       : "the store could not write it (" + Store().LastProblem() + ")";
    if (!slot.failing) {
      slot.failing = true;
      engine::log::Warn(std::string("save: the ") + slot.what + " could not be stored (" + Store().LastProblem() +
                        "); it is kept and tried again every second");
    }
    return SaveResult::kPending;
  }
  if (slot.failing) engine::log::Info(std::string("save: the ") + slot.what + " is stored again");
  slot.failing = false;
  slot.pendingText.reset();
  const bool wiped = slot.wipeWithPending;
  slot.wipeWithPending = false;
  if (wiped) {
    Flush(settings_);
    Flush(desktop_);
  }
  return SaveResult::kSaved;
}

void SaveLoadManager::OnFrame() {
  if (!player_.held && !settings_.held && !HasPendingSaves()) return;
  const double now = GetWorld().GetClock().RealTime();
  if (now < nextRetry_) return;
  nextRetry_ = now + kRetryInterval;
  for (RecordSlot* slot : {&player_, &settings_, &desktop_}) {
    if (slot->held && !slot->heldForGood) RetryHeld(*slot);
    Flush(*slot);
  }
}

std::vector<SaveLoadManager::UnsavedRecord> SaveLoadManager::FinishPendingSaves() {
  for (int round = 0; round < kExitSaveTries && HasPendingSaves(); ++round) {
    if (round > 0) std::this_thread::sleep_for(std::chrono::milliseconds(kExitSavePauseMs));
    for (RecordSlot* slot : {&player_, &settings_, &desktop_}) Flush(*slot);
  }
  std::vector<UnsavedRecord> unsaved;
  for (const RecordSlot* slot : {&player_, &settings_, &desktop_}) {
    if (!slot->pendingText) continue;
    unsaved.push_back({slot->what, slot->problem});
    engine::log::Error(std::string("save: the ") + slot->what + " was not saved: " + slot->problem);
  }
  return unsaved;
}

void SaveLoadManager::RetryHeld(RecordSlot& slot) {
  const engine::StoreRead read = Store().Read(slot.key);
  if (read.Failed()) return;
  // Readable again: the file may be written once the other record can be read too (taking a text
  // that was not read in full writes its backup).
  slot.unreadable = false;
  HoldFileWhileUnreadable();
  const bool untouched = &slot == &player_     ? playerData == playerWhenHeld_
                         : &slot == &settings_ ? settingsSaveData == settingsWhenHeld_
                                               : desktopSettings == desktopWhenHeld_;
  if (!untouched) {
    slot.heldForGood = true;
    engine::log::Warn(std::string("save: the stored ") + slot.what +
                      " can be read again, but this run has changed the new one; the stored one is kept "
                      "and this run's changes to it are not saved");
    return;
  }
  slot.held = false;
  engine::log::Info(std::string("save: the stored ") + slot.what + " could be read after all and is in use");
  if (&slot == &player_) {
    TakePlayerText(read);
  } else if (&slot == &settings_) {
    TakeSettingsText(read);
  } else {
    TakeDesktopText(read);
  }
}

void SaveLoadManager::LoadPlayerData() {
  player_ = RecordSlot(kPlayerDataKey, "player record");
  const engine::StoreRead read = ReadAtLoad(kPlayerDataKey);
  player_.unreadable = read.Failed();
  HoldFileWhileUnreadable();
  if (read.Failed()) {
    playerData = PlayerData::NewRecord(ApplicationVersion(), GetWorld().GetRandom());
    playerWhenHeld_ = playerData;
    Hold(player_, Store().LastProblem());
    return;
  }
  TakePlayerText(read);
}

void SaveLoadManager::TakePlayerText(const engine::StoreRead& read) {
  const std::string& text = read.value;
  if (text.empty()) {
    playerData = PlayerData::NewRecord(ApplicationVersion(), GetWorld().GetRandom());
    return;
  }
  PlayerData taken;
  const RecordReadResult result = PlayerData::FromJson(text, taken);
  if (result.status != RecordReadStatus::kRead && !ReportBadText(kPlayerDataKey, text, "player record", result)) {
    // Without its backup the text must stay where it is: a later save would be its end.
    playerData = result.status == RecordReadStatus::kUnreadable
                     ? PlayerData::NewRecord(ApplicationVersion(), GetWorld().GetRandom())
                     : std::move(taken);
    playerWhenHeld_ = playerData;
    Hold(player_, "its backup could not be written");
    return;
  }
  if (result.status == RecordReadStatus::kUnreadable) {
    playerData = PlayerData::NewRecord(ApplicationVersion(), GetWorld().GetRandom());
    return;
  }
  playerData = std::move(taken);
  if (playerData.installVersion >= kMigrateBelowVersion) return;

  // A record of a very old build: start over with a gift. The wipe takes the settings record too
  // (the live one stays and is written at the next settings save), but never the backups. The wipe
  // and the new record are one transaction: a kill between them must not leave no record at all.
  engine::log::Info("save: the player record of version " +
                    engine::FloatToShortestText(playerData.installVersion) +
                    " is replaced by a new one with " + engine::IntToText(kMigrationGems) + " gems");
  playerData = PlayerData::NewRecord(ApplicationVersion(), GetWorld().GetRandom());
  playerData.GainGem(kMigrationGems);
  Write(player_, playerData.ToJson(), true);
}

SaveResult SaveLoadManager::SavePlayerData() { return playerData.Save(); }

void SaveLoadManager::LoadSettingsData() {
  settings_ = RecordSlot(kSettingsDataKey, "settings record");
  const engine::StoreRead read = ReadAtLoad(kSettingsDataKey);
  settings_.unreadable = read.Failed();
  HoldFileWhileUnreadable();
  if (read.Failed()) {
    InitializeSettingsData();
    settingsWhenHeld_ = settingsSaveData;
    Hold(settings_, Store().LastProblem());
    return;
  }
  TakeSettingsText(read);
}

void SaveLoadManager::TakeSettingsText(const engine::StoreRead& read) {
  if (read.value.empty()) {
    InitializeSettingsData();
  } else {
    InitializeSettingsData(read.value);
  }
}

void SaveLoadManager::InitializeSettingsData() {
  settingsSaveData = SettingsSaveData(true, true, SystemLanguage());
}

void SaveLoadManager::InitializeSettingsData(const std::string& text) {
  SettingsSaveData read;
  const RecordReadResult result = SettingsSaveData::FromJson(text, SystemLanguage(), read);
  if (result.status != RecordReadStatus::kRead &&
      !ReportBadText(kSettingsDataKey, text, "settings record", result)) {
    if (result.status == RecordReadStatus::kUnreadable) {
      InitializeSettingsData();
    } else {
      settingsSaveData = std::move(read);
    }
    settingsWhenHeld_ = settingsSaveData;
    Hold(settings_, "its backup could not be written");
    return;
  }
  if (result.status == RecordReadStatus::kUnreadable) {
    InitializeSettingsData();
    return;
  }
  settingsSaveData = std::move(read);
}

SaveResult SaveLoadManager::SaveSettingsData() {
  return StoreRecordText(kSettingsDataKey, settingsSaveData.ToJson());
}

void SaveLoadManager::LoadDesktopSettings() {
  desktop_ = RecordSlot(kDesktopSettingsKey, "desktop settings record");
  const engine::StoreRead read = ReadAtLoad(kDesktopSettingsKey);
  desktop_.unreadable = read.Failed();
  HoldFileWhileUnreadable();
  if (read.Failed()) {
    desktopSettings = DesktopSettings();
    desktopWhenHeld_ = desktopSettings;
    Hold(desktop_, Store().LastProblem());
    return;
  }
  TakeDesktopText(read);
}

void SaveLoadManager::TakeDesktopText(const engine::StoreRead& read) {
  desktopSettings = DesktopSettings();
  if (read.value.empty()) return;
  DesktopSettings taken;
  const RecordReadResult result = DesktopSettings::FromJson(read.value, taken);
  if (result.status != RecordReadStatus::kRead &&
      !ReportBadText(kDesktopSettingsKey, read.value, "desktop settings record", result)) {
    if (result.status != RecordReadStatus::kUnreadable) desktopSettings = taken;
    desktopWhenHeld_ = desktopSettings;
    Hold(desktop_, "its backup could not be written");
    return;
  }
  if (result.status != RecordReadStatus::kUnreadable) desktopSettings = taken;
}

SaveResult SaveLoadManager::SaveDesktopSettings() {
  return StoreRecordText(kDesktopSettingsKey, desktopSettings.ToJson());
}
