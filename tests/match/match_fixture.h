#pragma once
// A small arena for match tests: a headless World with the real platform (store in a temporary
// data folder, the game's assets for the bot names), the start-up object's SaveLoadManager and
// MasterManager, a HUD controller with ranking rows and overhead bars, and a MatchManager with
// spawn points and a one-character, one-weapon catalogue whose templates are plain shapes carrying
// the game's components. Nothing is drawn; the characters have no animations, so a test ends the
// spawn (SpawnCompleted) itself where it needs characters that can be hit.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/platform/platform.h"
#include "engine/ui/label.h"
#include "front_end/menu/master_manager.h"
#include "front_end/records/save_load_manager.h"
#include "match/enemy.h"
#include "match/match_event_log.h"
#include "match/match_manager.h"
#include "match/match_vocabulary.h"
#include "match/player_manager.h"
#include "match_ui/character_hud.h"
#include "match_ui/gui_manager.h"
#include "match_ui/ranking_item.h"
#include "tests/platform/temp_dir.h"

namespace test {

// A character body: physics on the character layer, the named nodes the match uses.
template <class Kind>
engine::ObjectTemplate CharacterTemplate(const char* name) {
  return engine::ObjectTemplate(name, [](engine::GameObject& root) {
    engine::World& world = root.GetWorld();
    root.SetLayer(Layers::kCharacter);
    engine::RigidBodyDefinition body;
    body.useGravity = false;
    root.AddComponent<engine::RigidBody>(body);
    root.AddComponent<engine::SphereCollider>(0.5f).SetCenter({0.0f, 1.0f, 0.0f});
    engine::GameObject& model = world.CreateObject(CharacterNodes::kModel, &root);
    engine::GameObject& hand = world.CreateObject(CharacterNodes::kRightHandSlot, &model);
    engine::GameObject& spawner = world.CreateObject(CharacterNodes::kProjectileSpawner, &root);
    spawner.transform.SetLocalPosition({0.0f, 1.0f, 0.8f});
    Kind& character = root.AddComponent<Kind>();
    character.model = &model;
    character.rightHandSlot = &hand;
    character.projectileSpawner = &spawner;
  });
}

class MatchArena : public ::testing::Test {
 protected:
  // Builds the run and the arena; the match's start-up sequence begins at once.
  void StartArena(int mapId = 0, int spawnPoints = 6, uint64_t seed = 21) {
    world = std::make_unique<engine::World>(seed);
    engine::PlatformConfig config;
    config.dataDir = dataDir.Path();
    config.headless = true;
    world->AddSystem(std::make_unique<engine::Platform>(*world, config));
    engine::GameObject& startup = world->CreateObject("Startup");
    startup.AddComponent<SaveLoadManager>();
    startup.AddComponent<MasterManager>().activeMapId = mapId;  // loads the records
    SaveLoadManager::instance->settingsSaveData.musicOn = false;
    BeforeArena();

    engine::GameObject& hudRoot = world->CreateObject("HUD");
    GUIManager& gui = hudRoot.AddComponent<GUIManager>();
    gui.canvas = &hudRoot;
    gui.rankingContainer = &world->CreateObject("Ranking", &hudRoot);
    gui.rankingItemPrefab = engine::ObjectTemplate("Ranking Row", [](engine::GameObject& row) {
      RankingItem& item = row.AddComponent<RankingItem>();
      item.nameText = &row.GetWorld().CreateObject("Name", &row).AddComponent<engine::Label>();
      item.levelText = &row.GetWorld().CreateObject("Level", &row).AddComponent<engine::Label>();
    });
    gui.characterHUDPrefab = engine::ObjectTemplate("Overhead Bar", [](engine::GameObject& bar) {
      CharacterHUD& hud = bar.AddComponent<CharacterHUD>();
      hud.name = &bar.GetWorld().CreateObject("Name", &bar).AddComponent<engine::Label>();
      hud.damageText = &bar.GetWorld().CreateObject("Damage", &bar).AddComponent<engine::Label>();
    });

    engine::GameObject& arena = world->CreateObject("Arena");
    engine::GameObject& points = world->CreateObject(ArenaNodes::kSpawnPoints, &arena);
    std::vector<engine::Ref<engine::GameObject>> spawns;
    for (int i = 0; i < spawnPoints; ++i) {
      engine::GameObject& p = world->CreateObject("Spawn Point " + std::to_string(i), &points);
      p.transform.SetPosition({4.0f * static_cast<float>(i), 0.5f, 0.0f});
      spawns.push_back(&p);
    }
    CharacterData character;
    character.id = 0;
    character.enemyPrefab = CharacterTemplate<Enemy>("Test.Bot");
    character.playerPrefab = CharacterTemplate<PlayerManager>("Test.Player");
    character.modelPrefab = engine::ObjectTemplate("Test.Model", [](engine::GameObject& root) {
      root.GetWorld().CreateObject(CharacterNodes::kDisplayHand, &root);
    });
    WeaponData weapon;
    weapon.id = 0;
    weapon.prefab = engine::ObjectTemplate("Test.Weapon", [](engine::GameObject&) {});
    weapon.talent1 = weaponTalent1;
    weapon.bonusGoldPercentage = weaponBonusGold;
    weapon.maxHpPercentage = weaponMaxHp;

    // The match's fields are authored before its creation handler runs.
    engine::GameObject& controller = world->CreateObject("Match");
    controller.SetActive(false);
    MatchManager& match = controller.AddComponent<MatchManager>();
    match.startingTransforms = spawns;
    match.characterPrefabs = {character};
    match.weaponPrefabs = {weapon};
    match.enemyContainer = &world->CreateObject(ArenaNodes::kEnemyContainer, &arena);
    match.effectContainer = &world->CreateObject(ArenaNodes::kEffectContainer, &arena);
    match.gameOverCharacterContainer = &world->CreateObject(ArenaNodes::kGameOverCharacterContainer, &arena);
    controller.SetActive(true);
  }

  // Runs before the arena is built, with the records loaded.
  virtual void BeforeArena() {}

  // Opens the events journal in the data folder (from BeforeArena).
  void OpenEventLog() {
    std::string error;
    auto log = MatchEventLog::Open(*world, dataDir.File("events.jsonl"), error);
    ASSERT_TRUE(log) << error;
    world->AddSystem(std::move(log));
  }

  void Frames(int n, float frameTime = 1.0f / 60.0f) {
    for (int i = 0; i < n; ++i) world->RunFrame(frameTime);
  }
  void Seconds(float seconds) {
    const double end = world->GetClock().NowPrecise() + seconds;
    while (world->GetClock().NowPrecise() + 1e-6 < end) world->RunFrame(1.0f / 60.0f);
  }

  MatchManager& Match() { return *MatchManager::instance; }
  std::vector<CharacterManager*> Characters() {
    std::vector<CharacterManager*> out;
    for (auto& c : Match().characterList) out.push_back(c.Get());
    return out;
  }
  std::vector<CharacterManager*> Ranking() {
    std::vector<CharacterManager*> out;
    for (auto& c : Match().rankingList) out.push_back(c.Get());
    return out;
  }

  TempDir dataDir;
  std::unique_ptr<engine::World> world;
  Talent weaponTalent1 = Talent::NONE;
  int32_t weaponBonusGold = 0;
  int32_t weaponMaxHp = 0;
};

}  // namespace test
