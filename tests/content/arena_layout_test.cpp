// Arena layouts: the shipped files load; malformed ones are rejected with the file and the entry.

#include "content/arena_layout.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "content/arena_builder.h"
#include "engine/core/world.h"
#include "engine/platform/resources.h"
#include "match/match_vocabulary.h"

namespace {

using content::ArenaLayout;
using nlohmann::json;

// A small valid layout that each case breaks in one place.
json ValidLayout() {
  // The cases below lean on these numbers. The bridge starts at z = 9, inside the island of radius
  // 10, and ends at z = 14, so the rim at 18 still leaves lava around the floor. The two spawn
  // points match maxCharacters, and endColor leaves out its alpha on purpose.
  return json::parse(R"({
    "scene": "Test", "mapId": 0, "maxCharacters": 2,
    "safeFloor": {"islands": [{"center": [0, 0], "radius": 10, "sides": 16}],
                  "bridges": [{"from": [0, 9], "to": [0, 14], "width": 3}]},
    "rimRadius": 18,
    "spawnPoints": [[0, 5], [0, -5]],
    "obstacles": [{"kind": "pillar", "position": [4, 0], "radius": 0.8, "height": 3}],
    "trap": {"position": [-5, 0], "radius": 1.2, "vents": 3, "effect": "trap"},
    "pickup": {"position": [0, 0], "radius": 0.9, "cooldown": 20},
    "lava": {"tileSize": 1.25, "level": -0.3, "maxActivationDistance": 14, "speed": 0.5,
             "startColor": [1, 0.7, 0.2, 1], "endColor": [0.5, 0.05, 0.02], "glowColor": [1, 0.3, 0.1, 1]}
  })");
}

// Gives the message of the AuthoringError, or an empty string when the text loads, which then
// fails the caller's search for the expected words. An exception of another type is not caught
// here and fails the test.
std::string ErrorOf(const std::string& text) {
  try {
    ArenaLayout::FromJsonText(text, "Arenas/test.json");
  } catch (const engine::AuthoringError& e) {
    return e.what();
  }
  return "";
}

TEST(ArenaLayout, ReadsAValidLayout) {
  // The layout goes through dump() so that the test covers the parsing of text as well as the
  // reading of entries.
  const ArenaLayout layout = ArenaLayout::FromJsonText(ValidLayout().dump(), "Arenas/test.json");
  EXPECT_EQ(layout.scene, "Test");
  ASSERT_EQ(layout.spawnPoints.size(), 2u);
  EXPECT_EQ(layout.bridges.size(), 1u);
  EXPECT_FLOAT_EQ(layout.lava.endColor.w, 1.0f);  // alpha defaults to 1
  // The polygon's edge, not its circle, bounds the floor: a corner lies at angle 0.
  EXPECT_TRUE(layout.OnSafeFloor({9.9f, 0.0f}));
  EXPECT_FALSE(layout.OnSafeFloor({9.71f, 1.93f}));  // 9.9 out toward an edge's middle, at 10 cos(11.25°) = 9.81
  // At z = 13 the island of radius 10 is out of reach, so only the bridge can carry the point.
  // With width 3 it extends 1.5 to each side of x = 0, which leaves x = 2 outside.
  EXPECT_TRUE(layout.OnSafeFloor({0.0f, 13.0f}));           // on the bridge
  EXPECT_FALSE(layout.OnSafeFloor({2.0f, 13.0f}));          // beside it
}

