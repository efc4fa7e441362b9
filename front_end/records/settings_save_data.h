#pragma once
// SettingsSaveData: the settings record (sound, music, language). The live instance belongs to
// SaveLoadManager. Fields are declared in the order of the stored JSON keys.

#include <string>
#include <string_view>

#include "engine/platform/device.h"
#include "front_end/records/record_read_result.h"

class SettingsSaveData {
 public:
  bool soundOn = false;
  bool musicOn = false;
  std::string languageString;  // language identifier, also the name of its language resource

  // The zero record, in place until the settings are loaded.
  SettingsSaveData() = default;
  // The record's one real constructor: stores both switches and takes the language from the
  // device's system language. The language is passed in (DeviceInfo::Language()) so that the
  // record stays a plain value that needs no running engine.
  SettingsSaveData(bool soundOn, bool musicOn, engine::SystemLanguage systemLanguage);

  // "english", "turkish", "french", "german", "spanish", " chinese" (with its leading blank; for
  // every Chinese variant) or "korean"; any other language gives "english".
  static const char* LanguageStringFor(engine::SystemLanguage language);

  // The stored text: compact JSON with the keys in declaration order.
  std::string ToJson() const;
  // Reads a stored text: the record is built with the stored soundOn and musicOn (false when
  // absent) and the system language, then takes languageString from the text when it is there.
  // An unreadable text leaves `out` untouched.
  static RecordReadResult FromJson(std::string_view text, engine::SystemLanguage systemLanguage,
                                   SettingsSaveData& out);

  friend bool operator==(const SettingsSaveData&, const SettingsSaveData&) = default;
};
