// The bots' searches through the match's grids of characters and fireballs against the same
// searches walking the whole lists: a crowded seeded match on the larger arena plays out the same
// either way, target for target and event for event.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "content/match_scene.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/platform.h"
#include "match/enemy.h"
#include "match/match_event_log.h"
#include "match/match_manager.h"
#include "tests/platform/temp_dir.h"

namespace {

// What one run leaves to compare: every frame, each listed bot's target as a place in the list
// (-1: none, -2: not listed), and the journal.
struct Outcome {
  std::vector<int> targets;
  std::string journal;
  int casts = 0;
};

Outcome Play(bool grids) {
  MatchManager::SetGridsFrom(grids ? 0 : std::numeric_limits<size_t>::max());
  MatchManager::SetCapOverride(60);
  test::TempDir data;
  Outcome out;
  {
    engine::World world(8);
    engine::PlatformConfig config;
    config.headless = true;
    config.dataDir = data.Path();
    world.AddSystem(std::make_unique<engine::Platform>(world, config));
    std::string error;
    auto log = MatchEventLog::Open(world, data.File("events.jsonl"), error);
    EXPECT_TRUE(log) << error;
    world.AddSystem(std::move(log));
    content::RegisterMatchScenes(world);
    content::LoadMatch(world, 1);
    for (int frame = 0; frame < 8 * 60; ++frame) {
      world.RunFrame(1.0f / 60.0f);
      const MatchManager* match = MatchManager::instance.Get();
      if (!match) continue;
      const auto& list = match->characterList;
      for (const auto& ref : list) {
        const auto* bot = dynamic_cast<const Enemy*>(ref.Get());
        if (!bot) continue;
        int place = bot->targetCharacter ? -2 : -1;
        for (size_t i = 0; i < list.size(); ++i) {
          if (list[i].Get() == bot->targetCharacter.Get()) place = static_cast<int>(i);
        }
        out.targets.push_back(place);
      }
    }
  }
  MatchManager::SetCapOverride(0);
  MatchManager::SetGridsFrom(MatchManager::kGridsFrom);
  std::ifstream in(data.File("events.jsonl"));
  out.journal.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  for (size_t at = out.journal.find("\"cast\""); at != std::string::npos;
       at = out.journal.find("\"cast\"", at + 1))
    ++out.casts;
  return out;
}

TEST(NearbySearch, ACrowdedMatchPlaysTheSameWithTheGridsAsWithoutThem) {
  engine::log::SetMinimumLevel(engine::LogLevel::kWarn);
  const Outcome scanned = Play(false);
  const Outcome nearby = Play(true);
  // A match worth comparing: bots that chose targets and fought.
  ASSERT_GT(scanned.casts, 50);
  ASSERT_EQ(nearby.targets.size(), scanned.targets.size());
  for (size_t i = 0; i < scanned.targets.size(); ++i)
    ASSERT_EQ(nearby.targets[i], scanned.targets[i]) << "target sample " << i;
  EXPECT_EQ(nearby.journal, scanned.journal);
}

}  // namespace
