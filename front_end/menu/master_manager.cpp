#include "front_end/menu/master_manager.h"

#include <memory>
#include <string>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "front_end/menu/sound_manager.h"
#include "front_end/menu/ui_manager.h"
#include "front_end/records/control_bindings.h"
#include "front_end/records/language_manager.h"
#include "front_end/records/save_load_manager.h"
#include "match/match_manager.h"
#include "match/match_vocabulary.h"

engine::Ref<MasterManager> MasterManager::instance;

namespace {

bool MusicOn() {
  const SaveLoadManager* save = SaveLoadManager::instance.Get();
  return save && save->settingsSaveData.musicOn;
}

}  // namespace

void MasterManager::OnCreate() {
  if (instance) {
    GetWorld().Remove(*this);
    return;
  }
  instance = this;
  ArenaHost::current = this;
  if (SaveLoadManager* save = SaveLoadManager::instance.Get()) {
    save->LoadSettingsData();
    save->LoadDesktopSettings();
    SoundManager::ApplyVolumes(GetWorld());
    ControlBindings::Apply(GetWorld(), save->desktopSettings);
    const std::string languageString = save->settingsSaveData.languageString;
    save->LoadPlayerData();
    if (LanguageManager* languages = LanguageManager::instance.Get())
      languages->InitializeLanguage(languageString);
  }
  GetWorld().KeepAcrossScenes(Object());
  RegisterOperation(kStartLoadingEvent, [this] { StartLoading(); });
}

void MasterManager::OnStart() {
  if (GetWorld().ActiveSceneName() == SceneNames::kMaster) sceneName = kLoadMenu;
}

void MasterManager::StartGame(int32_t levelId) {
  activeMapId = levelId;
  if (levelId == 0) {
    mapName = SceneNames::kGameScene;
  } else if (levelId == 1) {
    mapName = SceneNames::kGameSceneNewMap;
  } else if (mapName.empty()) {
    // No map chosen yet in this run: the first arena rather than a scene that does not exist.
    mapName = SceneNames::kGameScene;
  }
  sceneName = kLoadGame;
  Cover();
}

void MasterManager::StartMainMenu() {
  sceneName = kLoadMenu;
  Cover();
}

void MasterManager::Cover() {
  if (engine::Animator* overlay = animator.Get()) overlay->SetTrigger(kStartTrigger);
  // Owned here, not by the sound manager's caller in the scene being left, so that the scene
  // change does not stop it.
  if (SoundManager* sound = SoundManager::instance.Get(); sound && MusicOn())
    StartRoutine(sound->FadeOutMenuBgLoop());
}

void MasterManager::StartLoading() {
  if (sceneName == kLoadGame) {
    StartRoutine(LoadGame());
  } else if (sceneName == kLoadMenu) {
    StartRoutine(LoadMenu());
  }
}

engine::Routine MasterManager::LoadGame() {
  const std::shared_ptr<engine::SceneLoad> load = GetWorld().LoadSceneAsync(mapName);
  if (!load) co_return;  // an unknown scene, already logged by the world
  // The routine's frame keeps `load` alive and the wait holds a plain pointer: GCC 12 destroys a
  // lambda in a co_await operand twice, which would release a captured shared_ptr once too often.
  co_await engine::Until([pending = load.get()] { return pending->IsDone(); });
  co_await engine::Until([] {
    const MatchManager* match = MatchManager::instance.Get();
    return match && match->isLoaded;
  });
  if (engine::Animator* overlay = animator.Get()) overlay->SetTrigger(kEndTrigger);
}

engine::Routine MasterManager::LoadMenu() {
  const std::shared_ptr<engine::SceneLoad> load = GetWorld().LoadSceneAsync(SceneNames::kMainMenu);
  if (!load) co_return;
  co_await engine::Until([pending = load.get()] { return pending->IsDone(); });
  co_await engine::Until([] {
    const UIManager* menu = UIManager::instance.Get();
    return menu && menu->isLoaded;
  });
  if (SoundManager* sound = SoundManager::instance.Get(); sound && MusicOn())
    StartRoutine(sound->FadeInMenuBgLoop());
  if (engine::Animator* overlay = animator.Get()) overlay->SetTrigger(kEndTrigger);
}
