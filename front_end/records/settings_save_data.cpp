#include "front_end/records/settings_save_data.h"

#include "front_end/records/record_json.h"

SettingsSaveData::SettingsSaveData(bool soundOn, bool musicOn, engine::SystemLanguage systemLanguage)
    : soundOn(soundOn), musicOn(musicOn), languageString(LanguageStringFor(systemLanguage)) {}

const char* SettingsSaveData::LanguageStringFor(engine::SystemLanguage language) {
  using engine::SystemLanguage;
  switch (language) {
    case SystemLanguage::kChinese:
    case SystemLanguage::kChineseSimplified:
    case SystemLanguage::kChineseTraditional:
      return " chinese";
    case SystemLanguage::kFrench:
      return "french";
    case SystemLanguage::kGerman:
      return "german";
    case SystemLanguage::kKorean:
      return "korean";
    case SystemLanguage::kSpanish:
      return "spanish";
    case SystemLanguage::kTurkish:
      return "turkish";
    default:
      return "english";
  }
}

std::string SettingsSaveData::ToJson() const {
  return StoredJsonWriter()
      .Bool("soundOn", soundOn)
      .Bool("musicOn", musicOn)
      .Text("languageString", languageString)
      .Finish();
}

RecordReadResult SettingsSaveData::FromJson(std::string_view text, engine::SystemLanguage systemLanguage,
                                            SettingsSaveData& out) {
  StoredJson object;
  RecordReadResult result;
  if (!ParseStoredObject(text, object, result.problem)) {
    result.status = RecordReadStatus::kUnreadable;
    return result;
  }
  RecordFields fields(object);
  bool soundOn = false;
  bool musicOn = false;
  fields.Bool("soundOn", soundOn);
  fields.Bool("musicOn", musicOn);
  SettingsSaveData record(soundOn, musicOn, systemLanguage);
  fields.Text("languageString", record.languageString);
  out = std::move(record);
  return ResultFromRefusedKeys(fields.Refused());
}
