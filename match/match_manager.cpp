#include "match/match_manager.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/authoring_error.h"
#include "engine/core/game_object.h"
#include "engine/core/number_text.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/platform/platform.h"
#include "engine/render/particle_system.h"
#include "engine/ui/opacity_group.h"
#include "engine/ui/utf8.h"
#include "front_end/records/save_load_manager.h"
#include "match/arena_host.h"
#include "match/camera_manager.h"
#include "match/character_manager.h"
#include "match/enemy.h"
#include "match/match_event_log.h"
#include "match/match_hud.h"
#include "match/match_vocabulary.h"
#include "match/player_manager.h"
#include "match/projectile.h"

engine::Ref<MatchManager> MatchManager::instance;

namespace {

// Cells about as wide as a bot's reach for dodging: a search looks at a handful of them.
constexpr float kGridCellSize = 4.0f;

// The body that carries a listed character or fireball, if any.
const engine::RigidBody* BodyOf(const CharacterManager& character) { return character.GetRigidbody(); }
const engine::RigidBody* BodyOf(const Projectile& projectile) { return projectile.rigidbody.Get(); }

void EraseCharacter(std::vector<engine::Ref<CharacterManager>>& list, const CharacterManager* c) {
  std::erase_if(list, [c](const engine::Ref<CharacterManager>& r) { return r.Get() == c; });
}

}  // namespace

