#pragma once
// NavMeshSource: what a navigation mesh is built from, as an arena describes it. Walkable shapes
// are the floor agents may walk on; obstacles cut holes in it (agents keep their radius away from
// their edges). Units are world units; the floor is the x-z plane with y up.
//
// As data (JSON), all parts optional but at least one walkable shape:
//
//   {
//     "walkable": [
//       {"box":  {"center": [0, -0.5, 0], "size": [30, 1, 30], "yaw": 0}},
//       {"disc": {"center": [0, 0, 0], "radius": 14, "height": 0, "segments": 32}},
//       {"mesh": {"vertices": [[0, 0, 0], [1, 0, 0], [0, 0, 1]], "triangles": [[0, 2, 1]]}}
//     ],
//     "obstacles": [
//       {"box":  {"center": [4, 1, 0], "size": [1, 2, 6], "yaw": 30}},
//       {"disc": {"center": [-5, 1, 3], "radius": 0.8, "height": 2}}
//     ],
//     "settings": {"cellSize": 0.1, "agentRadius": 0.4}
//   }
//
// A box or disc walks on its top face (centre y + half its height); a mesh's triangles are walkable
// where their slope allows, and are given in world space with counter-clockwise winding seen from
// above. Faults are authoring errors: FromJson and Validate throw engine::AuthoringError naming the
// source and the entry (for example "arena.json: navmesh.obstacles[2]: radius must be above 0").

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/authoring_error.h"
#include "engine/core/math.h"

namespace engine {

enum class NavShapeKind : uint8_t { kBox, kDisc, kMesh };

struct NavShape {
  NavShapeKind kind = NavShapeKind::kBox;
  Vec3 center{0.0f};
  Vec3 size{1.0f};             // box: edge lengths along its own x, y, z (each > 0, y may be 0)
  float yaw = 0.0f;            // box: degrees about the vertical axis
  float radius = 1.0f;         // disc (> 0)
  float height = 0.0f;         // disc (>= 0)
  int segments = 32;           // disc: sides of its outline (3 to 256)
  std::vector<Vec3> vertices;  // mesh
  std::vector<int> triangles;  // mesh: three vertex indices each

  static NavShape Box(const Vec3& center, const Vec3& size, float yawDegrees = 0.0f);
  static NavShape Disc(const Vec3& center, float radius, float height = 0.0f, int segments = 32);
  static NavShape Mesh(std::vector<Vec3> vertices, std::vector<int> triangles);
};

// Recast's build settings in world units. The defaults suit characters of about 0.5 units radius
// on a flat arena of up to about 40 × 40 units.
struct NavBuildSettings {
  float cellSize = 0.1f;              // horizontal voxel size (0.02 to 1)
  float cellHeight = 0.05f;           // vertical voxel size (0.01 to 1)
  float agentHeight = 2.0f;           // clearance needed under a ceiling
  float agentRadius = 0.4f;           // how far the walkable area keeps from edges and obstacles
  float agentMaxClimb = 0.3f;         // steps up to this height are walkable
  float agentMaxSlope = 45.0f;        // degrees
  float regionMinSize = 8.0f;         // cells (side of a square); smaller islands are dropped
  float regionMergeSize = 20.0f;      // cells; smaller regions merge into neighbours
  float edgeMaxLength = 12.0f;        // units; longer outline edges are split
  float edgeMaxError = 1.3f;          // cells; how far a simplified outline may stray
  float detailSampleDistance = 6.0f;  // cells; 0 for no height detail
  float detailSampleMaxError = 1.0f;  // cells of cellHeight
};

struct NavMeshSource {
  std::string name = "navmesh";  // names the source in messages (usually its file)
  std::vector<NavShape> walkable;
  std::vector<NavShape> obstacles;  // boxes and discs only
  NavBuildSettings settings;

  // Throws for unusable shapes or settings; see the top of this file.
  void Validate() const;
  static NavMeshSource FromJson(const nlohmann::json& data, std::string_view source);
  static NavMeshSource FromJsonText(std::string_view text, std::string_view source);
};

}  // namespace engine
