// The start-up and every scene change, through the real start-up scene and its loading overlay: a
// headless World with the real platform (store in a temporary folder), "MasterScene" as the game
// registers it, a fixture main menu (a UIManager whose isLoaded the test sets) and two fixture
// arenas (a MatchManager with a one-character catalogue, which sets isLoaded itself about a second
// after its scene is made).

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/master_scene.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/platform/platform.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/opacity_group.h"
#include "front_end/menu/master_manager.h"
#include "front_end/menu/sound_manager.h"
#include "front_end/menu/ui_manager.h"
#include "front_end/records/language_manager.h"
#include "front_end/records/save_load_manager.h"
#include "match/match_manager.h"
#include "match/match_vocabulary.h"
#include "tests/match/match_fixture.h"
#include "tests/platform/temp_dir.h"
#include "tools/synth/audio_buffer.h"
#include "tools/synth/wav_file.h"

namespace {

using engine::GameObject;
using engine::World;

// A menu or arena that never reports itself loaded would hang the flow; no step of these tests
// takes anywhere near this many frames.
constexpr int kFrameLimit = 600;

class SceneFlow : public ::testing::Test {
 protected:
  // A new run on the same data folder, as restarting the game would be.
  void StartRun() {
    world.reset();
    world = std::make_unique<World>(5);
    engine::PlatformConfig config;
    config.dataDir = dataDir.Path();
    config.headless = true;
    world->AddSystem(std::make_unique<engine::Platform>(*world, config));
    world->System<engine::CanvasSystem>().SetBuildsGeometry(false);
    content::RegisterMasterScene(*world);
    world->RegisterScene(SceneNames::kMainMenu, [this](World& w) {
      // What the menu finds when it is made: the records and the table must be there already.
      const SaveLoadManager* save = SaveLoadManager::instance.Get();
      const LanguageManager* languages = LanguageManager::instance.Get();
      menuSaw.push_back(
          {save ? save->playerData.goldOwned : -1, languages ? languages->LoadedResource() : ""});
      // Switched off, the menu builds no catalogue and never reports itself loaded: the tests say
      // when it is.
      w.CreateObject("Menu").AddComponent<UIManager>().SetEnabled(false);
    });
    for (const char* arena : {SceneNames::kGameScene, SceneNames::kGameSceneNewMap})
      world->RegisterScene(arena, [](World& w) { BuildArena(w); });
  }

  // The application's start: the start-up scene.
  void Boot() {
    StartRun();
    ASSERT_TRUE(world->LoadScene(SceneNames::kMaster));
  }

  void Frame() { world->RunFrame(1.0f / 60.0f); }
  // Runs frames until `done` holds; each frame is first checked by `check` (may be empty).
  void RunUntil(const std::function<bool()>& done, const std::function<void()>& check = nullptr) {
    for (int i = 0; i < kFrameLimit && !done(); ++i) {
      Frame();
      if (check) check();
    }
    ASSERT_TRUE(done()) << "still waiting after " << kFrameLimit << " frames in " << world->ActiveSceneName()
                        << ", overlay " << OverlayState();
  }
  void RunUntilScene(const char* scene) {
    RunUntil([&] { return world->ActiveSceneName() == scene; });
  }
  void RunUntilUncovered() {
    RunUntil([&] { return OverlayState() == "Hidden"; });
  }

  // Boots and goes through to the uncovered menu.
  void ReachMenu() {
    Boot();
    RunUntilScene(SceneNames::kMainMenu);
    ASSERT_TRUE(UIManager::instance);
    UIManager::instance->isLoaded = true;
    RunUntilUncovered();
  }
  void EnterArena(int32_t levelId) {
    MasterManager::instance->StartGame(levelId);
    Frame();
    RunUntilUncovered();
  }
  void BackToMenu() {
    MasterManager::instance->StartMainMenu();
    RunUntil([&] { return world->ActiveSceneName() == SceneNames::kMainMenu && UIManager::instance; });
    UIManager::instance->isLoaded = true;
    RunUntilUncovered();
  }

  MasterManager& Master() { return *MasterManager::instance; }
  std::string OverlayState() {
    const MasterManager* master = MasterManager::instance.Get();
    return master && master->animator ? master->animator->CurrentStateName() : "(none)";
  }
  float OverlayOpacity() {
    GameObject* panel = Master().Object().FindChild("Loading Overlay");
    return panel ? panel->GetComponent<engine::OpacityGroup>()->Opacity() : -1.0f;
  }

