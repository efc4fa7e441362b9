// The match spine through a small fixture arena: the start-up sequence, the ranking, statistics,
// hits, burning, lava, levels, death with kill credit, the bot top-up and the game-over record.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/sprite.h"
#include "match/camera_manager.h"
#include "match/lava_checker.h"
#include "match/projectile.h"
#include "tests/match/match_fixture.h"

namespace {

class MatchSpine : public test::MatchArena {
 protected:
  // Every character has finished spawning and lost its shield: it can be hit.
  void EndSpawns() {
    for (CharacterManager* c : Characters()) {
      if (c->isSpawning) c->SpawnCompleted();
    }
    Seconds(3.3f);
  }
  Enemy* Bot(size_t i) {
    std::vector<Enemy*> bots;
    for (CharacterManager* c : Characters()) {
      if (auto* e = dynamic_cast<Enemy*>(c)) bots.push_back(e);
    }
    return i < bots.size() ? bots[i] : nullptr;
  }
};

}  // namespace

TEST(MatchRules, RatingChange) {
  const struct {
    int32_t rating, level, change;
  } cases[] = {{0, 0, 0},       {0, 1, 6},        {0, 5, 33},       {0, 20, 100},     {1, 0, -1},
               {99, 0, -33},    {150, 1, -43},    {305, 3, -50},    {1000, 5, -50},   {1000, 9, -3},
               {1000, 10, 66},  {1000, 20, 100}};
  for (const auto& c : cases)
    EXPECT_EQ(MatchManager::RatingChange(c.rating, c.level), c.change) << c.rating << ", " << c.level;
}

TEST_F(MatchSpine, StartUpMakesOneBotPerFrameThenThePlayerOnTheLastPoint) {
  StartArena(0, 6);
  const int first = Match().spawnIndex;  // already past the first bot's point
  std::vector<size_t> counts;
  for (int i = 0; i < 6; ++i) {
    counts.push_back(Match().enemyContainer->ChildCount());
    Frames(1);
  }
  // One bot inside the creation handler, then one per frame: five in all.
  EXPECT_EQ(counts, (std::vector<size_t>{1, 2, 3, 4, 5, 5}));
  EXPECT_FALSE(Match().isLoaded);
  EXPECT_EQ(PlayerManager::instance.Get(), nullptr);

  // The points are used in turn, and each start-up bot takes a second one as its start handler
  // randomizes its state: bot k (from 0) ends on point first + 2k, the player on the next odd one.
  // Two bots on one point push each other apart a little: the points are told by their number.
  const auto pointOf = [](const engine::GameObject& o) { return std::lround(o.transform.Position().x / 4.0f); };
  std::set<long> botPoints;
  for (size_t i = 0; i < 5; ++i) {
    const long point = pointOf(Match().enemyContainer->Child(i));
    EXPECT_EQ(point, (first + 2 * static_cast<long>(i)) % 6) << "bot " << i;
    botPoints.insert(point);
  }
  Seconds(1.05f);
  ASSERT_TRUE(Match().isLoaded);
  ASSERT_NE(PlayerManager::instance.Get(), nullptr);
  EXPECT_EQ(botPoints.count(pointOf(PlayerManager::instance->Object())), 0u);
  EXPECT_EQ(Match().spawnIndex, (first + 10) % 6);
  EXPECT_EQ(Characters().size(), 6u);
  EXPECT_EQ(Ranking().size(), 6u);
  EXPECT_TRUE(PlayerManager::instance->isPlayer);
  EXPECT_EQ(PlayerManager::instance->name, SaveLoadManager::instance->playerData.name);
}

