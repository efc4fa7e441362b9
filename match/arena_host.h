#pragma once
// What an arena asks of the start-up object that loaded it and outlives it. The scene flow and the
// interface sounds sit above the match and its HUD (they wait on the match and drive the menu), so
// the match and the HUD reach them through these two abstract components, which front_end/menu/
// implements:
//
//   ArenaHost   MasterManager   which arena is played, and the way back to the main menu
//   GameSounds  SoundManager    the interface sounds and the music fades
//
// `current` is the live one, set by the implementation when it is kept at creation; none when the
// arena runs without a start-up object (some tests do).

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"

namespace engine {
class AudioSource;
}

class ArenaHost : public engine::Component {
 public:
  static engine::Ref<ArenaHost> current;

  // The arena of the current or next match: 0 "GameScene", 1 "GameSceneNewMap".
  int32_t activeMapId = 0;

  // Covers the screen and then loads the main menu.
  virtual void StartMainMenu() = 0;
};

class GameSounds : public engine::Component {
 public:
  static engine::Ref<GameSounds> current;

  virtual void PlayButtonSound() = 0;
  virtual void PlayLevelUpSound() = 0;
  virtual void PlayWatchAdSound() = 0;
  // The fades are routines that whoever starts them owns.
  virtual engine::Routine FadeInMenuBgLoop() = 0;
  virtual engine::Routine FadeOutMenuBgLoop() = 0;
  virtual engine::Routine FadeInGameBgLoop(engine::Ref<engine::AudioSource> source) = 0;
  virtual engine::Routine FadeOutGameBgLoop(engine::Ref<engine::AudioSource> source) = 0;
};
