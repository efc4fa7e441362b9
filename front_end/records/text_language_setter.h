#pragma once
// TextLanguageSetter: fills the text label on its own object with the current language's text for
// `key` when its scene starts, then removes itself. A scene load sets every text anew, which is how
// a language change reaches the menu.

#include <string>

#include "engine/core/component.h"

class TextLanguageSetter : public engine::Component {
 public:
  TextLanguageSetter() = default;
  explicit TextLanguageSetter(std::string key) : key(std::move(key)) {}

  // The language table key whose text the label shows (authored with the scene).
  std::string key;

  // With no label on the object the setter does nothing and stays. A key missing from the table
  // shows "LANGUAGE_ERROR" and writes the same log line as LanguageManager::GetString.
  void OnStart() override;
};