TEST(ArenaLayout, MalformedFilesNameTheFileAndTheEntry) {
  struct Case {
    const char* what;
    // Edits one entry of a fresh valid layout, so the error can only come from that edit.
    std::function<void(json&)> breakIt;
    // A fragment of the message, not all of it; many cases give just the entry, because the loop
    // checks the file name separately.
    const char* expected;
  };
  // Each edit must trip its own rule and no earlier one. The short bridge runs from z = 9 to 9.1,
  // 0.1 long against a minimum of 0.5. A rim at 12 clears the island but not the bridge's end at
  // 14. The obstacle at z = 5.5 has radius 0.8 and so covers the spawn point 0.5 away. The pool's
  // water at -0.7 lies under a basin floor 0.6 deep.
  const std::vector<Case> cases = {
      {"missing scene", [](json& j) { j.erase("scene"); }, "Arenas/test.json: missing \"scene\""},
      {"map id", [](json& j) { j["mapId"] = 2; }, "Arenas/test.json: mapId: value 2 is outside 0..1"},
      {"spawn count", [](json& j) { j["maxCharacters"] = 3; }, "Arenas/test.json: spawnPoints: has 2 points"},
      {"spawn in lava", [](json& j) { j["spawnPoints"][1] = {16, 0}; },
       "Arenas/test.json: spawnPoints[1]: (16.00, 0.00) is not on the safe floor"},
      {"spawn not a pair", [](json& j) { j["spawnPoints"][0] = {1, 2, 3}; }, "spawnPoints[0]: expected 2 items, not 3"},
      {"no islands", [](json& j) { j["safeFloor"]["islands"] = json::array(); }, "safeFloor.islands: needs at least one"},
      {"negative radius", [](json& j) { j["safeFloor"]["islands"][0]["radius"] = -3; },
       "safeFloor.islands[0].radius: value -3 is outside"},
      {"short bridge", [](json& j) { j["safeFloor"]["bridges"][0]["to"] = {0, 9.1}; },
       "safeFloor.bridges[0]: from and to are less than 0.5 units apart"},
      {"rim inside floor", [](json& j) { j["rimRadius"] = 12; }, "rimRadius: 12.00 does not leave lava"},
      {"obstacle kind", [](json& j) { j["obstacles"][0]["kind"] = "tree"; },
       "obstacles[0].kind: unknown obstacle kind 'tree'"},
      {"obstacle on a spawn", [](json& j) { j["obstacles"][0]["position"] = {0, 5.5}; },
       "obstacles[0]: stands on spawnPoints[0]"},
      {"trap in lava", [](json& j) { j["trap"]["position"] = {15, 0}; }, "trap.position: is not on the safe floor"},
      {"trap vents", [](json& j) { j["trap"]["vents"] = 0; }, "trap.vents: value 0 is outside 1..16"},
      {"pickup cooldown", [](json& j) { j["pickup"]["cooldown"] = "soon"; }, "pickup.cooldown: expected a number, not \"soon\""},
      {"colour out of range", [](json& j) { j["lava"]["startColor"][1] = 1.5; }, "lava.startColor[1]: value 1.5 is outside 0..1"},
      {"decoration kind", [](json& j) { j["decoration"] = {{{"kind", "statue"}, {"position", {0, 1}}}}; },
       "decoration[0].kind: unknown decoration kind 'statue'"},
      {"pool off its island", [](json& j) { j["pools"] = {{{"position", {7.5, 0}}, {"scale", 0.3}}}; },
       "pools[0]: does not lie whole on one island"},
      {"pool water under its floor", [](json& j) { j["pools"] = {{{"position", {0, 0}}, {"level", -0.7}, {"depth", 0.6}}}; },
       "pools[0].level: lies at or below the basin's floor"},
      {"glider kind", [](json& j) { j["gliders"] = {{{"kind", "dragon"}, {"points", json::array()}, {"orients", json::array()}}}; },
       "gliders[0].kind: unknown glider kind 'dragon'"},
      {"glider orients", [](json& j) {
         // Two points but one orientation: the lists must pair up entry by entry.
         j["gliders"] = {{{"kind", "raft"}, {"points", {{0, 0, 0}, {5, 0, 0}}}, {"orients", {{0, 0, 0}}}}};
       },
       "gliders[0].orients: has 1 entries; points has 2"},
      {"glider points within reach", [](json& j) {
         // Three orientations match the three points, so the count check passes. The first two
         // points are 5 apart, but (5, 0, 0) and (6, 1, 1) only about 1.73, so the error names
         // points[1].
         j["gliders"] = {{{"kind", "ember"}, {"points", {{0, 0, 0}, {5, 0, 0}, {6, 1, 1}}}, {"orients", {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}}}};
       },
       "gliders[0].points[1]: lies within 2.45 units of the next point"},
      {"viewport off screen", [](json& j) { j["gameOver"] = {{"viewport", {0.8, 0.1, 0.5, 0.5}}}; },
       "gameOver.viewport: must be a non-empty rectangle"},
  };
  for (const Case& c : cases) {
    // Built anew for each case, or the breaks would pile up and an earlier one could hide a later
    // one.
    json j = ValidLayout();
    c.breakIt(j);
    const std::string error = ErrorOf(j.dump());
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.what << ": got \"" << error << "\"";
    // rfind with position 0 can match only at the start, so this asks for the file name as a
    // prefix, not just somewhere in the message.
    EXPECT_EQ(error.rfind("Arenas/test.json: ", 0), 0u) << c.what;
  }
  EXPECT_NE(ErrorOf("{\"scene\": ").find("Arenas/test.json: not valid JSON"), std::string::npos);
  // The syntax is valid here, but 1e999 overflows a double. The JSON library reports that with a
  // different exception type from a syntax error, and both must end in the same message.
  EXPECT_NE(ErrorOf(R"({"scene": "GameScene", "mapId": 1e999})").find("Arenas/test.json: not valid JSON"),
            std::string::npos);
  // Well-formed JSON whose top level is an array gets a message of its own, apart from the syntax
  // errors above.
  EXPECT_NE(ErrorOf("[1, 2]").find("Arenas/test.json: must hold one object"), std::string::npos);
}

TEST(ArenaLayout, AMissingFileIsNamed) {
  const engine::Resources resources(engine::Resources::FindAssetsDir(""));
  try {
    ArenaLayout::Load(resources, "Arenas/no_such_arena.json");
    // Without this line the test would pass silently if the load returned normally.
    FAIL() << "no error";
  } catch (const engine::AuthoringError& e) {
    // The message starts with the path as the caller gave it, relative to the assets directory.
    EXPECT_EQ(std::string(e.what()).rfind("Arenas/no_such_arena.json: cannot be read", 0), 0u) << e.what();
  }
}

TEST(ArenaLayout, ShippedLayoutsLoad) {
  const engine::Resources resources(engine::Resources::FindAssetsDir(""));
  const ArenaLayout map0 = ArenaLayout::Load(resources, content::kGameSceneLayout);
  const ArenaLayout map1 = ArenaLayout::Load(resources, content::kGameSceneNewMapLayout);
  EXPECT_EQ(map0.scene, SceneNames::kGameScene);
  EXPECT_EQ(map0.mapId, 0);
  // The arena tests expect the same 8 and 12 as each map's maxCharacters, so a change to a map's
  // spawn points has to be made there too.
  EXPECT_EQ(map0.spawnPoints.size(), 8u);
  EXPECT_EQ(map1.scene, SceneNames::kGameSceneNewMap);
  EXPECT_EQ(map1.mapId, 1);
  EXPECT_EQ(map1.spawnPoints.size(), 12u);
  // Map 0's safe island reaches 12 to 14 units out: the bots' danger zone starts at 13.
  EXPECT_TRUE(map0.OnSafeFloor({0.0f, 12.0f}));
  EXPECT_FALSE(map0.OnSafeFloor({0.0f, 14.0f}));
  EXPECT_GT(map1.SafeFloorExtent(), map0.SafeFloorExtent());
}

}  // namespace
