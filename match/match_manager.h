#pragma once
// MatchManager: the controller of an arena scene. It sets the match up (bot names, catalogue index,
// the first bots one per frame, music, camera, the player's character, the HUD fade-in), keeps the
// arena topped up with bots, keeps the lists of living characters, of the ranking and of fireballs
// in flight, makes fireballs, pulses the trap, runs the game-over sequence when the player's
// character dies and the restart sequence when the player plays again. The arena never stops for
// the bots: they keep fighting through game over and restart.
//
// Index: 1. authored fields and state  2. registration and ranking  3. spawning  4. sequences
//        5. nearby searches
//
// Rules:
//   - characterList and rankingList hold the same characters; the row of the character at ranking
//     place i has index i and is the i-th row of the ranking container.
//   - The ranking orders by level, highest first; among equal levels the earlier arrival stays
//     ahead; a newcomer starts at the bottom.
//   - A spawned bot counts toward the cap only once its own start handler has registered it; a
//     pending spawn stays pending while the cap is reached.
//   - Random draws happen in the order the operations below list them (seeded runs rely on it).

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/scene.h"
#include "front_end/records/character_data.h"
#include "front_end/records/weapon_data.h"
#include "match/floor_grid.h"

namespace engine {
class Animator;
class AudioSource;
class GameObject;
class OpacityGroup;
class ParticleSystem;
class Resources;
}  // namespace engine

class CharacterManager;
class Enemy;
class Powerup;
class Projectile;

class MatchManager : public engine::Component {
 public:
  // The resource with the bots' names, one per line.
  static constexpr const char* kBotNamesResource = "BotNames/names4";
  // Characters in the arena, the player's included: map 1 holds more.
  static constexpr int32_t kCapMap0 = 8;
  static constexpr int32_t kCapMap1 = 12;
  // The longest bot name, in characters.
  static constexpr size_t kMaxBotNameLength = 12;

  // The names in the text of kBotNamesResource: its lines, each ended by LF, CR or CR LF (a last
  // line without an end counts); nothing is trimmed and an empty line is a name like any other.
  static std::vector<std::string> BotNameList(const std::string& text);
  // The name a bot takes from one of those lines: its first kMaxBotNameLength characters.
  static std::string BotNameFromLine(const std::string& line);

  static engine::Ref<MatchManager> instance;

  // Every line of kBotNamesResource, in order, as the start-up sequence reads them. The list holds
  // at least one line: a missing or empty resource is an authoring fault (engine::AuthoringError).
  static std::vector<std::string> ReadBotNames(const engine::Resources& resources);

  // --- 1. Authored fields (set by the arena scene) ---
  std::vector<engine::Ref<engine::GameObject>> startingTransforms;  // spawn points; positions only
  std::vector<CharacterData> characterPrefabs;
  std::vector<WeaponData> weaponPrefabs;
  engine::Ref<engine::GameObject> enemyContainer;
  engine::Ref<engine::GameObject> effectContainer;
  engine::ObjectTemplate projectilePrefab;
  engine::Ref<engine::ParticleSystem> trapParticleSystem;  // may be none: the trap is left as authored
  engine::Ref<engine::GameObject> trapContainer;
  engine::Ref<Powerup> avatarPowerup;
  engine::Ref<engine::OpacityGroup> canvasGroup;  // the HUD's fade group
  engine::Ref<engine::GameObject> gameOverCharacterContainer;
  engine::Ref<engine::Animator> gameOverAnimator;  // states "Appear" and "Disappear"
  engine::Ref<engine::AudioSource> audioSource;    // the match music

  // --- state ---
  bool isLoaded = false;
  std::vector<engine::Ref<CharacterManager>> characterList;
  std::vector<engine::Ref<Projectile>> projectileList;
  std::map<int32_t, int32_t> characterIdToIndexDictionary;
  std::map<int32_t, int32_t> weaponIdToIndexDictionary;
  bool isTrapActive = false;
  int32_t goldCollected = 0;
  int32_t xpCollected = 0;
  std::vector<std::string> randomNameList;
  bool spawningEnemy = false;
  float nextSpawnTime = 0.0f;
  int32_t spawnIndex = 0;
  bool isGameOver = false;
  std::vector<engine::Ref<CharacterManager>> rankingList;
  float gameStartingTime = 0.0f;

