#pragma once
// ArenaLayout: everything an arena scene is built from, read from assets/Arenas/*.json. Positions
// on the floor are (x, z) pairs in world units; heights are y. Colours are rgba 0..1.
//
//   {
//     "scene": "GameScene", "mapId": 0, "maxCharacters": 8, "seed": 7,
//     "safeFloor": {"islands": [{"center": [0, 0], "radius": 13, "sides": 40}],
//                   "bridges": [{"from": [0, 8], "to": [0, 16], "width": 3}]},
//     "rimRadius": 19,                       the wall the characters cannot cross
//     "spawnPoints": [[0, 8], ...],          exactly maxCharacters, each on the safe floor
//     "obstacles": [{"kind": "pillar", "position": [5, 2], "radius": 0.8, "height": 3}],
//     "trap": {"position": [-6, -6], "radius": 1.5, "vents": 5, "effect": "trap"},
//     "pickup": {"position": [0, 2], "radius": 0.9, "cooldown": 20, "labelOffset": [0, 60, 0]},
//     "lava": {"tileSize": 1.25, "level": -0.3, "maxActivationDistance": 17, "speed": 0.5,
//              "startColor": [...], "endColor": [...], "glowColor": [...],
//              "embers": "Arenas/embers.json"},
//     "lights": [{"position": [0, 2, 15], "color": [1, 0.4, 0.1], "intensity": 1, "range": 7}],
//     "decoration": [{"kind": "boulder", "position": [3, 9], "scale": 1, "yaw": 30}],
//     "colors": {"floor": [...], "floorEdge": [...], "rock": [...], "rim": [...]},
//     "gameOver": {"modelPosition": [0, -50, 0], "viewport": [0.62, 0.3, 0.3, 0.5]},
//     "pools": [{"position": [0, 6], "resolution": 12, "scale": 0.3, "level": -0.06, "depth": 0.6,
//                "shallowColor": [...], "deepColor": [...], "depthFade": 0.7, "foamWidth": 0.12,
//                "pixelSize": 4}],
//     "gliders": [{"kind": "raft", "scale": 1, "points": [[16, -0.2, 0], ...], "orients": [[0, 0, 0], ...]}]
//   }
//
// A pool is a square of water 10 × scale wide, sunk into the island it lies on (whole, away from the
// edge). A glider follows its points in a loop, turning to the orientation (Euler degrees) of each
// point; consecutive points lie farther apart than the glide's reach, or it would never travel.
// Glider kinds: "raft" (a drifting rock), "banner" (a raft carrying a banner), "ember".
//
// Decoration kinds: "boulder", "crystal", "brazier", "bones". Obstacle kinds: "pillar", "rock".
// Faults are authoring errors: FromJsonText throws engine::AuthoringError naming the file and the entry
// (for example "Arenas/game_scene.json: spawnPoints[3]: (15, 0) is not on the safe floor").

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/authoring_error.h"
#include "engine/core/math.h"

namespace engine {
class Resources;
}

