#pragma once
// LanguageButton: a button of the settings screen that selects one language. When its scene starts
// it marks the current language by making its button not pressable; a press hands its language
// identifier to the menu's controller, which stores it, reloads the table and reloads the menu.

#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Button;
}

class LanguageButton : public engine::Component {
 public:
  LanguageButton() = default;
  LanguageButton(std::string id, engine::Button* button);

  // The language identifier this button selects ("german", " chinese", ...), authored.
  std::string id;
  // The button itself, authored; pressing it calls OnPressed.
  engine::Ref<engine::Button> button;

  // The menu controller's language change (it stores the identifier, loads the table and reloads
  // the menu). The menu sets it when it is created and clears it when it goes; with none set a
  // press is logged and changes nothing.
  static std::function<void(const std::string& id)> changeLanguage;

  void OnCreate() override;
  // Not pressable when the settings record's language is exactly `id`.
  void OnStart() override;
  void OnPressed();
};