TEST_F(MatchSpine, RankingKeepsTheEarlierArrivalAheadAndMovesRows) {
  StartArena(0, 4);
  Frames(4);
  ASSERT_EQ(Characters().size(), 3u);
  std::vector<CharacterManager*> c = Ranking();
  const auto rowsInOrder = [this] {
    std::vector<CharacterManager*> shown;
    engine::GameObject& container = *GUIManager::instance->rankingContainer;
    for (size_t i = 0; i < container.ChildCount(); ++i) {
      for (CharacterManager* ch : Ranking()) {
        if (&ch->rankingItem->Object() == &container.Child(i)) shown.push_back(ch);
      }
    }
    return shown;
  };
  // The third passes the two others at level 1; the second, reaching 1 later, stays behind it.
  c[2]->LevelUp();
  EXPECT_EQ(Ranking(), (std::vector<CharacterManager*>{c[2], c[0], c[1]}));
  c[1]->LevelUp();
  EXPECT_EQ(Ranking(), (std::vector<CharacterManager*>{c[2], c[1], c[0]}));
  c[1]->LevelUp();
  EXPECT_EQ(Ranking(), (std::vector<CharacterManager*>{c[1], c[2], c[0]}));
  EXPECT_EQ(rowsInOrder(), Ranking());
  for (size_t i = 0; i < Ranking().size(); ++i) EXPECT_EQ(Ranking()[i]->rankingItem->index, static_cast<int32_t>(i));
  EXPECT_EQ(c[1]->rankingItem.As<RankingItem>()->levelText->Text(), "3");

  // A death closes the gap.
  c[2]->Die();
  EXPECT_EQ(Ranking(), (std::vector<CharacterManager*>{c[1], c[0]}));
  EXPECT_EQ(Characters().size(), 2u);
  EXPECT_EQ(c[0]->rankingItem->index, 1);
  Frames(1);
  EXPECT_EQ(GUIManager::instance->rankingContainer->ChildCount(), 2u);
}

// The rows are the ranking's places at every moment, not only once removals took effect: two bots
// die in one frame, the second above the first's place, among rows reordered by rises.
TEST_F(MatchSpine, RankingRowsKeepTheirPlacesThroughDeathsInOneFrame) {
  StartArena(0, 6);
  Seconds(1.1f);
  ASSERT_EQ(Ranking().size(), 6u);
  engine::GameObject& container = *GUIManager::instance->rankingContainer;
  const auto expectRowsInPlace = [&](const char* when) {
    const std::vector<CharacterManager*> ranking = Ranking();
    ASSERT_GE(container.ChildCount(), ranking.size()) << when;
    for (size_t i = 0; i < ranking.size(); ++i) {
      EXPECT_EQ(&container.Child(i), &ranking[i]->rankingItem->Object()) << when << ", place " << i;
      EXPECT_EQ(ranking[i]->rankingItem->index, static_cast<int32_t>(i)) << when << ", place " << i;
    }
  };
  Bot(3)->LevelUp();
  Bot(1)->LevelUp();
  Bot(1)->LevelUp();
  expectRowsInPlace("after the rises");
  const auto botAt = [&](size_t place) {
    for (size_t i = place; i < Ranking().size(); ++i) {
      if (!Ranking()[i]->isPlayer) return Ranking()[i];
    }
    return static_cast<CharacterManager*>(nullptr);
  };
  CharacterManager* lower = botAt(3);
  CharacterManager* upper = botAt(1);
  ASSERT_TRUE(lower && upper && lower != upper);
  lower->Die();
  upper->Die();
  EXPECT_EQ(Ranking().size(), 4u);
  expectRowsInPlace("in the frame of the deaths");
  Frames(1);
  EXPECT_EQ(container.ChildCount(), 4u);
  expectRowsInPlace("once the rows were removed");
}