namespace content {

struct ArenaIsland {
  engine::Vec2 center{0.0f};  // x, z
  float radius = 10.0f;       // > 0
  int sides = 32;             // 8..128: the outline is a polygon with this many corners
};

// A straight walkway of `width` units from one floor point to another, over the lava.
struct ArenaBridge {
  engine::Vec2 from{0.0f};
  engine::Vec2 to{0.0f};
  float width = 3.0f;  // > 0
};

enum class ObstacleKind : uint8_t { kPillar, kRock };

// A solid thing on the obstacle layer that blocks characters, fireballs and sight.
struct ArenaObstacle {
  ObstacleKind kind = ObstacleKind::kPillar;
  engine::Vec2 position{0.0f};
  float radius = 0.8f;  // > 0
  float height = 3.0f;  // > 0
};

struct ArenaTrap {
  engine::Vec2 position{0.0f};
  float radius = 1.5f;  // the vents lie on a circle of this radius (and one in the middle)
  int vents = 5;        // 1..16 kill shapes
  std::string effect;   // its looping effect, by name in the effect library (the trap's clock)
};

struct ArenaPickup {
  engine::Vec2 position{0.0f};
  float radius = 0.9f;                  // of its trigger sphere
  float cooldown = 20.0f;               // seconds from a pick until it is back
  engine::Vec3 labelOffset{0.0f, 60.0f, 0.0f};  // countdown label, screen pixels from the pick-up
};

struct ArenaLava {
  float tileSize = 1.25f;  // spacing of the flat tiles (0.25..5)
  float level = -0.3f;     // height of the tiles' parent; tiles bob from there up to +0.2
  float maxActivationDistance = 17.0f;  // tiles nearer the centre than this are animated
  float speed = 0.5f;                   // half pulses per second
  engine::Vec4 startColor{1.0f, 0.7f, 0.15f, 1.0f};  // hot end
  engine::Vec4 endColor{0.55f, 0.06f, 0.02f, 1.0f};  // dark end
  engine::Vec4 glowColor{0.9f, 0.25f, 0.05f, 1.0f};  // the molten sheet under the tiles
  std::string embers;                                // particle definitions of the rising embers
};

struct ArenaLight {
  engine::Vec3 position{0.0f};
  engine::Vec3 color{1.0f, 0.45f, 0.12f};
  float intensity = 1.0f;
  float range = 7.0f;
};

enum class DecorationKind : uint8_t { kBoulder, kCrystal, kBrazier, kBones };

struct ArenaDecoration {
  DecorationKind kind = DecorationKind::kBoulder;
  engine::Vec2 position{0.0f};
  float scale = 1.0f;  // > 0
  float yaw = 0.0f;    // degrees
};

struct ArenaColors {
  engine::Vec4 floor{0.62f, 0.5f, 0.4f, 1.0f};
  engine::Vec4 floorEdge{0.35f, 0.26f, 0.22f, 1.0f};
  engine::Vec4 rock{0.36f, 0.32f, 0.33f, 1.0f};
  engine::Vec4 rim{0.18f, 0.14f, 0.15f, 1.0f};
};

// Where the game-over screen's model stands (far from the arena, seen only by its own camera) and
// the part of the screen that camera draws into (fractions from the bottom-left).
struct ArenaGameOver {
  engine::Vec3 modelPosition{0.0f, -50.0f, 0.0f};
  float x = 0.62f, y = 0.3f, width = 0.3f, height = 0.5f;
};

// A pool of water sunk into an island's floor, framed by stonework.
struct ArenaPool {
  engine::Vec2 position{0.0f};  // centre of the square
  int resolution = 12;          // grid cells along each side of the water surface
  float scale = 0.3f;           // the square is 10 × scale wide
  float level = -0.06f;         // height of the water surface
  float depth = 0.6f;           // of the basin below the floor
  engine::Vec4 shallowColor{0.35f, 0.8f, 0.85f, 0.6f};
  engine::Vec4 deepColor{0.05f, 0.25f, 0.45f, 0.9f};
  float depthFade = 0.7f;  // world units of water until the colour is fully deep
  float foamWidth = 0.12f;
  float pixelSize = 4.0f;  // screen pixels of the water's blocks
};

enum class GliderKind : uint8_t { kRaft, kBanner, kEmber };

// Decoration that glides along a closed loop of waypoints (world coordinates).
struct ArenaGlider {
  GliderKind kind = GliderKind::kRaft;
  float scale = 1.0f;
  std::vector<engine::Vec3> points;
  std::vector<engine::Vec3> orients;  // one per point
};

struct ArenaLayout {
  std::string file;  // names the layout in messages
  std::string scene;
  int mapId = 0;
  int maxCharacters = 8;
  uint32_t seed = 1;  // the decoration's small variations
  std::vector<ArenaIsland> islands;
  std::vector<ArenaBridge> bridges;
  float rimRadius = 19.0f;
  std::vector<engine::Vec2> spawnPoints;
  std::vector<ArenaObstacle> obstacles;
  ArenaTrap trap;
  ArenaPickup pickup;
  ArenaLava lava;
  std::vector<ArenaLight> lights;
  std::vector<ArenaDecoration> decoration;
  ArenaColors colors;
  ArenaGameOver gameOver;
  std::vector<ArenaPool> pools;
  std::vector<ArenaGlider> gliders;

  // Whether a floor point (x, z) lies on an island or a bridge.
  bool OnSafeFloor(engine::Vec2 point) const;
  // The largest distance from the origin of any safe floor.
  float SafeFloorExtent() const;

  static ArenaLayout FromJsonText(std::string_view text, std::string_view file);
  // Reads assets/<path>; a missing file throws like a malformed one.
  static ArenaLayout Load(const engine::Resources& resources, std::string_view path);
};

}  // namespace content
