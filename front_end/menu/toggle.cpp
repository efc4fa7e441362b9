#include "front_end/menu/toggle.h"

#include "engine/core/game_object.h"
#include "front_end/records/save_load_manager.h"
#include "match_ui/gui_manager.h"

void Toggle::OnPressed() {
  if (isActive) {
    DeActivate();
  } else {
    Activate();
  }
}

void Toggle::Activate() {
  isActive = true;
  if (button) button->transform.SetLocalPosition(engine::Vec3(-knobTravel, 0.0f, 0.0f));
  if (redButton) redButton->SetActive(false);
  if (GUIManager* gui = GUIManager::instance.Get()) gui->isSettingsChanged = true;
}

void Toggle::DeActivate() {
  isActive = false;
  if (button) button->transform.SetLocalPosition(engine::Vec3(knobTravel, 0.0f, 0.0f));
  if (redButton) redButton->SetActive(true);
  if (GUIManager* gui = GUIManager::instance.Get()) gui->isSettingsChanged = true;
}

SettingsSaveData* Toggle::Settings() {
  SaveLoadManager* save = SaveLoadManager::instance.Get();
  return save ? &save->settingsSaveData : nullptr;
}
