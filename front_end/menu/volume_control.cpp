#include "front_end/menu/volume_control.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "front_end/menu/sound_manager.h"
#include "front_end/records/desktop_settings.h"
#include "front_end/records/save_load_manager.h"

VolumeControl::VolumeControl(Channel channel, engine::Button* lower, engine::Button* raise,
                             engine::Label* valueText)
    : channel(channel), lower(lower), raise(raise), valueText(valueText) {}

std::string VolumeControl::VolumeText(int32_t volume) { return std::to_string(volume) + " %"; }

void VolumeControl::OnCreate() {
  if (lower) lower->Bind(*this, &VolumeControl::OnLowerPressed);
  if (raise) raise->Bind(*this, &VolumeControl::OnRaisePressed);
  ShowValue();
}

int32_t VolumeControl::Volume() const {
  const SaveLoadManager* saves = SaveLoadManager::instance.Get();
  if (!saves) return DesktopSettings::kMaxVolume;
  return channel == Channel::kMusic ? saves->desktopSettings.musicVolume : saves->desktopSettings.soundVolume;
}

void VolumeControl::Step(int steps) {
  SaveLoadManager* saves = SaveLoadManager::instance.Get();
  if (!saves) {
    engine::log::Warn("volume: a volume button was pressed, but no settings are loaded to change");
    return;
  }
  if (SoundManager* sounds = SoundManager::instance.Get()) sounds->PlayButtonSound();
  int32_t& volume =
      channel == Channel::kMusic ? saves->desktopSettings.musicVolume : saves->desktopSettings.soundVolume;
  volume = DesktopSettings::StepVolume(volume, steps);
  SoundManager::ApplyVolumes(Object().GetWorld());
  saves->SaveDesktopSettings();
  ShowValue();
}

void VolumeControl::ShowValue() {
  if (valueText) valueText->SetText(VolumeText(Volume()));
}
