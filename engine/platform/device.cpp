/*
 * Works out one language from POSIX locale settings and starts the system's opener for an address.
 * The environment lookup picks the variable that counts and hands its text to the locale parser,
 * which lower-cases it, splits it at the first separator and compares codes. A device object does
 * this once, at construction, so later environment changes don't reach it. Opening an address goes
 * to an installed handler first and spawns a process only when there is none.
 */
#include "engine/platform/device.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cstdlib>

#include "engine/core/log.h"

extern char** environ;

namespace engine {

#ifndef EMBERWAKE_VERSION_TEXT
#define EMBERWAKE_VERSION_TEXT "0.0"
#endif
#ifndef EMBERWAKE_PACKAGE_ID
#define EMBERWAKE_PACKAGE_ID "dev.emberwake.arena"
#endif

namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  // tolower is undefined for negative values other than EOF, so bytes above 127 go through
  // unsigned char first.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

SystemLanguage LanguageFromLocaleName(std::string_view locale) {
  // language[_territory][.codeset][@modifier]; also accepts '-' as separator ("zh-Hant").
  const std::string name = Lower(locale.substr(0, locale.find_first_of(".@")));
  // "C.UTF-8" arrives here as "c", since the codeset is already cut off; it names no language,
  // just like empty text.
  if (name.empty() || name == "c" || name == "posix") return SystemLanguage::kUnknown;
  const size_t sep = name.find_first_of("_-");
  const std::string lang = name.substr(0, sep);
  // Everything after the first separator stays together: "zh_Hant_TW" gives "zh" and "hant_tw".
  // That is why scripts are matched as prefixes below, while territories must match whole.
  const std::string rest = sep == std::string::npos ? std::string() : name.substr(sep + 1);
  if (lang == "zh") {
    if (rest == "tw" || rest == "hk" || rest == "mo" || rest.rfind("hant", 0) == 0) {
      return SystemLanguage::kChineseTraditional;
    }
    if (rest == "cn" || rest == "sg" || rest.rfind("hans", 0) == 0) return SystemLanguage::kChineseSimplified;
    return SystemLanguage::kChinese;
  }
  if (lang == "en") return SystemLanguage::kEnglish;
  if (lang == "fr") return SystemLanguage::kFrench;
  if (lang == "de") return SystemLanguage::kGerman;
  if (lang == "ko") return SystemLanguage::kKorean;
  if (lang == "es") return SystemLanguage::kSpanish;
  if (lang == "tr") return SystemLanguage::kTurkish;
  if (lang == "pt") return SystemLanguage::kPortuguese;
  if (lang == "it") return SystemLanguage::kItalian;
  if (lang == "ja") return SystemLanguage::kJapanese;
  if (lang == "ru") return SystemLanguage::kRussian;
  // A language was named but is not in the list. This differs from kUnknown, which lets the
  // environment lookup move past LANGUAGE.
  return SystemLanguage::kOther;
}

SystemLanguage SystemLanguageFromEnvironment() {
  if (const char* list = std::getenv("LANGUAGE"); list && *list) {
    // LANGUAGE is a colon-separated list, of which the first entry counts: "de:fr" is read as
    // "de".
    const std::string_view first(list, std::string_view(list).find(':') == std::string_view::npos
                                           ? std::string_view(list).size()
                                           : std::string_view(list).find(':'));
    const SystemLanguage l = LanguageFromLocaleName(first);
    // An entry such as "C" falls through to the variables below, while an unlisted language ends
    // the search as kOther.
    if (l != SystemLanguage::kUnknown) return l;
  }
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    // The first non-empty variable decides, even when it yields kUnknown: LC_ALL=C hides
    // LANG=fr_FR.
    if (const char* v = std::getenv(var); v && *v) return LanguageFromLocaleName(v);
  }
  return SystemLanguage::kUnknown;
}

const char* SystemLanguageName(SystemLanguage language) {
  switch (language) {
    case SystemLanguage::kUnknown: return "Unknown";
    case SystemLanguage::kEnglish: return "English";
    case SystemLanguage::kChinese: return "Chinese";
    case SystemLanguage::kChineseSimplified: return "ChineseSimplified";
    case SystemLanguage::kChineseTraditional: return "ChineseTraditional";
    case SystemLanguage::kFrench: return "French";
    case SystemLanguage::kGerman: return "German";
    case SystemLanguage::kKorean: return "Korean";
    case SystemLanguage::kSpanish: return "Spanish";
    case SystemLanguage::kTurkish: return "Turkish";
    case SystemLanguage::kPortuguese: return "Portuguese";
    case SystemLanguage::kItalian: return "Italian";
    case SystemLanguage::kJapanese: return "Japanese";
    case SystemLanguage::kRussian: return "Russian";
    case SystemLanguage::kOther: return "Other";
  }
  return "Unknown";
}

DeviceInfo::DeviceInfo()
    : language_(SystemLanguageFromEnvironment()),
      versionText_(EMBERWAKE_VERSION_TEXT),
      packageIdentifier_(EMBERWAKE_PACKAGE_ID) {}

bool DeviceInfo::OpenAddress(const std::string& address) const {
  if (address.empty()) {
    log::Warn("device: asked to open an empty address");
    return false;
  }
  // With a handler set, true means the address was handed over, not that anything opened.
  if (openHandler_) {
    openHandler_(address);
    return true;
  }
  // The address is one argument to xdg-open; no shell ever sees it.
  pid_t pid = 0;
  char* argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(address.c_str()), nullptr};
  // posix_spawnp returns an error number instead of setting errno, and finds the program through
  // PATH. The child gets this process's environment.
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
    log::Warn("device: could not start xdg-open for " + address);
    return false;
  }
  // Reap it without blocking the game: xdg-open hands over to the browser and exits quickly.
  int status = 0;
  waitpid(pid, &status, WNOHANG);
  return true;
}

}  // namespace engine