  // --- 2. Registration and ranking ---
  void RegisterCharacter(CharacterManager* character);
  // After `character`'s level has risen: it passes every character of a strictly lower level.
  void UpdateCharacterLevel(CharacterManager* character);
  void UnregisterCharacter(CharacterManager* character);
  void RegisterProjectile(Projectile* projectile);
  // Removing one that is not listed does nothing.
  void UnregisterProjectile(Projectile* projectile);

  // --- 3. Spawning ---
  // A new fireball at `spawnPos`, turned by `rotation`, at the top of the scene.
  Projectile* GetProjectileFromPool(const engine::Vec3& spawnPos, const engine::Quat& rotation);
  // The spawn points in turn from a random first one, on the floor (y = 0).
  engine::Vec3 GetRandomSpawnPosition();
  Enemy* SpawnEnemy();
  void SpawnPlayer();
  // The characters allowed in this arena: 12 on map 1, 8 otherwise (a stress run may replace it).
  int32_t CharacterCap() const;
  // Replaces the arena's cap for a stress run (and small fixtures); 0 goes back to the arena's own.
  // With a cap of its own the arena holds it: the start-up spawns bots over the spawn points in
  // turn until the cap is reached with the player's character, and a bot that dies is replaced on
  // the next frame. The arena's own caps keep the gradual top-up, one bot 1 to 3 s after a gap.
  static void SetCapOverride(int32_t cap) { capOverride = cap; }

  // --- 4. Sequences ---
  engine::Routine InitializeCoroutine();
  engine::Routine GameOver(int32_t level);
  // Starts GameOver as this controller's routine (the player's character's death does); a restart
  // sequence still running is stopped, so the two fades never work against each other.
  void BeginGameOver(int32_t level);
  void RestartGame();
  engine::Routine RestartGameCoroutine();
  void OnEnemyDeath() {}
  // The rating change of a life that ended at `level` from the rating `rating` before the match.
  static int32_t RatingChange(int32_t rating, int32_t level);

  // --- 5. Nearby searches ---
  // characterList and projectileList filed by floor position, the items being list indices, for
  // the bots' searches that would otherwise measure every character or fireball each step. Only
  // inside a physics-step handler, filed at the first call of the step; none anywhere else (the
  // caller walks the list), since there the lists and positions may have changed since.
  const FloorGrid* CharacterGrid();
  const FloorGrid* ProjectileGrid();
  // A list shorter than `count` has no grid: walking a few entries costs less than filing them.
  // 0 files every list and SIZE_MAX none, for comparing the two ways in tests.
  static constexpr size_t kGridsFrom = 32;
  static void SetGridsFrom(size_t count) { gridsFrom = count; }

  void OnCreate() override;
  void OnFrame() override;
  void OnRemove() override;

 private:
  // A grid and the moment it was filed at: a physics step and the version of its list.
  struct FiledGrid {
    FloorGrid grid;
    int64_t clockStep = -1;
    int64_t physicsStep = -1;
    uint64_t listVersion = 0;
  };
  // The grid, filed anew unless it was filed in this very step from this version of the list.
  template <class T>
  const FloorGrid* Grid(FiledGrid& filed, const std::vector<engine::Ref<T>>& list, uint64_t version);

  // The trap's objects are on during the first 1.5 s of each loop of its effect.
  void UpdateTrap();
  void TopUpBots();
  // A stress run's top-up: every missing bot at once.
  void HoldStressCap();
  // Builds the game-over screen's model of the equipped character and weapon on layer 18.
  void BuildGameOverModel();
  // The spawn event of a character as it registers.
  void RecordSpawn(CharacterManager& character);
  // Moves the ranking row of the character at `at`, which leaves the ranking, below the rows that
  // follow it, as UnregisterCharacter's moves of those rows would: cheaply, ahead of them.
  void LeaveRankingRows(std::vector<engine::Ref<CharacterManager>>::const_iterator at);
  // The player's character, if its object still exists.
  static CharacterManager* LivingPlayer();

  static inline int32_t capOverride = 0;
  static inline size_t gridsFrom = kGridsFrom;
  FiledGrid characterGrid_;
  FiledGrid projectileGrid_;
  // Raised by every change to characterList or projectileList through this controller.
  uint64_t characterListVersion_ = 1;
  uint64_t projectileListVersion_ = 1;
  bool startingBotsSpawned_ = false;
  engine::RoutineId gameOverRoutine_ = 0;
  engine::RoutineId restartRoutine_ = 0;
};
