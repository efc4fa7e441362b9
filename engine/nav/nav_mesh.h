#pragma once
// NavMesh: the walkable area of an arena as a Detour navigation mesh, built with Recast from a
// NavMeshSource (one tile; an arena of 30 × 30 units builds in a few milliseconds). It answers
// nearest-point and path queries; the Navigation system's crowd walks on it.

#include <memory>
#include <optional>
#include <vector>

#include "engine/core/math.h"
#include "engine/nav/nav_mesh_source.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace engine {

// "Partial" is kept apart from "failed": a partial path ends at the reachable point nearest the goal.
enum class NavPathStatus : uint8_t { kFailed, kPartial, kComplete };

class NavMesh {
 public:
  // Half sizes of the box searched around a point for the mesh.
  static constexpr Vec3 kDefaultSearchExtents{2.0f, 4.0f, 2.0f};

  // Builds the mesh. Authoring faults in `source` throw (see NavMeshSource::Validate); a source
  // that leaves nothing walkable, or a Recast failure, is logged and gives none.
  static std::unique_ptr<NavMesh> Build(const NavMeshSource& source);
  ~NavMesh();
  NavMesh(const NavMesh&) = delete;
  NavMesh& operator=(const NavMesh&) = delete;

  // The point of the mesh nearest `point` within the search box, or none.
  std::optional<Vec3> NearestPoint(const Vec3& point, const Vec3& searchExtents = kDefaultSearchExtents,
                                   unsigned int* polygon = nullptr) const;
  // The nearest point anywhere on the mesh: the search box grows until it spans the whole mesh.
  // `polygon`, if given, receives the Detour polygon reference of that point. `hint` is a polygon
  // the point was near before (0 for none): a point standing over it is answered without a search.
  std::optional<Vec3> NearestPointAnywhere(const Vec3& point, unsigned int* polygon = nullptr,
                                           unsigned int hint = 0) const;
  // Whether `point` lies on the walkable area: its nearest mesh point is within `tolerance`
  // horizontally and within 2 units vertically.
  bool Contains(const Vec3& point, float tolerance = 0.05f) const;
  // The corners of the shortest path from the mesh point nearest `from` to the one nearest `to`,
  // both ends included. Failed (no corners) when either end is off the mesh.
  NavPathStatus FindPath(const Vec3& from, const Vec3& to, std::vector<Vec3>& corners) const;

  int PolygonCount() const { return polygonCount_; }
  float BuildMilliseconds() const { return buildMilliseconds_; }
  const Vec3& BoundsMin() const { return boundsMin_; }
  const Vec3& BoundsMax() const { return boundsMax_; }
  const NavBuildSettings& Settings() const { return settings_; }
  // The mesh's triangles as a line list (pairs of points), lifted slightly for drawing.
  const std::vector<Vec3>& DebugLines() const { return debugLines_; }

  // For the crowd (Detour's own objects).
  dtNavMesh* Detour() const { return mesh_; }
  dtNavMeshQuery* Query() const { return query_; }
  const dtQueryFilter& Filter() const { return *filter_; }

  // The polygon flag every walkable polygon carries.
  static constexpr unsigned short kWalkFlag = 1;

 private:
  NavMesh();
  void BuildDebugLines();

  dtNavMesh* mesh_ = nullptr;
  dtNavMeshQuery* query_ = nullptr;
  std::unique_ptr<dtQueryFilter> filter_;
  NavBuildSettings settings_;
  Vec3 boundsMin_{0.0f};
  Vec3 boundsMax_{0.0f};
  int polygonCount_ = 0;
  float buildMilliseconds_ = 0.0f;
  std::vector<Vec3> debugLines_;
};

}  // namespace engine