TEST_F(MatchSpine, StatisticsFollowTheTalentCounts) {
  StartArena(0, 2);
  Frames(2);
  CharacterManager& c = *Characters()[0];
  EXPECT_FLOAT_EQ(c.GetMaxHp(), 100.0f);
  EXPECT_FLOAT_EQ(c.GetFireballCooldown(), 1.75f);
  EXPECT_FLOAT_EQ(c.GetMovementSpeed(), 3.0f);
  EXPECT_FLOAT_EQ(c.GetFireballDamage(), 15.0f);
  c.isAvatarActive = true;
  EXPECT_NEAR(c.GetFireballCooldown(), 1.05f, 1e-6f);
  EXPECT_FLOAT_EQ(c.GetMovementSpeed(), 4.5f);
  c.isAvatarActive = false;
  const struct {
    Talent talent;
    int count;
    float (CharacterManager::*stat)() const;
    float expected;
  } cases[] = {
      {Talent::FIREBALL_CD, 4, &CharacterManager::GetFireballCooldown, 0.95f},
      {Talent::FIREBALL_CD, 5, &CharacterManager::GetFireballCooldown, 0.75f},
      {Talent::FIREBALL_CD, 7, &CharacterManager::GetFireballCooldown, 0.75f},
      {Talent::MOVEMENT_SPEED, 3, &CharacterManager::GetMovementSpeed, 4.8f},
      {Talent::FIREBALL_SIZE, 2, &CharacterManager::GetFireballSize, 1.3f},
      {Talent::FIREBALL_KNOCKBACK, 1, &CharacterManager::GetFireballKnockback, 3.6f},
      {Talent::FIREBALL_RANGE, 5, &CharacterManager::GetFireballRange, 16.0f},
      {Talent::FIREBALL_DAMAGE, 2, &CharacterManager::GetFireballDamage, 24.0f},
      {Talent::FIREBALL_SPEED, 1, &CharacterManager::GetFireballSpeed, 9.6f},
  };
  for (const auto& row : cases) {
    c.talents.fill(0);
    for (int i = 0; i < row.count; ++i) c.GainTalent(row.talent);
    EXPECT_NEAR((c.*row.stat)(), row.expected, 1e-5f) << TalentName(row.talent) << " × " << row.count;
  }
  c.talents.fill(0);
  c.GainTalent(Talent::NONE);
  c.GainTalent(Talent::RESTORE_HP);
  EXPECT_EQ(c.talents, (std::array<int32_t, kCountedTalentCount>{}));
  c.level = 5;
  c.bonusHp = 20;
  EXPECT_FLOAT_EQ(c.GetMaxHp(), 180.0f);
}

TEST_F(MatchSpine, TheTalentPoolFollowsTheLevelAndTheCounts) {
  StartArena(0, 2);
  Frames(2);
  CharacterManager& c = *Characters()[0];
  const auto pool = [&c] {
    std::set<Talent> s;
    for (int32_t t : c.availableTalents) s.insert(static_cast<Talent>(t));
    return s;
  };
  c.ResetAvailableTalents(1);
  EXPECT_EQ(pool(), (std::set<Talent>{Talent::FIREBALL_RANGE, Talent::FIREBALL_CD, Talent::FIREBALL_SIZE,
                                      Talent::FIREBALL_DAMAGE, Talent::FIREBALL_DOT, Talent::FIREBALL_KNOCKBACK,
                                      Talent::MOVEMENT_SPEED}));
  c.GainTalent(Talent::FIREBALL_MULTICAST);
  for (int i = 0; i < 3; ++i) c.GainTalent(Talent::FIREBALL_SIZE);
  c.ResetAvailableTalents(4);
  EXPECT_TRUE(pool().count(Talent::FIREBALL_BOUNCE) && pool().count(Talent::FIREBALL_EXPLOSION));
  EXPECT_FALSE(pool().count(Talent::FIREBALL_MULTICAST) || pool().count(Talent::FIREBALL_SIZE));
  // Draws take talents out of the pool: three draws never repeat.
  std::set<int32_t> drawn;
  for (int i = 0; i < 3; ++i) drawn.insert(c.GetRandomTalentIndex());
  EXPECT_EQ(drawn.size(), 3u);
}

