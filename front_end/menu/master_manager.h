#pragma once
// MasterManager: the start-up object's scene controller. It lives for the whole run, keeps the first
// instance and removes a later duplicate. Created, it loads the settings record, the player record
// and the language table; afterwards every scene change goes through it, the same way each time:
//
//   StartGame / StartMainMenu   note the loading routine to run and set the overlay's "Start"
//   the overlay covers          its covering animation raises StartLoading once the screen is covered
//   LoadGame / LoadMenu         load the target scene asynchronously, wait until its controller sets
//                               isLoaded (MatchManager in an arena, UIManager in the menu), then set
//                               the overlay's "End", which uncovers the screen
//
// With music on, the menu's background loop fades out as each change begins and in as the menu is
// uncovered. In the start-up scene the overlay is covered from the first frame and its opening
// raises the first StartLoading, which loads the menu. The loading routines and the fades belong to
// this component, whose object is kept across scenes, so a scene change never stops them.

#include <cstdint>
#include <string>

#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "match/arena_host.h"

namespace engine {
class Animator;
}

class MasterManager : public ArenaHost {
 public:
  // The overlay's triggers and the names of the two loading routines (the values of `sceneName`).
  static constexpr const char* kStartTrigger = "Start";
  static constexpr const char* kEndTrigger = "End";
  static constexpr const char* kLoadGame = "LoadGame";
  static constexpr const char* kLoadMenu = "LoadMenu";
  // The animation event of the overlay.
  static constexpr const char* kStartLoadingEvent = "StartLoading";

  static engine::Ref<MasterManager> instance;

  // The loading overlay's controller, with the triggers "Start" (cover) and "End" (uncover).
  engine::Ref<engine::Animator> animator;
  // The loading routine the next StartLoading runs: "LoadGame", "LoadMenu", or empty.
  std::string sceneName;
  // The scene of the arena map last chosen; empty until one is.
  std::string mapName;
  // ArenaHost's activeMapId: the arena of the current or next match.

  // The start-up step; SaveLoadManager and LanguageManager are on the same object before it.
  void OnCreate() override;
  // The first frame: in the start-up scene the next loading event loads the menu.
  void OnStart() override;

  // Covers the screen and then loads the arena of `levelId` (0 or 1). Any other id is kept in
  // activeMapId but loads the map chosen before, or map 0 when none was.
  void StartGame(int32_t levelId);
  // Covers the screen and then loads the main menu (also how the menu reloads itself).
  void StartMainMenu() override;
  // The overlay's event once the screen is covered: runs the routine `sceneName` names; with any
  // other text it does nothing.
  void StartLoading();

  engine::Routine LoadGame();
  engine::Routine LoadMenu();

 private:
  // Sets "Start" and, with music on, fades the menu loop out.
  void Cover();
};
