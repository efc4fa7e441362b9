#include "front_end/records/language_manager.h"

#include <clocale>
#include <locale>

#include "engine/core/log.h"
#include "engine/core/number_text.h"
#include "engine/core/world.h"
#include "engine/platform/platform.h"

engine::Ref<LanguageManager> LanguageManager::instance;

void LanguageManager::OnCreate() {
  if (instance) {
    GetWorld().Remove(*this);
    return;
  }
  instance = this;
  // Numbers are written and read with a point everywhere (the version text, the records, every
  // label). Our own conversions never look at the locale; this keeps the C and C++ libraries'
  // number formatting on the same rule for any code that does.
  std::setlocale(LC_NUMERIC, "C");
  if (std::locale().name() != "C") {
    std::locale::global(std::locale(std::locale(), std::locale::classic(), std::locale::numeric));
  }
}

std::optional<LanguageFileError> LanguageManager::InitializeLanguage(const std::string& languageString) {
  staticStrings = LanguageTable();
  const engine::Resources& resources = GetWorld().System<engine::Platform>().GetResources();
  std::string resource = "Languages/" + languageString;
  std::optional<std::string> text = resources.LoadText(resource);
  if (!text) {
    resource = std::string("Languages/") + kFallbackLanguage;
    text = resources.LoadText(resource);
  }
  loadedResource_ = resource;
  if (!text) {
    LanguageFileError error{
        resource, 0,
        resource + ": the language resource is missing; every text reads " + std::string(kMissingText)};
    engine::log::Error("language: " + error.message);
    return error;
  }
  LanguageFileError error;
  if (!ReadLanguageTable(*text, resource, staticStrings, error)) {
    engine::log::Error("language: " + error.message + "; reading stopped there");
    return error;
  }
  return std::nullopt;
}

const std::string& LanguageManager::GetString(const std::string& key, const char* callerFile, int callerLine,
                                              const char* callerFunction) const {
  auto it = staticStrings.find(key);
  if (it != staticStrings.end()) return it->second;
  static const std::string missing = kMissingText;
  engine::log::Warn(
      "\"" + key + "\": no such key in the language table" +
      (loadedResource_.empty() ? std::string(" (no language loaded)") : " of " + loadedResource_) +
      "\n    at " + callerFile + ":" + engine::IntToText(callerLine) + " (" + callerFunction + ")");
  return missing;
}

std::string LanguageManager::Format(std::string_view pattern, int64_t value) {
  return Format(pattern, std::string_view(engine::IntToText(value)));
}

std::string LanguageManager::Format(std::string_view pattern, std::string_view text) {
  std::string out;
  out.reserve(pattern.size() + text.size());
  size_t pos = 0;
  for (;;) {
    const size_t at = pattern.find("{0}", pos);
    if (at == std::string_view::npos) break;
    out.append(pattern.substr(pos, at - pos));
    out += text;
    pos = at + 3;
  }
  out.append(pattern.substr(pos));
  return out;
}
