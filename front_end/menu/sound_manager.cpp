#include "front_end/menu/sound_manager.h"

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "front_end/records/save_load_manager.h"

engine::Ref<SoundManager> SoundManager::instance;

void SoundManager::OnCreate() {
  instance = this;
  GameSounds::current = this;
}

bool SoundManager::SoundOn() const {
  const SaveLoadManager* save = SaveLoadManager::instance.Get();
  return save && save->settingsSaveData.soundOn;
}

void SoundManager::PlayIfSoundOn(engine::AudioSource* source) const {
  if (source && SoundOn()) source->Play();
}

void SoundManager::PlayButtonSound() { PlayIfSoundOn(buttonSource.Get()); }
void SoundManager::PlayItemBuySound() { PlayIfSoundOn(itemBuySource.Get()); }
void SoundManager::PlayItemBuyFailSound() { PlayIfSoundOn(itemBuyFailSource.Get()); }
void SoundManager::PlayLevelUpSound() { PlayIfSoundOn(menuLevelUpSound.Get()); }
void SoundManager::PlayWatchAdSound() { PlayIfSoundOn(itemBuySource.Get()); }

engine::Routine SoundManager::FadeInMenuBgLoop() { return FadeIn(menuBgLoop, menuBgLoopVolume); }
engine::Routine SoundManager::FadeOutMenuBgLoop() { return FadeOut(menuBgLoop); }
engine::Routine SoundManager::FadeInGameBgLoop(engine::Ref<engine::AudioSource> source) {
  return FadeIn(std::move(source), gameBgLoopVolume);
}
engine::Routine SoundManager::FadeOutGameBgLoop(engine::Ref<engine::AudioSource> source) {
  return FadeOut(std::move(source));
}

float SoundManager::Step() const { return FrameTime() / 3.0f / static_cast<float>(fadeInTime); }

uint32_t SoundManager::BeginFade(engine::AudioSource& source) {
  std::erase_if(fades_, [](const FadeMark& m) { return !m.source; });
  const uint32_t fade = ++lastFade_;
  auto it = std::find_if(fades_.begin(), fades_.end(),
                         [&](const FadeMark& m) { return m.source.Get() == &source; });
  if (it == fades_.end()) {
    fades_.push_back(FadeMark{engine::Ref<engine::AudioSource>(source), fade});
  } else {
    it->fade = fade;
  }
  return fade;
}

void SoundManager::StopFade(engine::AudioSource& source) { BeginFade(source); }

bool SoundManager::IsCurrentFade(const engine::AudioSource& source, uint32_t fade) const {
  return std::any_of(fades_.begin(), fades_.end(),
                     [&](const FadeMark& m) { return m.source.Get() == &source && m.fade == fade; });
}

// The volume changes after each wait, so a fade's length is exactly its volume range over the
// step rate; the routine ends one frame after the last change.
engine::Routine SoundManager::FadeIn(engine::Ref<engine::AudioSource> source, float target) {
  if (!source) co_return;
  const engine::Ref<SoundManager> self(this);
  const uint32_t fade = BeginFade(*source);
  source->SetVolume(0.0f);
  if (!source->IsPlaying()) source->Play();
  while (source->Volume() < target) {
    co_await engine::NextFrame();
    if (!self || !source || !IsCurrentFade(*source, fade)) co_return;
    source->SetVolume(std::min(source->Volume() + Step(), target));
  }
  co_await engine::NextFrame();
}

engine::Routine SoundManager::FadeOut(engine::Ref<engine::AudioSource> source) {
  if (!source) co_return;
  const engine::Ref<SoundManager> self(this);
  const uint32_t fade = BeginFade(*source);
  while (source->Volume() > 0.0f) {
    co_await engine::NextFrame();
    if (!self || !source || !IsCurrentFade(*source, fade)) co_return;
    source->SetVolume(std::max(source->Volume() - Step(), 0.0f));
  }
  source->Pause();
  co_await engine::NextFrame();
}

void SoundManager::ApplyVolumes(engine::World& world) {
  const DesktopSettings settings =
      SaveLoadManager::instance ? SaveLoadManager::instance->desktopSettings : DesktopSettings();
  engine::AudioSystem& audio = world.System<engine::AudioSystem>();
  audio.SetGroupGain(engine::AudioGroup::kMusic, DesktopSettings::Gain(settings.musicVolume));
  audio.SetGroupGain(engine::AudioGroup::kEffects, DesktopSettings::Gain(settings.soundVolume));
}