TEST_F(MatchSpine, HitsDamageBurnLevelsAndKillCredit) {
  StartArena(0, 3);
  Frames(3);
  Seconds(1.1f);
  EndSpawns();
  PlayerManager& player = *PlayerManager::instance;
  Enemy& a = *Bot(0);
  Enemy& b = *Bot(1);
  ASSERT_FALSE(a.shieldUp);

  // Four plain hits kill a fresh character; each hit gives the caster 50 experience.
  a.GotHit({0.0f, 0.0f, 3.0f}, 15.0f, &player, 0.0f);
  EXPECT_FLOAT_EQ(a.currentHp, 70.0f);
  EXPECT_EQ(a.lastHitter.Get(), &player);
  EXPECT_EQ(player.lastEnemyHit.Get(), &a);
  EXPECT_EQ(player.currentXP, 50);
  a.GotHit({0.0f, 0.0f, 3.0f}, 15.0f, &player, 0.0f);
  EXPECT_EQ(player.level, 1);  // two hits: level 1, from 0 experience
  EXPECT_EQ(player.currentXP, 0);
  EXPECT_EQ(player.GetXPToLevel(player.level + 1), 300);

  // A burn of level 2 costs 36 health over 2.5 s, and the kill still goes to the last hitter.
  b.GotHit({0.0f, 0.0f, 0.0f}, 0.0f, &a, 2.0f);
  EXPECT_TRUE(b.isBurning);
  const float before = b.currentHp;
  Seconds(2.6f);
  EXPECT_FALSE(b.isBurning);
  EXPECT_NEAR(before - b.currentHp, 36.0f, 0.8f);

  // Lava finishes b: the kill goes to a, which rises to b's level and gains 200.
  b.level = 4;
  b.lavaChecker = &b.Object().AddComponent<LavaChecker>();
  b.lavaChecker->inLava = true;
  b.lavaChecker->enterTime = b.Now();
  Seconds(4.5f);
  EXPECT_TRUE(b.isDead);
  EXPECT_LT(b.model ? b.model->transform.LocalPosition().y : -1.2f, -0.5f);
  EXPECT_EQ(a.level, 4);
  EXPECT_EQ(a.currentXP, 250);  // 50 for the burning hit, 200 for the kill
  const std::vector<CharacterManager*> living = Characters();
  EXPECT_EQ(std::count(living.begin(), living.end(), &b), 0);

  // The player's kill brings match gold and experience.
  a.GotHit({}, 1000.0f, &player, 0.0f);
  EXPECT_TRUE(a.isDead);
  EXPECT_EQ(Match().xpCollected, 100);
  EXPECT_EQ(Match().goldCollected, 50);
  EXPECT_EQ(player.level, 4);  // lifted to the victim's level

  // Dead characters take nothing more, and are removed with what they left behind.
  a.GotHit({}, 10.0f, &player, 0.0f);
  a.GainXP(500);
  EXPECT_EQ(a.level, 4);
  engine::Ref<engine::GameObject> aObject = &a.Object();
  Seconds(2.2f);
  EXPECT_FALSE(aObject);
}

TEST_F(MatchSpine, DamageNumbersSumBurstsForThePlayer) {
  StartArena(0, 2);
  Frames(2);
  Seconds(1.1f);
  EndSpawns();
  PlayerManager& player = *PlayerManager::instance;
  Enemy& bot = *Bot(0);
  bot.TakeDamage(5.0f, &player);
  Seconds(0.05f);
  bot.TakeDamage(3.0f, &player);
  EXPECT_EQ(bot.characterHUD.As<CharacterHUD>()->damageText->Text(), "");
  Seconds(0.15f);
  EXPECT_EQ(bot.characterHUD.As<CharacterHUD>()->damageText->Text(), "16");
  // Between bots, no number.
  Bot(0)->TakeDamage(1.0f, Bot(0));
  Seconds(0.2f);
  EXPECT_EQ(bot.characterHUD.As<CharacterHUD>()->damageText->Text(), "16");
}

