// The event journal of a fixture match: the contract's fields, in the order things happen.

#include "match/match_event_log.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/match/match_fixture.h"

namespace {

// Plays a short seeded match with the journal opened before the arena is built, so even the start
// record is captured, then has the player kill a bot and checks the JSON lines read back from
// disk.
class MatchEvents : public test::MatchArena {
 protected:
  void BeforeArena() override {
    OpenEventLog();
  }
  // Flushes first so that buffered records are in the file, then rereads it from the start; a
  // malformed line throws in parse and fails the test.
  std::vector<nlohmann::json> Lines() {
    MatchEventLog::Of(*world)->Flush();
    std::ifstream in(dataDir.File("events.jsonl"));
    std::vector<nlohmann::json> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
  }
};

}  // namespace

TEST_F(MatchEvents, AKillIsJournalledWithItsHitsAndLevels) {
  StartArena(0, 3, 77);
  Frames(3);
  Seconds(1.1f);
  // The fixture's characters have no animations to end their spawn, so it is ended by hand; the
  // wait below outlasts the spawn shield, which would otherwise keep the hits out.
  for (CharacterManager* c : Characters()) c->SpawnCompleted();
  Seconds(3.3f);
  PlayerManager& player = *PlayerManager::instance;
  Enemy* bot = nullptr;
  for (CharacterManager* c : Characters()) {
    if (!bot) bot = dynamic_cast<Enemy*>(c);
  }
  ASSERT_TRUE(bot);
  // Damage taken is doubled: 15 becomes 30, leaving 70 of 100 health. No frame runs before the
  // next hit, which far exceeds the 70 left.
  bot->GotHit({}, 15.0f, &player, 1.0f);
  bot->GotHit({}, 1000.0f, &player, 0.0f);

  const std::vector<nlohmann::json> lines = Lines();
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(lines[0]["type"], "match_start");
  EXPECT_EQ(lines[0]["seed"], 77);
  EXPECT_EQ(lines[0]["spawnPoints"], 3);
  EXPECT_EQ(lines[0]["cap"], 8);
  std::map<std::string, int> types;
  // Zero means no player spawn was found, which the assertion after the loop relies on.
  int playerId = 0;
  for (const auto& l : lines) {
    ++types[l["type"].get<std::string>()];
    ASSERT_TRUE(l.contains("t"));
    if (l["type"] == "spawn" && l["player"] == true) playerId = l["id"];
    if (l["type"] == "spawn" && l["player"] == false) {
      EXPECT_TRUE(l.contains("difficulty") && l.contains("instantSpawn") && l.contains("nemesis"));
      EXPECT_EQ(l["talents"].size(), 11u);
    }
  }
  EXPECT_GE(types["spawn"], 3);  // the top-up may have begun
  ASSERT_NE(playerId, 0);
  // The first hit: 30 taken, burning; then burn ticks; then the kill.
  const auto firstHit = std::find_if(lines.begin(), lines.end(), [](const auto& l) { return l["type"] == "hit"; });
  ASSERT_NE(firstHit, lines.end());
  EXPECT_EQ((*firstHit)["attacker"], playerId);
  EXPECT_EQ((*firstHit)["damage"], 30);
  EXPECT_EQ((*firstHit)["hp"], 70);
  EXPECT_EQ((*firstHit)["dot"], 1);
  EXPECT_EQ((*firstHit)["source"], "fireball");
  const auto death = std::find_if(lines.begin(), lines.end(), [](const auto& l) { return l["type"] == "death"; });
  ASSERT_NE(death, lines.end());
  EXPECT_EQ((*death)["killer"], playerId);
  EXPECT_EQ((*death)["xpCollected"], 100);
  EXPECT_EQ((*death)["goldCollected"], 50);
  // The killer's level-up follows the death's kill reward in the file: a level 0 → 1 from 250.
  EXPECT_GE(types["level_up"], 1);
  // The death must be the last record, so the level-up counted above is written before it.
  EXPECT_EQ(lines.back()["type"], "death");
}
