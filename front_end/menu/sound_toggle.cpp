#include "front_end/menu/sound_toggle.h"

#include "front_end/records/settings_save_data.h"
#include "match_ui/gui_manager.h"

void SoundToggle::OnCreate() {
  const SettingsSaveData* settings = Settings();
  if (settings && settings->soundOn) {
    Toggle::Activate();
  } else {
    Toggle::DeActivate();
  }
}

void SoundToggle::Activate() {
  Toggle::Activate();
  if (SettingsSaveData* settings = Settings()) settings->soundOn = true;
  if (GUIManager* gui = GUIManager::instance.Get()) gui->UnMuteSound();
}

void SoundToggle::DeActivate() {
  Toggle::DeActivate();
  if (SettingsSaveData* settings = Settings()) settings->soundOn = false;
  if (GUIManager* gui = GUIManager::instance.Get()) gui->MuteSound();
}
