#pragma once
// SoundManager: the interface sounds and the main menu's background loop, on the persistent
// start-up object for the whole run. Each Play... operation checks the settings record's soundOn at
// the moment it would play and does nothing with sound off (or with no record at all).
//
// The four fades are routines that whoever starts them owns:
//
//   SoundManager::instance->StartRoutine(SoundManager::instance->FadeInMenuBgLoop());
//   gui.StartRoutine(SoundManager::instance->FadeOutGameBgLoop(match.audioSource));
//
// A fade changes the volume by frame time / 3 / fadeInTime each frame: a full menu fade (0 to 0.2)
// takes 0.6 × fadeInTime seconds, a full match fade (0 to 0.3) 0.9 × fadeInTime. A fade-in always
// starts from volume 0 and starts (or resumes) the source; a fade-out ends with the source paused.
//
// One fade per source: a new fade on a source stops the one running on it, whoever owns that one,
// which then ends at its next frame without touching the source. (Two fades running together on one
// source would fight frame by frame, and a fade-out reaching 0 would pause the source under a
// fade-in: music switched off and on quickly stayed silent though on.) A fade also ends when its
// source, or this manager, is removed.

#include <cstdint>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "match/arena_host.h"

namespace engine {
class AudioSource;
class World;
}

class SoundManager : public GameSounds {
 public:
  // The volumes the fades rise to; both fade down to 0.
  static constexpr float menuBgLoopVolume = 0.2f;
  static constexpr float gameBgLoopVolume = 0.3f;

  static engine::Ref<SoundManager> instance;

  // --- authored ---
  engine::Ref<engine::AudioSource> buttonSource;
  engine::Ref<engine::AudioSource> itemBuySource;  // also the collected rewarded bonus
  engine::Ref<engine::AudioSource> itemBuyFailSource;
  engine::Ref<engine::AudioSource> menuBgLoop;  // also heard on the game-over screen
  engine::Ref<engine::AudioSource> menuLevelUpSound;
  // The fade time factor in seconds (see the top of this file).
  int32_t fadeInTime = 2;

  // Overwrites instance.
  void OnCreate() override;

  void PlayButtonSound() override;
  void PlayItemBuySound();
  void PlayItemBuyFailSound();
  void PlayLevelUpSound() override;
  void PlayWatchAdSound() override;

  engine::Routine FadeInMenuBgLoop() override;
  engine::Routine FadeOutMenuBgLoop() override;
  engine::Routine FadeInGameBgLoop(engine::Ref<engine::AudioSource> source) override;
  engine::Routine FadeOutGameBgLoop(engine::Ref<engine::AudioSource> source) override;
  // Sets the mixer's music and effects gains from the desktop settings' volumes (all at full without
  // a SaveLoadManager). The switches and the fades act on the sources' own volumes, under these.
  static void ApplyVolumes(engine::World& world);

  // Ends the fade running on `source`, if any, at its next frame, leaving the volume as it is.
  void StopFade(engine::AudioSource& source);

 private:
  struct FadeMark {
    engine::Ref<engine::AudioSource> source;
    uint32_t fade = 0;
  };

  engine::Routine FadeIn(engine::Ref<engine::AudioSource> source, float target);
  engine::Routine FadeOut(engine::Ref<engine::AudioSource> source);
  // Marks a new fade on `source`; the fade it returns is the current one until the next BeginFade.
  uint32_t BeginFade(engine::AudioSource& source);
  bool IsCurrentFade(const engine::AudioSource& source, uint32_t fade) const;
  // One frame's volume change.
  float Step() const;
  bool SoundOn() const;
  void PlayIfSoundOn(engine::AudioSource* source) const;

  // The latest fade started on each source with a fade running or recently run.
  std::vector<FadeMark> fades_;
  uint32_t lastFade_ = 0;
};
