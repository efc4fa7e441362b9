#include "front_end/master_manager.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "front_end/language_manager.h"
#include "front_end/save_load_manager.h"

engine::Ref<MasterManager> MasterManager::instance;

void MasterManager::OnCreate() {
  if (instance) {
    GetWorld().Remove(*this);
    return;
  }
  instance = this;
  if (SaveLoadManager* save = SaveLoadManager::instance.Get()) {
    save->LoadSettingsData();
    const std::string languageString = save->settingsSaveData.languageString;
    save->LoadPlayerData();
    if (LanguageManager* languages = LanguageManager::instance.Get()) languages->InitializeLanguage(languageString);
  }
  GetWorld().KeepAcrossScenes(Object());
}