TEST_F(MatchSpine, CastingMakesFireballsWithTheStatistics) {
  StartArena(0, 2);
  Frames(2);
  Seconds(1.1f);
  EndSpawns();
  Enemy& bot = *Bot(0);
  bot.lastShootTime = -10.0f;
  for (int i = 0; i < 2; ++i) bot.GainTalent(Talent::FIREBALL_DAMAGE);
  bot.GainTalent(Talent::FIREBALL_MULTICAST);
  bot.Shoot({1.0f, 0.0f, 0.0f});
  ASSERT_EQ(Match().projectileList.size(), 0u);  // the fixture has no fireball template
  Match().projectilePrefab = engine::ObjectTemplate("Fireball", [](engine::GameObject& o) { o.AddComponent<Projectile>(); });
  bot.lastShootTime = -10.0f;
  bot.Shoot({1.0f, 0.0f, 0.0f});
  ASSERT_EQ(Match().projectileList.size(), 3u);
  const Projectile& main = *Match().projectileList[0];
  EXPECT_FLOAT_EQ(main.damage, 24.0f);
  EXPECT_NEAR(main.Object().transform.Yaw(), 90.0f, 1e-3f);
  const Projectile& side = *Match().projectileList[1];
  EXPECT_FLOAT_EQ(side.damage, 7.0f);
  EXPECT_EQ(side.chasedCharacter.Get(), main.chasedCharacter.Get());  // the main fireball's target
  // On cooldown: nothing.
  bot.Shoot({1.0f, 0.0f, 0.0f});
  EXPECT_EQ(Match().projectileList.size(), 3u);
}

TEST_F(MatchSpine, TopUpFillsTheArenaToItsCap) {
  for (const int map : {0, 1}) {
    SCOPED_TRACE(map);
    StartArena(map, 4);
    Seconds(2.5f);
    EXPECT_EQ(Characters().size(), 4u);
    Seconds(30.0f);
    EXPECT_EQ(Characters().size(), map == 1 ? 12u : 8u);
    // A death is replaced 1 to 3 seconds later.
    Bot(0)->Die();
    Frames(1);
    EXPECT_EQ(Characters().size(), map == 1 ? 11u : 7u);
    Seconds(3.1f);
    EXPECT_EQ(Characters().size(), map == 1 ? 12u : 8u);
    world.reset();
  }
}

// A stress run's cap is held: the start-up fills the arena to it over the few spawn points, each
// death is replaced on the next frame, and a game over keeps the player's character's slot free.
TEST_F(MatchSpine, AStressCapIsFilledAtOnceAndHeldThroughDeaths) {
  MatchManager::SetCapOverride(20);
  struct Restore {
    ~Restore() { MatchManager::SetCapOverride(0); }
  } restore;
  StartArena(0, 4);
  Seconds(2.5f);
  ASSERT_NE(PlayerManager::instance.Get(), nullptr);
  EXPECT_EQ(Characters().size(), 20u);
  for (int i = 0; i < 3; ++i) Bot(i)->Die();
  Frames(1);
  EXPECT_EQ(Characters().size(), 17u);
  Frames(1);
  EXPECT_EQ(Characters().size(), 20u);
  PlayerManager::instance->Die();
  Seconds(5.0f);
  EXPECT_EQ(Characters().size(), 19u) << "the player's slot stays free for the next life";
}

