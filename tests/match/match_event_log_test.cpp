// The event journal of a fixture match: the contract's fields, in the order things happen.

#include "match/match_event_log.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/world.h"
#include "tests/match/match_fixture.h"
#include "tests/platform/temp_dir.h"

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

// Writes an event from each place of the frame that journals: the input (a cast by the player's
// controls), a physics step (a hit) and a frame handler (a level-up).
class EveryPhase : public engine::WorldSystem {
 public:
  using WorldSystem::WorldSystem;
  void OnInput() override { MatchEventLog::Of(world_)->Record("input"); }
  void OnPhysicsStep(float) override { MatchEventLog::Of(world_)->Record("step"); }
};
class FrameHandler : public engine::Component {
 public:
  void OnFrame() override { MatchEventLog::Of(GetWorld())->Record("frame"); }
};

}  // namespace

TEST(MatchEventClock, TimeNeverRunsBackwardsAndIsTheFrameTimeWhereverAnEventIsWritten) {
  // Frames of 1/60 s hold a 0.02 s step now and then: the step's own time lies before its frame's,
  // after the frame's input has been journalled.
  for (const float frame : {1.0f / 60.0f, 1.0f / 144.0f, 0.05f}) {
    SCOPED_TRACE(testing::Message() << "frame " << frame << " s");
    test::TempDir dir;
    std::vector<float> frameTimes;
    {
      engine::World world;
      std::string error;
      auto log = MatchEventLog::Open(world, dir.File("events.jsonl"), error);
      ASSERT_TRUE(log) << error;
      world.AddSystem(std::move(log));
      world.System<EveryPhase>();
      world.CreateObject("handler").AddComponent<FrameHandler>();
      for (int i = 0; i < 200; ++i) {
        world.RunFrame(frame);
        frameTimes.push_back(world.Now());
      }
    }
    std::ifstream in(dir.File("events.jsonl"));
    double last = 0.0;
    size_t frameIndex = 0, steps = 0;
    for (std::string text; std::getline(in, text);) {
      const nlohmann::json line = nlohmann::json::parse(text);
      const double t = line["t"];
      ASSERT_GE(t, last) << text;
      last = t;
      // Each event carries the time of the frame that wrote it; a frame's input comes first.
      if (line["type"] == "input" && t > MatchEventLog::Number(frameTimes[frameIndex]).get<double>()) ++frameIndex;
      ASSERT_LT(frameIndex, frameTimes.size());
      ASSERT_EQ(line["t"], MatchEventLog::Number(frameTimes[frameIndex])) << text;
      steps += line["type"] == "step";
    }
    EXPECT_EQ(frameIndex, frameTimes.size() - 1);
    EXPECT_GT(steps, 0u);
  }
}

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