std::vector<std::string> MatchManager::BotNameList(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n' && text[i] != '\r') continue;
    lines.push_back(text.substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

std::string MatchManager::BotNameFromLine(const std::string& line) {
  return line.substr(0, engine::utf8::PrefixBytes(line, kMaxBotNameLength));
}

// --- handlers ---

void MatchManager::OnCreate() {
  instance = this;
  StartRoutine(InitializeCoroutine());
}

void MatchManager::OnRemove() {
  // Clears the shared reference only if it still points here, so a manager that has since taken
  // its place stays registered.
  if (instance.Get() == this) instance = nullptr;
}

void MatchManager::OnFrame() {
  const engine::InputSystem& input = GetWorld().System<engine::InputSystem>();
  // With both keys pressed in one frame X wins, because its scale of 0 is set last.
  if (input.KeyDown(engine::Key::kC)) GetWorld().GetClock().SetTimeScale(1.0f);
  if (input.KeyDown(engine::Key::kX)) GetWorld().GetClock().SetTimeScale(0.0f);
  UpdateTrap();
  TopUpBots();
}

void MatchManager::UpdateTrap() {
  engine::ParticleSystem* clock = trapParticleSystem.Get();
  if (!clock) return;
  const float t = clock->Time();
  MatchEventLog* events = MatchEventLog::Of(GetWorld());
  // The effect's clock is compared with the stored state, so the objects are switched and an event
  // recorded only on a change. When the effect loops, its time falls back below 1.5 and the second
  // branch turns the trap on again. At exactly 1.5 neither branch runs and the state holds.
  if (isTrapActive && t > 1.5f) {
    if (trapContainer) trapContainer->SetActive(false);
    isTrapActive = false;
    if (events) events->Record("trap", {{"on", false}});
  }
  if (!isTrapActive && t < 1.5f) {
    if (trapContainer) trapContainer->SetActive(true);
    isTrapActive = true;
    if (events) events->Record("trap", {{"on", true}});
  }
}

int32_t MatchManager::CharacterCap() const {
  if (capOverride > 0) return capOverride;
  const ArenaHost* host = ArenaHost::current.Get();
  return host && host->activeMapId == 1 ? kCapMap1 : kCapMap0;
}

void MatchManager::TopUpBots() {
  if (static_cast<int32_t>(characterList.size()) >= CharacterCap()) return;
  if (capOverride > 0) {
    HoldStressCap();
    return;
  }
  if (!spawningEnemy) {
    spawningEnemy = true;
    nextSpawnTime = Now() + static_cast<float>(GetWorld().GetRandom().IntInclusive(1, 3));
  } else if (Now() >= nextSpawnTime) {
    spawningEnemy = false;
    SpawnEnemy();
  }
}

void MatchManager::HoldStressCap() {
  // The start-up spawns its bots first; from then on one slot stays the player's character's, dead
  // or alive, so a restart does not take the arena past the cap.
  if (!startingBotsSpawned_) return;
  const auto bots = std::count_if(characterList.begin(), characterList.end(), [](const engine::Ref<CharacterManager>& c) {
    return c && !c->isPlayer;
  });
  // The bots spawned now register when they start, next frame.
  for (auto missing = static_cast<int64_t>(capOverride) - 1 - bots; missing > 0; --missing) SpawnEnemy();
}

// --- 2. Registration and ranking ---

void MatchManager::RecordSpawn(CharacterManager& character) {
  MatchEventLog* events = MatchEventLog::Of(GetWorld());
  if (!events) return;
  MatchEventLog::Fields f;
  f["id"] = events->IdOf(character);
  f["player"] = character.isPlayer;
  f["name"] = character.name;
  f["character"] = character.characterId;
  f["weapon"] = character.weaponId;
  f["bonusHp"] = character.bonusHp;
  f["bonusGold"] = character.bonusGold;
  f["talents"] = character.talents;
  const engine::Vec3 p = character.Object().transform.Position();
  f["x"] = MatchEventLog::Number(p.x);
  f["z"] = MatchEventLog::Number(p.z);
  if (const auto* bot = dynamic_cast<const Enemy*>(&character)) {
    f["difficulty"] = MatchEventLog::Number(bot->aiDifficulty);
    f["instantSpawn"] = bot->instantSpawn;
    f["nemesis"] = bot->nemesis;
  }
  events->Record("spawn", f);
}

void MatchManager::RegisterCharacter(CharacterManager* character) {
  RecordSpawn(*character);
  characterList.push_back(character);
  ++characterListVersion_;
  RankingRow* row = MatchHud::current ? MatchHud::current->RegisterRankingItem(character) : nullptr;
  rankingList.push_back(character);
  if (row) row->UpdatePosition(static_cast<int32_t>(rankingList.size()) - 1);
}

void MatchManager::UpdateCharacterLevel(CharacterManager* character) {
  RankingRow* row = character->rankingItem.Get();
  if (!row) return;
  row->UpdateScore(character->level);
  const int32_t k = row->index;
  for (int32_t i = 0; i < k && i < static_cast<int32_t>(rankingList.size()); ++i) {
    const CharacterManager* atI = rankingList[static_cast<size_t>(i)].Get();
    if (atI && atI->level >= character->level) continue;
    rankingList.erase(rankingList.begin() + k);
    rankingList.insert(rankingList.begin() + i, character);
    row->UpdatePosition(i);
    for (size_t j = static_cast<size_t>(i) + 1; j < rankingList.size(); ++j) {
      if (CharacterManager* c = rankingList[j].Get(); c && c->rankingItem) c->rankingItem->UpdatePosition(static_cast<int32_t>(j));
    }
    return;
  }
}

void MatchManager::UnregisterCharacter(CharacterManager* character) {
  EraseCharacter(characterList, character);
  ++characterListVersion_;
  const auto at = std::find_if(rankingList.begin(), rankingList.end(),
                               [character](const engine::Ref<CharacterManager>& r) { return r.Get() == character; });
  if (at == rankingList.end()) return;
  LeaveRankingRows(at);
  for (auto it = at + 1; it != rankingList.end(); ++it) {
    if (CharacterManager* c = it->Get(); c && c->rankingItem) c->rankingItem->UpdatePosition(c->rankingItem->index - 1);
  }
  if (character->rankingItem) GetWorld().Remove(character->rankingItem->Object());
  rankingList.erase(at);
}

void MatchManager::LeaveRankingRows(std::vector<engine::Ref<CharacterManager>>::const_iterator at) {
  // Each row below the leaving one moves up a place, past the leaving row: one at a time, that
  // walks the container for every row. The leaving row goes straight to where those moves would
  // leave it, the last moving row's place, and each row then finds itself in place already. Only
  // where both rows stand at their places, as the ranking keeps them.
  RankingRow* leaving = (*at)->rankingItem.Get();
  RankingRow* last = nullptr;
  for (auto it = at + 1; it != rankingList.end(); ++it) {
    if (CharacterManager* c = it->Get(); c && c->rankingItem) last = c->rankingItem.Get();
  }
  if (!leaving || !last) return;
  const engine::GameObject* container = leaving->Object().Parent();
  const auto inPlace = [container](RankingRow& row) {
    return row.Object().Parent() == container && row.index >= 0 &&
           static_cast<size_t>(row.index) < container->ChildCount() &&
           &container->Child(static_cast<size_t>(row.index)) == &row.Object();
  };
  if (container && inPlace(*leaving) && inPlace(*last)) leaving->Object().SetSiblingIndex(last->index);
}

void MatchManager::RegisterProjectile(Projectile* projectile) {
  projectileList.push_back(projectile);
  ++projectileListVersion_;
}

void MatchManager::UnregisterProjectile(Projectile* projectile) {
  const auto at = std::find_if(projectileList.begin(), projectileList.end(),
                               [projectile](const engine::Ref<Projectile>& r) { return r.Get() == projectile; });
  if (at != projectileList.end()) projectileList.erase(at);
  ++projectileListVersion_;
}

// --- 3. Spawning ---

// Every fireball is a new instance, as the match's rules have it. The pool is the World's: the
// instance is made in the storage of ended fireballs and effects (their objects, components and
// particle storage), so a steady match casts without asking the heap.
Projectile* MatchManager::GetProjectileFromPool(const engine::Vec3& spawnPos, const engine::Quat& rotation) {
  if (!projectilePrefab) return nullptr;
  // Every call instantiates a new object; nothing is reused here.
  return GetWorld().Instantiate(projectilePrefab, spawnPos, rotation).GetComponent<Projectile>();
}

engine::Vec3 MatchManager::GetRandomSpawnPosition() {
  // This also keeps the lookup and the modulo below away from an empty list.
  if (startingTransforms.empty()) return {0.0f, 0.0f, 0.0f};
  engine::Vec3 p{0.0f};
  if (engine::GameObject* point = startingTransforms[static_cast<size_t>(spawnIndex)].Get()) p = point->transform.Position();
  p.y = 0.0f;
  // The turn advances even if the point's object is gone, in which case the origin is returned.
  // With 5 points, index 4 is followed by 0.
  spawnIndex = (spawnIndex + 1) % static_cast<int32_t>(startingTransforms.size());
  return p;
}

// The object can outlast the character's death, so a caller that needs a living one must check
// isDead as well, as RestartGame does.
CharacterManager* MatchManager::LivingPlayer() { return PlayerManager::instance.Get(); }

Enemy* MatchManager::SpawnEnemy() {
  engine::World& world = GetWorld();
  engine::Random& random = world.GetRandom();
  const engine::Vec3 p = GetRandomSpawnPosition();

  const CharacterData& character = characterPrefabs[random.Index(characterPrefabs.size())];
  engine::GameObject& body =
      world.Instantiate(character.enemyPrefab, p, engine::QuatFromEuler(0.0f, 180.0f, 0.0f), enemyContainer.Get());
  Enemy* bot = body.GetComponent<Enemy>();
  if (bot) bot->characterId = character.id;

  const WeaponData& weapon = weaponPrefabs[random.Index(weaponPrefabs.size())];
  if (bot && bot->rightHandSlot) {
    engine::GameObject& hand = *bot->rightHandSlot;
    world.Instantiate(weapon.prefab, hand.transform.Position(), engine::QuatFromEuler(-90.0f, 0.0f, 180.0f), &hand);
  }
  if (!bot) return nullptr;
  bot->weaponId = weapon.id;
  for (const Talent talent : {weapon.talent1, weapon.talent2}) {
    if (talent != Talent::NONE) bot->GainTalent(talent);
  }
  bot->bonusHp = weapon.maxHpPercentage;
  bot->bonusGold = weapon.bonusGoldPercentage;

  const int32_t rating = SaveLoadManager::instance ? SaveLoadManager::instance->playerData.rating : 0;
  const float t = static_cast<float>(rating / 200 + 1);
  float d = random.Range(t - 1.0f, t + 1.0f);
  CharacterManager* player = LivingPlayer();
  if (player) d = std::min(10.0f, std::max(d, d + static_cast<float>(player->level) - 10.0f));
  bot->SetDifficulty(d);

  std::string botName;
  if (random.IntInclusive(0, 4) != 0 && !randomNameList.empty()) {
    const std::string& line = randomNameList[random.Index(randomNameList.size())];
    botName = BotNameFromLine(line);
  } else {
    botName = "Player" + engine::IntToText(random.IntExclusive(450, 100000));
  }
  bot->UpdateName(botName);

  if (player) {
    const float distance = glm::distance(player->Object().transform.Position(), body.transform.Position());
    if (player->level >= 10 && distance > 10.0f) {
      const int32_t n = random.IntInclusive(1, 4);
      bot->instantSpawn = true;
      for (int32_t i = 0; i < n; ++i) bot->CallLater(&CharacterManager::LevelUp, 0.1f);
    }
    if (player->level >= 15 && random.Value() < 0.5f) bot->nemesis = true;
  }
  return bot;
}

void MatchManager::SpawnPlayer() {
  // These totals belong to one life, not to the arena: each new player character starts from zero,
  // and GameOver pays out what was gathered since.
  goldCollected = 0;
  xpCollected = 0;
  engine::World& world = GetWorld();
  const PlayerData& record = SaveLoadManager::instance->playerData;
  // at() throws for an id that is not in the catalogue, and the lookup is empty until
  // InitializeCoroutine has filled it, so this must not run earlier.
  const CharacterData& character =
      characterPrefabs[static_cast<size_t>(characterIdToIndexDictionary.at(record.equippedCharacterId))];
  engine::GameObject& body =
      world.Instantiate(character.playerPrefab, GetRandomSpawnPosition(), engine::QuatFromEuler(0.0f, 180.0f, 0.0f));
  PlayerManager* player = body.GetComponent<PlayerManager>();

  const WeaponData& weapon = weaponPrefabs[static_cast<size_t>(weaponIdToIndexDictionary.at(record.equippedWeaponId))];
  if (player && player->rightHandSlot) {
    engine::GameObject& hand = *player->rightHandSlot;
    engine::GameObject& mounted = world.Instantiate(weapon.prefab, hand.transform.Position(), engine::Quat(1, 0, 0, 0), &hand);
    // Local angles are set once the weapon hangs on the hand, so it sits at the same angle to the
    // hand whichever way the hand is turned.
    mounted.transform.SetLocalEulerAngles({-90.0f, 0.0f, 0.0f});
  }
  if (player) {
    player->characterId = character.id;
    player->weaponId = weapon.id;
    for (const Talent talent : {weapon.talent1, weapon.talent2}) {
      if (talent != Talent::NONE) player->GainTalent(talent);
    }
    player->bonusHp = weapon.maxHpPercentage;
    player->bonusGold = weapon.bonusGoldPercentage;
  }
  // GameOver subtracts this from the time of death to add this life's length to the record.
  gameStartingTime = Now();
}

// --- 4. Sequences ---

std::vector<std::string> MatchManager::ReadBotNames(const engine::Resources& resources) {
  const std::string file = std::string(kBotNamesResource) + ".txt";
  const std::optional<std::string> text = resources.LoadText(kBotNamesResource);
  if (!text) throw engine::AuthoringError(file, "", "is missing from " + resources.AssetsDir());
  std::vector<std::string> names = BotNameList(*text);
  if (names.empty()) throw engine::AuthoringError(file, "", "holds no name: the bots need at least one line");
  return names;
}

engine::Routine MatchManager::InitializeCoroutine() {
  rankingList.clear();
  isGameOver = false;
  characterIdToIndexDictionary.clear();
  weaponIdToIndexDictionary.clear();

  randomNameList = ReadBotNames(GetWorld().System<engine::Platform>().GetResources());

  for (size_t j = 0; j < characterPrefabs.size(); ++j)
    characterIdToIndexDictionary[characterPrefabs[j].id] = static_cast<int32_t>(j);
  for (size_t j = 0; j < weaponPrefabs.size(); ++j)
    weaponIdToIndexDictionary[weaponPrefabs[j].id] = static_cast<int32_t>(j);

  characterList.clear();
  projectileList.clear();
  ++characterListVersion_;
  ++projectileListVersion_;
  const int32_t n = static_cast<int32_t>(startingTransforms.size());
  spawnIndex = n > 0 ? GetWorld().GetRandom().IntInclusive(0, n - 1) : 0;
  if (MatchEventLog* events = MatchEventLog::Of(GetWorld())) {
    MatchEventLog::Fields f;
    f["map"] = ArenaHost::current ? ArenaHost::current->activeMapId : 0;
    f["seed"] = GetWorld().Seed();
    f["spawnPoints"] = n;
    f["cap"] = CharacterCap();
    f["rating"] = SaveLoadManager::instance ? SaveLoadManager::instance->playerData.rating : 0;
    events->Record("match_start", f);
  }

  const int32_t startingBots = capOverride > 0 ? capOverride - 1 : n - 1;
  for (int32_t i = 0; i < startingBots; ++i) {
    if (Enemy* bot = SpawnEnemy()) bot->random = true;
    co_await engine::NextFrame();
  }
  startingBotsSpawned_ = true;

  if (SaveLoadManager::instance && SaveLoadManager::instance->settingsSaveData.musicOn && audioSource) {
    audioSource->SetVolume(0.0f);
    audioSource->Play();
    if (MatchHud::current) MatchHud::current->UnMuteMusic();
  }

  if (CameraManager::instance && n > 0) {
    if (engine::GameObject* point = startingTransforms[static_cast<size_t>(spawnIndex)].Get())
      CameraManager::instance->SetPosition(point->transform.Position());
  }
  co_await engine::Seconds(1.0f);

  isLoaded = true;
  SpawnPlayer();
  co_await engine::Seconds(1.0f);

  if (engine::OpacityGroup* group = canvasGroup.Get()) {
    group->Object().SetActive(true);
    while (group->Opacity() < 1.0f) {
      group->SetOpacity(std::min(1.0f, group->Opacity() + 3.0f * FrameTime()));
      co_await engine::NextFrame();
    }
  }
}

int32_t MatchManager::RatingChange(int32_t rating, int32_t level) {
  const float r = static_cast<float>(rating);
  // The level is weighed against the rating. At rating 250 and level 10 this is (2 + 1) * 10 * 10
  // - 250 = 50, and 50 / 1.5 is cut to a gain of 33.
  float x = static_cast<float>((rating / 100 + 1) * 10) * static_cast<float>(level) - r;
  int32_t change = static_cast<int32_t>(x / 1.5f);
  change = std::clamp(change, -100, 100);
  // Losses count half: at rating 250 and level 5, x is -100, which gives -66 and then -33. After
  // the clamp a loss is therefore at most 50, against a gain of up to 100.
  if (change < 0) change /= 2;
  // A life that breaks even costs one point.
  if (change == 0) change = -1;
  // The loss stops at what the player has, so the rating does not go below 0. With a rating of 0
  // this turns the -1 above back into 0.
  if (rating + change < 0) change = -rating;
  return change;
}

engine::Routine MatchManager::GameOver(int32_t level) {
  PlayerData& record = SaveLoadManager::instance->playerData;
  record.timeElapsed += Now() - gameStartingTime;
  const int32_t rating = record.rating;
  const int32_t change = RatingChange(rating, level);
  const int32_t xpEarned = 2 * xpCollected;
  const int32_t goldEarned = 2 * goldCollected;
  if (MatchEventLog* events = MatchEventLog::Of(GetWorld())) {
    MatchEventLog::Fields f;
    f["level"] = level;
    f["rating"] = rating;
    f["ratingChange"] = change;
    f["xpEarned"] = xpEarned;
    f["goldEarned"] = goldEarned;
    f["accountLevel"] = record.accountLevel;
    f["accountXp"] = record.accountXp;
    f["gold"] = record.goldOwned;
    f["timeElapsed"] = MatchEventLog::Number(record.timeElapsed);
    events->Record("game_over", f);
  }
  if (MatchHud::current)
    MatchHud::current->OnGameOver(record.accountLevel, record.accountXp, record.goldOwned, rating, xpEarned,
                                     goldEarned, change);
  record.UpdateRating(change);
  record.GainXp(xpEarned);
  record.GainGold(goldEarned);
  SaveLoadManager::instance->SavePlayerData();
  BuildGameOverModel();

  if (engine::OpacityGroup* group = canvasGroup.Get()) {
    while (group->Opacity() > 0.0f) {
      co_await engine::NextFrame();
      group->SetOpacity(std::max(0.0f, group->Opacity() - 2.0f * FrameTime()));
    }
    group->Object().SetActive(false);
  }
  if (gameOverAnimator) gameOverAnimator->Play("Appear", 0, 0.0f);
  isGameOver = true;
}

void MatchManager::BeginGameOver(int32_t level) {
  if (restartRoutine_) StopRoutine(restartRoutine_);
  restartRoutine_ = 0;
  gameOverRoutine_ = StartRoutine(GameOver(level));
}

void MatchManager::BuildGameOverModel() {
  engine::GameObject* container = gameOverCharacterContainer.Get();
  if (!container) return;
  engine::World& world = GetWorld();
  // Each call adds one model to the container, so removing the first child clears the model of the
  // previous life.
  if (container->ChildCount() > 0) world.Remove(container->Child(0));
  const PlayerData& record = SaveLoadManager::instance->playerData;
  const CharacterData& character =
      characterPrefabs[static_cast<size_t>(characterIdToIndexDictionary.at(record.equippedCharacterId))];
  const WeaponData& weapon = weaponPrefabs[static_cast<size_t>(weaponIdToIndexDictionary.at(record.equippedWeaponId))];
  engine::GameObject& modelRoot =
      world.Instantiate(character.modelPrefab, container->transform.Position(), container->transform.Rotation(), container);
  modelRoot.SetLayer(Layers::kGameOverModel);
  modelRoot.transform.SetLocalPosition({0.0f, 0.0f, 0.0f});

  // Adding the weapon changes the hierarchy being walked: walk the nodes as they were.
  std::vector<engine::GameObject*> nodes;
  modelRoot.ForEachInHierarchy([&nodes](engine::GameObject& node) { nodes.push_back(&node); });
  for (engine::GameObject* node : nodes) {
    if (node->Name() == CharacterNodes::kDisplayHand) {
      engine::GameObject& mounted =
          world.Instantiate(weapon.prefab, node->transform.Position(), engine::Quat(1, 0, 0, 0), node);
      mounted.transform.SetLocalEulerAngles({-90.0f, 0.0f, 0.0f});
      mounted.transform.SetLocalPosition({0.0f, 0.0f, 0.0f});
      // The weapon was mounted after the nodes were collected, so the loop will not reach it; its
      // whole subtree gets the layer here.
      mounted.SetLayerRecursively(Layers::kGameOverModel);
    }
    node->SetLayer(Layers::kGameOverModel);
  }
}

void MatchManager::RestartGame() {
  // A living player's character is already in the arena: a second one would share the camera.
  if (CharacterManager* player = LivingPlayer(); player && !player->isDead) return;
  // A fade-out still running would pull the opacity down while the restart raises it.
  if (gameOverRoutine_) StopRoutine(gameOverRoutine_);
  // During the restart's first second no new player exists yet, so the check above lets a second
  // request through. Stopping the earlier routine starts the wait over instead of spawning two
  // players.
  if (restartRoutine_) StopRoutine(restartRoutine_);
  if (MatchEventLog* events = MatchEventLog::Of(GetWorld())) events->Record("restart");
  restartRoutine_ = StartRoutine(RestartGameCoroutine());
}

engine::Routine MatchManager::RestartGameCoroutine() {
  if (gameOverAnimator) gameOverAnimator->Play("Disappear", 0, 0.0f);
  co_await engine::Seconds(1.0f);
  SpawnPlayer();
  if (engine::OpacityGroup* group = canvasGroup.Get()) {
    group->Object().SetActive(true);
    // The fade starts from the current opacity, so a fade-out stopped at 0.4 continues upward from
    // 0.4. At 2 per second a full fade takes about half a second.
    while (group->Opacity() < 1.0f) {
      group->SetOpacity(std::min(1.0f, group->Opacity() + 2.0f * FrameTime()));
      co_await engine::NextFrame();
    }
  }
  isGameOver = false;
}

// --- 5. Nearby searches ---

template <class T>
const FloorGrid* MatchManager::Grid(FiledGrid& filed, const std::vector<engine::Ref<T>>& list, uint64_t version) {
  const engine::Clock& clock = GetWorld().GetClock();
  if (list.size() < gridsFrom || !clock.InPhysicsStep()) return nullptr;
  // The physics world's own count moves on as the world step writes the bodies' poses back, before
  // the contact handlers of the same clock step run.
  const engine::PhysicsWorld* physics = GetWorld().FindSystem<engine::PhysicsWorld>();
  const int64_t physicsStep = physics ? physics->StepCount() : -1;
  if (filed.clockStep == clock.PhysicsStepCount() && filed.physicsStep == physicsStep && filed.listVersion == version)
    return &filed.grid;
  filed.clockStep = clock.PhysicsStepCount();
  filed.physicsStep = physicsStep;
  filed.listVersion = version;
  // Through the physics-step handlers a body holds its object where the last world step left it (a
  // move waits for the next world step), so a body-borne item is filed; anything else may move
  // itself meanwhile and is left for every query to measure.
  filed.grid.Begin(kGridCellSize);
  for (size_t i = 0; i < list.size(); ++i) {
    const T* item = list[i].Get();
    if (!item) continue;
    const auto index = static_cast<uint32_t>(i);
    const engine::Vec3 p = item->Object().transform.Position();
    const bool near = std::fabs(p.x) <= FloorGrid::kMaxCoordinate && std::fabs(p.y) <= FloorGrid::kMaxCoordinate &&
                      std::fabs(p.z) <= FloorGrid::kMaxCoordinate;
    if (near && BodyOf(*item)) {
      filed.grid.Add(index, p.x, p.z);
    } else {
      filed.grid.AddUnfiled(index);
    }
  }
  filed.grid.Finish();
  return &filed.grid;
}

const FloorGrid* MatchManager::CharacterGrid() { return Grid(characterGrid_, characterList, characterListVersion_); }

const FloorGrid* MatchManager::ProjectileGrid() { return Grid(projectileGrid_, projectileList, projectileListVersion_); }
