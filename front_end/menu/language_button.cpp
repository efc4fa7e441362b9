#include "front_end/menu/language_button.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "front_end/records/save_load_manager.h"

std::function<void(const std::string& id)> LanguageButton::changeLanguage;

LanguageButton::LanguageButton(std::string id, engine::Button* button) : id(std::move(id)), button(button) {}

void LanguageButton::OnCreate() {
  if (!button) button = Object().GetComponent<engine::Button>();
  if (button) button->Bind(*this, &LanguageButton::OnPressed);
}

void LanguageButton::OnStart() {
  if (!button) return;
  SaveLoadManager* saves = SaveLoadManager::instance.Get();
  if (saves && saves->settingsSaveData.languageString == id) button->SetPressable(false);
}

void LanguageButton::OnPressed() {
  if (!changeLanguage) {
    engine::log::Warn("language: \"" + id + "\" was picked, but no menu is there to change the language");
    return;
  }
  changeLanguage(id);
}