  // An arena with three spawn points and the match fixture's character and weapon.
  static void BuildArena(World& w) {
    GameObject& arena = w.CreateObject("Arena");
    GameObject& points = w.CreateObject(ArenaNodes::kSpawnPoints, &arena);
    std::vector<engine::Ref<GameObject>> spawns;
    for (int i = 0; i < 3; ++i) {
      GameObject& p = w.CreateObject("Spawn Point " + std::to_string(i), &points);
      p.transform.SetPosition({5.0f * static_cast<float>(i), 0.5f, 0.0f});
      spawns.push_back(&p);
    }
    CharacterData character;
    character.enemyPrefab = test::CharacterTemplate<Enemy>("Test.Bot");
    character.playerPrefab = test::CharacterTemplate<PlayerManager>("Test.Player");
    character.modelPrefab = engine::ObjectTemplate("Test.Model", [](GameObject& root) {
      root.GetWorld().CreateObject(CharacterNodes::kDisplayHand, &root);
    });
    WeaponData weapon;
    weapon.prefab = engine::ObjectTemplate("Test.Weapon", [](GameObject&) {});
    GameObject& controller = w.CreateObject("Match", &arena);
    controller.SetActive(false);
    MatchManager& match = controller.AddComponent<MatchManager>();
    match.startingTransforms = spawns;
    match.characterPrefabs = {character};
    match.weaponPrefabs = {weapon};
    match.enemyContainer = &w.CreateObject(ArenaNodes::kEnemyContainer, &arena);
    match.effectContainer = &w.CreateObject(ArenaNodes::kEffectContainer, &arena);
    match.gameOverCharacterContainer = &w.CreateObject(ArenaNodes::kGameOverCharacterContainer, &arena);
    controller.SetActive(true);
  }