TEST_F(MatchSpine, GameOverStoresTheDoubledRewardsAndRestartSpawnsAgain) {
  weaponBonusGold = 20;
  StartArena(0, 3);
  Frames(3);
  Seconds(1.1f);
  EndSpawns();
  PlayerManager& player = *PlayerManager::instance;
  const engine::Ref<PlayerManager> firstPlayer(player);
  for (size_t i = 0; i < 2; ++i) {
    Enemy& bot = *Bot(0);
    bot.GotHit({}, 1000.0f, &player, 0.0f);
  }
  EXPECT_EQ(Match().xpCollected, 200);
  EXPECT_EQ(Match().goldCollected, 120);
  const PlayerData before = SaveLoadManager::instance->playerData;
  const int32_t level = player.level;
  player.Die();
  const PlayerData& after = SaveLoadManager::instance->playerData;
  EXPECT_EQ(after.goldOwned, before.goldOwned + 240);
  EXPECT_EQ(after.rating, before.rating + MatchManager::RatingChange(before.rating, level));
  EXPECT_GT(after.timeElapsed, before.timeElapsed);
  // Saved at once, through the real store.
  EXPECT_NE(world->System<engine::Platform>().Preferences().Read("playerData").value.find("\"goldOwned\":240"),
            std::string::npos);
  // The game-over model is on its layer with the weapon in its hand.
  engine::GameObject& container = *Match().gameOverCharacterContainer;
  ASSERT_EQ(container.ChildCount(), 1u);
  EXPECT_EQ(container.Child(0).Layer(), Layers::kGameOverModel);
  EXPECT_EQ(container.Child(0).Child(0).ChildCount(), 1u);

  // A restart while the player lives is ignored; after the death it spawns a new character.
  Seconds(0.5f);
  Match().RestartGame();
  Seconds(1.1f);
  // Compared as Refs: an address alone may pass from a removed character to a new one.
  ASSERT_NE(PlayerManager::instance.Get(), nullptr);
  EXPECT_FALSE(PlayerManager::instance.IsSame(firstPlayer)) << "no new character";
  EXPECT_EQ(PlayerManager::instance->level, 0);
  EXPECT_EQ(Match().goldCollected, 0);
  const engine::Ref<PlayerManager> second = PlayerManager::instance;
  Match().RestartGame();
  Seconds(1.5f);
  EXPECT_TRUE(PlayerManager::instance.IsSame(second));
}

TEST_F(MatchSpine, BotNamesAreCutToTwelveCharactersOrPlayerNumbers) {
  StartArena(0, 2);
  Frames(2);
  Match().randomNameList = {"ÄÖÜäöüßÆØÅæøåéèê", ""};
  int players = 0;
  for (int i = 0; i < 200; ++i) {
    Enemy* bot = Match().SpawnEnemy();
    const std::string& n = bot->name;
    if (n.rfind("Player", 0) == 0) {
      ++players;
      const int number = std::stoi(n.substr(6));
      EXPECT_GE(number, 450);
      EXPECT_LT(number, 100000);
    } else {
      EXPECT_TRUE(n.empty() || n == "ÄÖÜäöüßÆØÅæø") << n;
    }
    bot->Object().GetWorld().Remove(bot->Object());
  }
  EXPECT_GT(players, 15);
  EXPECT_LT(players, 70);
}

TEST_F(MatchSpine, FootprintsFadeIntoThePoolAndLeaveWithTheCharacter) {
  StartArena(0, 2);
  Frames(2);
  Seconds(1.1f);
  Enemy& bot = *Bot(0);
  bot.footstepPrefab = engine::ObjectTemplate("Print", [](engine::GameObject& o) { o.AddComponent<engine::Sprite>(); });
  bot.rightStepPlaceholder = &bot.Object();
  bot.leftStepPlaceholder = &bot.Object();
  bot.RightStepEvent();
  bot.LeftStepEvent();
  ASSERT_EQ(bot.footSteps.size(), 2u);
  engine::Sprite& right = *bot.footSteps[0];
  EXPECT_FLOAT_EQ(right.color.w, 0.65f);
  EXPECT_LT(right.Object().transform.LocalScale().x, 0.0f);  // the right print is the mirrored one
  EXPECT_EQ(right.Object().Parent(), Match().effectContainer.Get());
  Seconds(2.0f);  // a print lasts about 1.95 s
  EXPECT_TRUE(bot.footSteps.empty());
  EXPECT_EQ(bot.footstepPool.size(), 2u);
  bot.RightStepEvent();  // reused, not made anew
  EXPECT_EQ(bot.footstepPool.size(), 1u);
  EXPECT_EQ(bot.footSteps[0].Get(), &right);

  // The removal waits for the last print, then takes the prints and the shield along.
  engine::Ref<engine::GameObject> body = &bot.Object();
  engine::Ref<engine::GameObject> print = &right.Object();
  engine::Ref<engine::GameObject> marker = bot.targetObject;
  ASSERT_TRUE(marker);
  bot.Die();
  Seconds(1.9f);
  EXPECT_TRUE(body);
  Seconds(0.5f);
  EXPECT_FALSE(body);
  EXPECT_FALSE(print);
  EXPECT_FALSE(marker);
  // What stays under the effect container is the other bots' navigation markers.
  size_t bots = 0;
  for (CharacterManager* c : Characters()) bots += dynamic_cast<Enemy*>(c) != nullptr;
  EXPECT_EQ(Match().effectContainer->ChildCount(), bots);
}

