#pragma once
// Device facts: the system language, the application's version text and package identifier, and
// opening an address with the system's handler.

#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class SystemLanguage {
  kUnknown,
  kEnglish,
  kChinese,
  kChineseSimplified,
  kChineseTraditional,
  kFrench,
  kGerman,
  kKorean,
  kSpanish,
  kTurkish,
  kPortuguese,
  kItalian,
  kJapanese,
  kRussian,
  kOther,
};

// The language of a locale name such as "zh_TW.UTF-8", "de_DE@euro", "ko" or "C".
SystemLanguage LanguageFromLocaleName(std::string_view locale);
// From LANGUAGE (its first entry), LC_ALL, LC_MESSAGES, then LANG: the first one set and not empty.
SystemLanguage SystemLanguageFromEnvironment();
const char* SystemLanguageName(SystemLanguage language);

class DeviceInfo {
 public:
  DeviceInfo();

  SystemLanguage Language() const { return language_; }
  void SetLanguage(SystemLanguage language) { language_ = language; }
  // The build's version text, a plain decimal such as "1.3".
  const std::string& VersionText() const { return versionText_; }
  const std::string& PackageIdentifier() const { return packageIdentifier_; }

  // Opens an address (a web page) with the system's handler, without a shell. In headless runs, or
  // when a handler is set (tests), the handler gets it instead.
  using OpenHandler = std::function<void(const std::string&)>;
  void SetOpenHandler(OpenHandler handler) { openHandler_ = std::move(handler); }
  bool OpenAddress(const std::string& address) const;

 private:
  SystemLanguage language_;
  std::string versionText_;
  std::string packageIdentifier_;
  OpenHandler openHandler_;
};

}  // namespace engine
