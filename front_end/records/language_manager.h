#pragma once
// LanguageManager: holds the current language's table of texts, loads it from the packaged resource
// "Languages/<language identifier>" (English when a language has none), and answers look-ups by
// key. It sits on the persistent start-up object; the first one registers in `instance` and any
// later one removes itself.
//
// Language identifiers: "english", "turkish", "french", "german", "spanish", " chinese" (with its
// leading blank) and "korean". The file format is in language_file.h.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "front_end/records/language_file.h"

class LanguageManager : public engine::Component {
 public:
  static constexpr const char* kFallbackLanguage = "english";
  static constexpr const char* kMissingText = "LANGUAGE_ERROR";

  static engine::Ref<LanguageManager> instance;

  // The current language's table: key to value, keys compared exactly. Empty when created.
  LanguageTable staticStrings;

  // Registers the first manager and fixes number formatting and parsing to the point as decimal
  // separator, whatever the game's language; removes a later duplicate.
  void OnCreate() override;

  // Replaces the table with that of `languageString`: "Languages/" + languageString, or
  // "Languages/english" when that resource does not exist (without a message). Returns the authoring
  // error that stopped the reading, if any, after logging it; the pairs read before it stay.
  std::optional<LanguageFileError> InitializeLanguage(const std::string& languageString);

  // The text for `key`. An absent key gives "LANGUAGE_ERROR" and a log line naming the key, the
  // language and the caller. The empty key is an ordinary key.
  // The caller's file, line and function fill themselves in (the builtins behind
  // std::source_location, which not every compiler we build with offers yet).
  const std::string& GetString(const std::string& key, const char* callerFile = __builtin_FILE(),
                               int callerLine = __builtin_LINE(),
                               const char* callerFunction = __builtin_FUNCTION()) const;

  // `pattern` with every "{0}" replaced by the decimal text of `value` ("Level {0}" -> "Level 4").
  static std::string Format(std::string_view pattern, int64_t value);
  // `pattern` with every "{0}" replaced by `text` ("Killed by {0}" -> "Killed by Smolder").
  static std::string Format(std::string_view pattern, std::string_view text);

  // The resource that filled the table ("Languages/german"), empty before the first load.
  const std::string& LoadedResource() const { return loadedResource_; }

 private:
  std::string loadedResource_;
};