  struct MenuView {
    int32_t gold;
    std::string language;
  };
  test::TempDir dataDir;
  std::unique_ptr<World> world;
  std::vector<MenuView> menuSaw;
};

// Start-up: the settings, the player record and the language the settings name are loaded as the
// start-up scene is made; the menu is made after them and uncovered only once it reports loaded.
TEST_F(SceneFlow, StartUpLoadsTheRecordsAndTheLanguageThenUncoversTheLoadedMenu) {
  // A first run leaves records behind: German, and some gold.
  ReachMenu();
  SaveLoadManager::instance->settingsSaveData.languageString = "german";
  SaveLoadManager::instance->playerData.goldOwned = 4321;
  ASSERT_EQ(SaveLoadManager::instance->SaveSettingsData(), SaveResult::kSaved);
  ASSERT_EQ(SaveLoadManager::instance->SavePlayerData(), SaveResult::kSaved);
  menuSaw.clear();

  Boot();
  // All of it inside the start-up step, before any frame.
  EXPECT_EQ(SaveLoadManager::instance->playerData.goldOwned, 4321);
  EXPECT_EQ(LanguageManager::instance->LoadedResource(), "Languages/german");
  EXPECT_TRUE(Master().sceneName.empty());
  Frame();
  EXPECT_EQ(Master().sceneName, MasterManager::kLoadMenu);
  EXPECT_FLOAT_EQ(OverlayOpacity(), 1.0f);

  RunUntilScene(SceneNames::kMainMenu);
  ASSERT_EQ(menuSaw.size(), 1u);
  EXPECT_EQ(menuSaw[0].gold, 4321);
  EXPECT_EQ(menuSaw[0].language, "Languages/german");
  // However long the menu takes to set itself up, the screen stays covered.
  for (int i = 0; i < 90; ++i) {
    Frame();
    ASSERT_EQ(OverlayState(), "Covered") << "frame " << i;
    ASSERT_FLOAT_EQ(OverlayOpacity(), 1.0f);
  }
  UIManager::instance->isLoaded = true;
  RunUntilUncovered();
  EXPECT_FLOAT_EQ(OverlayOpacity(), 0.0f);
  EXPECT_EQ(menuSaw.size(), 1u);  // loaded once
  EXPECT_EQ(world->ActiveSceneName(), SceneNames::kMainMenu);
}

// StartGame: the overlay covers first, the arena loads only once the screen is covered, and the
// screen stays covered until the arena's MatchManager reports isLoaded.
TEST_F(SceneFlow, StartGameCoversLoadsTheArenaAndUncoversOnceTheMatchIsLoaded) {
  ReachMenu();
  Master().StartGame(1);
  EXPECT_EQ(Master().activeMapId, 1);
  EXPECT_EQ(Master().mapName, SceneNames::kGameSceneNewMap);
  EXPECT_EQ(Master().sceneName, MasterManager::kLoadGame);

  float lastOpacity = 0.0f;
  int coveredInArena = 0;
  RunUntil(
      [&] { return world->ActiveSceneName() == SceneNames::kGameSceneNewMap && OverlayState() == "Hidden"; },
      [&] {
        const MatchManager* match = MatchManager::instance.Get();
        if (world->ActiveSceneName() == SceneNames::kMainMenu) {
          // Still the menu: the overlay fades in and never backs off.
          ASSERT_GE(OverlayOpacity(), lastOpacity);
        } else if (!match || !match->isLoaded) {
          ASSERT_FLOAT_EQ(OverlayOpacity(), 1.0f) << "the arena shows before its match is set up";
          ++coveredInArena;
        }
        lastOpacity = OverlayOpacity();
      });
  // The fixture match takes about a second to set up; all of it behind the overlay.
  EXPECT_GT(coveredInArena, 50);
  EXPECT_FLOAT_EQ(OverlayOpacity(), 0.0f);
  EXPECT_TRUE(MatchManager::instance->isLoaded);
}

// The arena each id loads, and what the map fields keep, over one run that goes menu, arena, menu
// for each StartGame in turn.
TEST_F(SceneFlow, StartGameLoadsTheSceneOfTheMapAndStartMainMenuComesBack) {
  const struct {
    int32_t levelId;
    const char* scene;
  } steps[] = {
      {5, SceneNames::kGameScene},  // no map chosen yet: the first arena
      {1, SceneNames::kGameSceneNewMap}, {0, SceneNames::kGameScene}, {1, SceneNames::kGameSceneNewMap},
      {5, SceneNames::kGameSceneNewMap},  // an unknown id: the map chosen before
  };
  ReachMenu();
  for (const auto& step : steps) {
    SCOPED_TRACE("StartGame(" + std::to_string(step.levelId) + ")");
    EnterArena(step.levelId);
    EXPECT_EQ(world->ActiveSceneName(), step.scene);
    EXPECT_EQ(Master().activeMapId, step.levelId);
    EXPECT_EQ(Master().mapName, step.scene);
    BackToMenu();
    EXPECT_EQ(world->ActiveSceneName(), SceneNames::kMainMenu);
    EXPECT_EQ(Master().sceneName, MasterManager::kLoadMenu);
    EXPECT_EQ(Master().activeMapId, step.levelId);  // kept for the next match's parts
  }
  EXPECT_EQ(menuSaw.size(), 1u + std::size(steps));
}

// The start-up object, its records and the language table last across every scene change; a
// change made to a live record without saving is still there after menu, arena, menu.
TEST_F(SceneFlow, TheStartUpObjectAndItsRecordsLastAcrossSceneChanges) {
  ReachMenu();
  MasterManager* master = MasterManager::instance.Get();
  SaveLoadManager* save = SaveLoadManager::instance.Get();
  LanguageManager* languages = LanguageManager::instance.Get();
  save->playerData.goldOwned = 777;
  const size_t texts = languages->staticStrings.size();
  ASSERT_GT(texts, 0u);

  EnterArena(0);
  EXPECT_EQ(MatchManager::instance->CharacterCap(), MatchManager::kCapMap0);
  BackToMenu();
  EnterArena(1);
  EXPECT_EQ(MatchManager::instance->CharacterCap(), MatchManager::kCapMap1);  // reads activeMapId
  BackToMenu();

  EXPECT_EQ(MasterManager::instance.Get(), master);
  EXPECT_EQ(SaveLoadManager::instance.Get(), save);
  EXPECT_EQ(LanguageManager::instance.Get(), languages);
  EXPECT_EQ(save->playerData.goldOwned, 777);
  EXPECT_EQ(languages->staticStrings.size(), texts);
  EXPECT_EQ(master->animator.Get(), master->Object().GetComponent<engine::Animator>());
}

// StartMainMenu from the menu itself (a language change) makes the menu again; the screen lifts
// only once the new menu is loaded, not on the word of the one being replaced.
TEST_F(SceneFlow, StartMainMenuFromTheMenuWaitsForTheNewMenu) {
  ReachMenu();
  Master().StartMainMenu();
  RunUntil([&] { return menuSaw.size() == 2u; });
  for (int i = 0; i < 60; ++i) {
    Frame();
    ASSERT_EQ(OverlayState(), "Covered") << "frame " << i;
  }
  ASSERT_TRUE(UIManager::instance);
  UIManager::instance->isLoaded = true;
  RunUntilUncovered();
}

// A second start-up object (the start-up scene met again) keeps nothing of its own: its managers
// remove themselves, the records are not read again, and the first one still runs the flow.
TEST_F(SceneFlow, ASecondStartUpObjectRemovesItsManagersAndLoadsNothing) {
  ReachMenu();
  MasterManager* first = MasterManager::instance.Get();
  SaveLoadManager::instance->playerData.goldOwned = 999;  // not saved: a reload would lose it

  ASSERT_TRUE(world->LoadScene(SceneNames::kMaster));
  Frame();
  Frame();
  int masters = 0;
  for (const auto& root : world->Roots()) {
    if (root->GetComponent<MasterManager>()) ++masters;
  }
  EXPECT_EQ(masters, 1);
  EXPECT_EQ(MasterManager::instance.Get(), first);
  EXPECT_EQ(SaveLoadManager::instance->playerData.goldOwned, 999);

  EnterArena(1);
  EXPECT_EQ(world->ActiveSceneName(), SceneNames::kGameSceneNewMap);
}

// With music on, the menu loop fades in once the menu is loaded and out as each change begins, the
// fade going on through the scene change; with music off no fade is started at all (a loop left
// playing keeps its volume).
TEST_F(SceneFlow, TheMenuLoopFadesAroundSceneChangesOnlyWithMusicOn) {
  for (const bool musicOn : {true, false}) {
    SCOPED_TRACE(musicOn ? "music on" : "music off");
    Boot();
    SaveLoadManager::instance->settingsSaveData.musicOn = musicOn;
    engine::AudioSource& loop = *SoundManager::instance->menuBgLoop;
    // The synthesised clips live next to the game, not next to the tests: three silent seconds.
    const std::vector<uint8_t> wav = synth::EncodeWav(synth::AudioBuffer(1, 8000, 3 * 8000));
    loop.SetClip(world->System<engine::AudioSystem>().ClipFromBytes("Menu Loop", wav.data(), wav.size()));
    RunUntilScene(SceneNames::kMainMenu);
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_FALSE(loop.IsPlaying()) << "the loop starts only with the loaded menu";
    UIManager::instance->isLoaded = true;
    Frame();
    Frame();
    EXPECT_EQ(loop.IsPlaying(), musicOn);
    RunUntilUncovered();
    for (int i = 0; i < 90; ++i) Frame();  // the whole fade-in: 0.6 × fadeInTime
    if (musicOn) {
      EXPECT_EQ(loop.Volume(), SoundManager::menuBgLoopVolume);
    } else {
      loop.SetVolume(SoundManager::menuBgLoopVolume);
      loop.Play();
    }

    EnterArena(0);
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_EQ(loop.IsPlaying(), !musicOn);
    EXPECT_EQ(loop.Volume(), musicOn ? 0.0f : SoundManager::menuBgLoopVolume);

    // Back: the loop fades out again (it plays on the game-over screen) and in with the menu.
    if (musicOn) {
      loop.SetVolume(SoundManager::menuBgLoopVolume);
      loop.Play();
    }
    MasterManager::instance->StartMainMenu();
    for (int i = 0; i < 10; ++i) Frame();
    if (musicOn) {
      EXPECT_LT(loop.Volume(), SoundManager::menuBgLoopVolume);
    } else {
      EXPECT_EQ(loop.Volume(), SoundManager::menuBgLoopVolume);
    }
    RunUntil([&] { return world->ActiveSceneName() == SceneNames::kMainMenu && UIManager::instance; });
    UIManager::instance->isLoaded = true;
    RunUntilUncovered();
    EXPECT_TRUE(loop.IsPlaying());
    if (musicOn) {
      EXPECT_LT(loop.Volume(), SoundManager::menuBgLoopVolume);  // rising again
    } else {
      EXPECT_EQ(loop.Volume(), SoundManager::menuBgLoopVolume);
    }
  }
}

// StartLoading runs only the routine sceneName names; anything else leaves the scene as it is.
TEST_F(SceneFlow, StartLoadingWithAnyOtherSceneNameDoesNothing) {
  ReachMenu();
  for (const char* name : {"", "LoadSomething", "loadgame", "MainMenuScene"}) {
    SCOPED_TRACE(std::string("sceneName \"") + name + "\"");
    Master().sceneName = name;
    Master().StartLoading();
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(world->ActiveSceneName(), SceneNames::kMainMenu);
    EXPECT_EQ(menuSaw.size(), 1u);
  }
  // The same call with a routine's name does load.
  Master().sceneName = MasterManager::kLoadMenu;
  Master().StartLoading();
  RunUntil([&] { return menuSaw.size() == 2u; });
}

}  // namespace
