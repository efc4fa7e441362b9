#include "front_end/menu/music_toggle.h"

#include "engine/audio/audio_source.h"
#include "front_end/menu/sound_manager.h"
#include "front_end/records/settings_save_data.h"
#include "match_ui/gui_manager.h"

void MusicToggle::OnCreate() {
  const SettingsSaveData* settings = Settings();
  if (settings && settings->musicOn) {
    Toggle::Activate();
  } else {
    Toggle::DeActivate();
  }
}

void MusicToggle::Activate() {
  Toggle::Activate();
  if (SettingsSaveData* settings = Settings()) settings->musicOn = true;
  if (SoundManager* sound = SoundManager::instance.Get()) sound->StartRoutine(sound->FadeInMenuBgLoop());
  if (GUIManager* gui = GUIManager::instance.Get()) gui->UnMuteMusic();
}

void MusicToggle::DeActivate() {
  Toggle::DeActivate();
  // Off is silent at once, and stays so: a fade-in still running from a moment ago would raise the
  // loop again.
  if (SoundManager* sound = SoundManager::instance.Get(); sound && sound->menuBgLoop) {
    sound->StopFade(*sound->menuBgLoop);
    sound->menuBgLoop->SetVolume(0.0f);
  }
  if (SettingsSaveData* settings = Settings()) settings->musicOn = false;
  if (GUIManager* gui = GUIManager::instance.Get()) gui->MuteMusic();
}