TEST_F(MatchSpine, AStrongPlayerMeetsBotsThatStartLevelsUp) {
  StartArena(0, 3);
  Frames(3);
  Seconds(1.1f);
  PlayerManager& player = *PlayerManager::instance;
  for (int i = 0; i < 10; ++i) player.LevelUp();
  player.Object().transform.SetPosition({-40.0f, 0.0f, 0.0f});  // far from every spawn point
  Enemy& bot = *Match().SpawnEnemy();
  EXPECT_TRUE(bot.instantSpawn);
  EXPECT_EQ(bot.level, 0);
  Seconds(0.15f);
  EXPECT_GE(bot.level, 1);
  EXPECT_LE(bot.level, 4);
  // The difficulty is bounded by 10 with a player's character present.
  EXPECT_LE(bot.aiDifficulty, 10.0f);
  // Level rises that arrive after the bot's death do nothing.
  Enemy& late = *Match().SpawnEnemy();
  const auto talentsAtDeath = late.talents;
  late.Die();
  Seconds(0.15f);
  EXPECT_EQ(late.level, 0);
  EXPECT_EQ(late.talents, talentsAtDeath);
}

TEST_F(MatchSpine, TheKillLayerKills) {
  StartArena(0, 2);
  Frames(2);
  Seconds(1.1f);
  Enemy& bot = *Bot(0);
  engine::GameObject& vent = world->CreateObject("Vent");
  vent.SetLayer(Layers::kKill);
  vent.transform.SetPosition(bot.Object().transform.Position());
  vent.AddComponent<engine::BoxCollider>(engine::Vec3(2.0f));
  Seconds(0.2f);
  EXPECT_TRUE(bot.isDead);
}

TEST_F(MatchSpine, TheCameraFollowsThePlayerAndWidensAsItGrows) {
  StartArena(0, 2);
  engine::GameObject& cameraObject = world->CreateObject("Main Camera");
  auto& camera = cameraObject.AddComponent<engine::Camera>();
  camera.fieldOfView = 22.0f;  // authored other than 20
  CameraManager& follow = cameraObject.AddComponent<CameraManager>();
  Frames(2);
  Seconds(1.1f);
  PlayerManager& player = *PlayerManager::instance;
  EXPECT_TRUE(follow.Enabled());
  EXPECT_EQ(follow.followedObj.Get(), &player.Object());
  Frames(1);
  EXPECT_EQ(cameraObject.transform.Position(), player.Object().transform.Position() + MatchCamera::Offset());
  // Toward 20° at 0.5° per second.
  const float before = camera.fieldOfView;
  Seconds(2.0f);
  EXPECT_NEAR(before - camera.fieldOfView, 1.0f, 0.02f);
  // Fifteen levels grow the model 1.05^15 times: the view heads for about 28.6°.
  for (int i = 0; i < 16; ++i) player.LevelUp();
  EXPECT_NEAR(player.model->transform.LocalScale().x, std::pow(1.05f, 15.0f), 1e-4f);
  const float grown = camera.fieldOfView;
  Seconds(1.0f);
  EXPECT_NEAR(camera.fieldOfView - grown, 0.5f, 0.02f);
  // At death the camera stops where it is.
  player.Die();
  EXPECT_FALSE(follow.Enabled());
  const engine::Vec3 stopped = cameraObject.transform.Position();
  player.Object().transform.SetPosition({50.0f, 0.0f, 50.0f});
  Frames(3);
  EXPECT_EQ(cameraObject.transform.Position(), stopped);
}
