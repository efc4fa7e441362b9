#include "engine/nav/nav_mesh.h"

#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <recastnavigation/Recast.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/core/authoring_error.h"
#include "engine/core/log.h"

namespace engine {

namespace {

// Six is also Detour's own limit; it refuses to pack polygons with more corners.
constexpr int kMaxVertsPerPoly = 6;
constexpr int kMaxGridSide = 4000;  // cells; a bigger grid means a mistaken cell size or shape
// Sizes the stack buffers in FindPath; a route through more polygons is cut short and reported as
// partial.
constexpr int kMaxPathPolys = 256;
// Search nodes available to one path query; a search that runs out of them ends with a partial
// path.
constexpr int kQueryNodes = 2048;

// Recast reports its own failures through its context; ours writes them to the log.
class LogContext : public rcContext {
 public:
  LogContext() : rcContext(true) { enableTimer(false); }

 protected:
  void doLog(const rcLogCategory category, const char* msg, const int len) override {
    // Warnings and progress messages are dropped; only errors reach the log.
    if (category == RC_LOG_ERROR)
      log::Error("navmesh: recast: " + std::string(msg, static_cast<size_t>(std::max(len, 0))));
  }
};

// Recast's objects come from its own allocator and must go back through its free functions.
// Holding them in unique_ptrs with these deleters lets Build return early at any stage without
// leaking.
struct HeightfieldDeleter {
  void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactDeleter {
  void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContourDeleter {
  void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshDeleter {
  void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailDeleter {
  void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

// Triangles gathered from the walkable shapes, wound to face up as Recast expects.
struct Soup {
  std::vector<float> verts;
  std::vector<int> tris;

  // Returns the new vertex's index: after the fifth vertex there are 15 floats, and 15 / 3 - 1 =
  // 4.
  int Add(const Vec3& v) {
    verts.insert(verts.end(), {v.x, v.y, v.z});
    return static_cast<int>(verts.size() / 3) - 1;
  }
  Vec3 At(int i) const {
    const size_t k = static_cast<size_t>(i) * 3;
    return Vec3(verts[k], verts[k + 1], verts[k + 2]);
  }
  // Recast's slope test rejects triangles that face down. For a = (0, 0, 0), b = (1, 0, 0), c =
  // (0, 0, 1) the normal is (0, -1, 0), so b and c are swapped. The winding of the input therefore
  // does not matter.
  void Triangle(int a, int b, int c) {
    const Vec3 n = glm::cross(At(b) - At(a), At(c) - At(a));
    if (n.y < 0.0f) std::swap(b, c);
    tris.insert(tris.end(), {a, b, c});
  }
};

// The outline of a box's or disc's footprint, at height y.
std::vector<Vec3> Outline(const NavShape& s, float y) {
  std::vector<Vec3> out;
  if (s.kind == NavShapeKind::kBox) {
    const Vec3 right = DirectionOfYaw(s.yaw + 90.0f) * (s.size.x * 0.5f);
    const Vec3 forward = DirectionOfYaw(s.yaw) * (s.size.z * 0.5f);
    const Vec3 c(s.center.x, y, s.center.z);
    // The corners go round the edge in order, as both the triangle fan and the obstacle cut
    // require.
    out = {c - right - forward, c + right - forward, c + right + forward, c - right + forward};
  } else {
    for (int i = 0; i < s.segments; ++i) {
      // Starts at +z and turns toward +x: with four segments the points lie at +z, +x, -z and -x.
      const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(s.segments);
      out.emplace_back(s.center.x + s.radius * std::sin(a), y, s.center.z + s.radius * std::cos(a));
    }
  }
  return out;
}

float HalfHeight(const NavShape& s) {
  return s.kind == NavShapeKind::kBox ? s.size.y * 0.5f : s.height * 0.5f;
}

// A box or disc contributes only its top face, since that is where agents walk; a mesh contributes
// all its triangles, and the slope test sorts them later.
void AddWalkable(const NavShape& s, Soup& soup) {
  if (s.kind == NavShapeKind::kMesh) {
    // Turns the shape's own indices into soup indices: with 10 vertices already gathered, triangle
    // 0, 1, 2 becomes 10, 11, 12.
    const int base = static_cast<int>(soup.verts.size() / 3);
    for (const Vec3& v : s.vertices) soup.Add(v);
    for (size_t i = 0; i + 2 < s.triangles.size(); i += 3) {
      soup.Triangle(base + s.triangles[i], base + s.triangles[i + 1], base + s.triangles[i + 2]);
    }
    return;
  }
  const float top = s.center.y + HalfHeight(s);
  const std::vector<Vec3> ring = Outline(s, top);
  const int centre = soup.Add(Vec3(s.center.x, top, s.center.z));
  const int first = static_cast<int>(soup.verts.size() / 3);
  for (const Vec3& v : ring) soup.Add(v);
  const int n = static_cast<int>(ring.size());
  // A fan around the centre; the modulo closes the ring, so four corners give the pairs 0-1, 1-2,
  // 2-3 and 3-0.
  for (int i = 0; i < n; ++i) soup.Triangle(centre, first + i, first + (i + 1) % n);
}

// Detour takes points as float[3].
struct Point3 {
  explicit Point3(const Vec3& v) : xyz{v.x, v.y, v.z} {}
  float xyz[3];
};

[[noreturn]] void Fail(const NavMeshSource& source, const std::string& entry, const std::string& what) {
  throw AuthoringError(source.name, "navmesh." + entry, what);
}

}  // namespace

NavMesh::NavMesh() : filter_(std::make_unique<dtQueryFilter>()) {
  // A polygon without kWalkFlag is invisible to every query here, which is why Build must set the
  // flag.
  filter_->setIncludeFlags(kWalkFlag);
  filter_->setExcludeFlags(0);
}

NavMesh::~NavMesh() {
  // The query goes first because it points into the mesh. Both functions accept null, so an object
  // that Build abandons halfway can be destroyed too.
  dtFreeNavMeshQuery(query_);
  dtFreeNavMesh(mesh_);
}

std::unique_ptr<NavMesh> NavMesh::Build(const NavMeshSource& source) {
  source.Validate();
  const auto started = std::chrono::steady_clock::now();
  const NavBuildSettings& s = source.settings;

  Soup soup;
  for (const NavShape& shape : source.walkable) AddWalkable(shape, soup);

  rcConfig cfg{};
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.agentMaxSlope;
  // Sizes become whole cells, rounded against the agent: with cells 0.3 high, a height of 2.0
  // needs ceil(6.67) = 7 cells of headroom, while a climb of 0.4 allows only floor(1.33) = 1.
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / s.cellHeight));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
  cfg.maxEdgeLen = static_cast<int>(s.edgeMaxLength / s.cellSize);
  cfg.maxSimplificationError = s.edgeMaxError;
  // The setting is the side of a square in cells and Recast wants an area, so 8 becomes 64 cells.
  cfg.minRegionArea = static_cast<int>(s.regionMinSize * s.regionMinSize);
  cfg.mergeRegionArea = static_cast<int>(s.regionMergeSize * s.regionMergeSize);
  cfg.maxVertsPerPoly = kMaxVertsPerPoly;
  // Zero means no height detail, and the detail stage below is then skipped. Otherwise the setting
  // counts cells: 6 with cells of 0.3 samples every 1.8 units.
  cfg.detailSampleDist = s.detailSampleDistance < 0.9f ? 0.0f : s.cellSize * s.detailSampleDistance;
  cfg.detailSampleMaxError = s.cellHeight * s.detailSampleMaxError;
  rcCalcBounds(soup.verts.data(), static_cast<int>(soup.verts.size() / 3), cfg.bmin, cfg.bmax);
  // A border of a few cells, and room above the floor for the agents' clearance.
  const float pad = s.cellSize * 3.0f;
  cfg.bmin[0] -= pad;
  cfg.bmin[2] -= pad;
  cfg.bmax[0] += pad;
  cfg.bmax[2] += pad;
  cfg.bmin[1] -= 1.0f;
  cfg.bmax[1] += s.agentHeight + 1.0f;
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
  // Checked before the heightfield is allocated, because memory grows with width times height: the
  // limit already allows 16 million columns.
  if (cfg.width > kMaxGridSide || cfg.height > kMaxGridSide) {
    Fail(source, "settings.cellSize",
         "the walkable shapes span " + std::to_string(cfg.width) + " × " + std::to_string(cfg.height) +
             " cells, more than " + std::to_string(kMaxGridSide) +
             " a side; use larger cells or smaller shapes");
  }

  LogContext ctx;
  std::unique_ptr<rcHeightfield, HeightfieldDeleter> solid(rcAllocHeightfield());
  if (!solid ||
      !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
    log::Error("navmesh: " + source.name + ": could not make the heightfield");
    return nullptr;
  }
  const int vertCount = static_cast<int>(soup.verts.size() / 3);
  const int triCount = static_cast<int>(soup.tris.size() / 3);
  // Zero is Recast's unwalkable area. The marking call changes only triangles within the slope
  // limit, so steeper ones stay unwalkable.
  std::vector<unsigned char> areas(static_cast<size_t>(triCount), 0);
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, soup.verts.data(), vertCount, soup.tris.data(),
                          triCount, areas.data());
  if (!rcRasterizeTriangles(&ctx, soup.verts.data(), vertCount, soup.tris.data(), areas.data(), triCount,
                            *solid, cfg.walkableClimb)) {
    log::Error("navmesh: " + source.name + ": could not rasterise the walkable shapes");
    return nullptr;
  }
  // The first filter lets agents step onto low bumps by making them walkable; the next two remove
  // spans beside drops and spans without enough headroom.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

  std::unique_ptr<rcCompactHeightfield, CompactDeleter> chf(rcAllocCompactHeightfield());
  if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) {
    log::Error("navmesh: " + source.name + ": could not compact the heightfield");
    return nullptr;
  }
  // The compact form replaces the solid one, and freeing it here lowers the peak memory of the
  // stages that follow.
  solid.reset();

  // Obstacles cut the floor they stand on before erosion, so that agents keep clear of them too.
  for (const NavShape& obstacle : source.obstacles) {
    const float half = HalfHeight(obstacle);
    const std::vector<Vec3> outline = Outline(obstacle, obstacle.center.y);
    std::vector<float> verts;
    for (const Vec3& v : outline) verts.insert(verts.end(), {v.x, v.y, v.z});
    // The cut runs from two cells below the base up to the top, since a floor rounded to cell
    // heights may end up slightly under the base. An obstacle centred at y = 1 with half height 1
    // and cells 0.2 high cuts from -0.4 to 2. Floors above its top stay walkable.
    rcMarkConvexPolyArea(&ctx, verts.data(), static_cast<int>(outline.size()),
                         obstacle.center.y - half - 2.0f * cfg.ch, obstacle.center.y + half, RC_NULL_AREA,
                         *chf);
  }
  // Pulls the walkable edge in by the agent's radius, so queries can treat the agent as a point: 3
  // cells of 0.2 keep its centre 0.6 from walls and ledges.
  if (cfg.walkableRadius > 0 && !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) {
    log::Error("navmesh: " + source.name + ": could not erode the walkable area");
    return nullptr;
  }
  // Region building grows outward from the distance field, so that must exist first. Isolated
  // regions under the minimum area are dropped, and small ones are merged with neighbours where
  // possible.
  if (!rcBuildDistanceField(&ctx, *chf) ||
      !rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
    log::Error("navmesh: " + source.name + ": could not build regions");
    return nullptr;
  }
  std::unique_ptr<rcContourSet, ContourDeleter> contours(rcAllocContourSet());
  if (!contours || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours)) {
    log::Error("navmesh: " + source.name + ": could not trace contours");
    return nullptr;
  }
  std::unique_ptr<rcPolyMesh, PolyMeshDeleter> pmesh(rcAllocPolyMesh());
  if (!pmesh || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *pmesh)) {
    log::Error("navmesh: " + source.name + ": could not build polygons");
    return nullptr;
  }
  // Without height detail Detour triangulates the polygons itself. (Recast's detail builder must
  // not be asked for no detail: given a sample distance of 0 it crashes.)
  std::unique_ptr<rcPolyMeshDetail, DetailDeleter> dmesh;
  if (cfg.detailSampleDist > 0.0f) {
    dmesh.reset(rcAllocPolyMeshDetail());
    if (!dmesh ||
        !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh)) {
      log::Error("navmesh: " + source.name + ": could not build the height detail");
      return nullptr;
    }
  }
  // Tested before packing, so the log names the likely cause instead of a general packing failure.
  if (pmesh->npolys == 0) {
    log::Error("navmesh: " + source.name +
               ": nothing is walkable (shapes too small or too steep for the agents?)");
    return nullptr;
  }
  for (int i = 0; i < pmesh->npolys; ++i) {
    // Recast leaves the flags at zero, and the query filter would skip such polygons.
    if (pmesh->areas[i] == RC_WALKABLE_AREA) pmesh->flags[i] = kWalkFlag;
  }

  dtNavMeshCreateParams params{};
  params.verts = pmesh->verts;
  params.vertCount = pmesh->nverts;
  params.polys = pmesh->polys;
  params.polyAreas = pmesh->areas;
  params.polyFlags = pmesh->flags;
  params.polyCount = pmesh->npolys;
  params.nvp = pmesh->nvp;
  if (dmesh) {
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
  }
  // These three are in world units, unlike the cell counts in cfg.
  params.walkableHeight = s.agentHeight;
  params.walkableRadius = s.agentRadius;
  params.walkableClimb = s.agentMaxClimb;
  rcVcopy(params.bmin, pmesh->bmin);
  rcVcopy(params.bmax, pmesh->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;
  unsigned char* data = nullptr;
  int dataSize = 0;
  if (!dtCreateNavMeshData(&params, &data, &dataSize)) {
    log::Error("navmesh: " + source.name + ": Detour could not pack the mesh (too many vertices?)");
    return nullptr;
  }

  std::unique_ptr<NavMesh> mesh(new NavMesh());
  mesh->mesh_ = dtAllocNavMesh();
  // DT_TILE_FREE_DATA hands the buffer to the mesh once init succeeds, and it is freed with the
  // tile. After a failure the buffer is still ours, hence the dtFree below.
  if (!mesh->mesh_ || dtStatusFailed(mesh->mesh_->init(data, dataSize, DT_TILE_FREE_DATA))) {
    dtFree(data);
    log::Error("navmesh: " + source.name + ": Detour could not load the mesh");
    return nullptr;
  }
  mesh->query_ = dtAllocNavMeshQuery();
  // On failure the unique_ptr's destructor releases the Detour mesh together with its data.
  if (!mesh->query_ || dtStatusFailed(mesh->query_->init(mesh->mesh_, kQueryNodes))) {
    log::Error("navmesh: " + source.name + ": Detour could not make a query");
    return nullptr;
  }
  mesh->settings_ = s;
  // NearestPointAnywhere sizes its last search from these bounds.
  mesh->boundsMin_ = Vec3(pmesh->bmin[0], pmesh->bmin[1], pmesh->bmin[2]);
  mesh->boundsMax_ = Vec3(pmesh->bmax[0], pmesh->bmax[1], pmesh->bmax[2]);
  mesh->polygonCount_ = pmesh->npolys;
  mesh->BuildDebugLines();
  mesh->buildMilliseconds_ =
      std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - started).count();
  return mesh;
}

// Stores two points per line, so each triangle adds six; an edge shared by two triangles is stored
// twice. It reads mesh_, so it can run only after init has succeeded.
void NavMesh::BuildDebugLines() {
  debugLines_.clear();
  const dtNavMesh& nav = *mesh_;
  for (int t = 0; t < nav.getMaxTiles(); ++t) {
    const dtMeshTile* tile = nav.getTile(t);
    // Tile slots that hold nothing have no header.
    if (!tile || !tile->header) continue;
    for (int i = 0; i < tile->header->polyCount; ++i) {
      const dtPoly& poly = tile->polys[i];
      if (poly.getType() == DT_POLYTYPE_OFFMESH_CONNECTION) continue;
      const dtPolyDetail& detail = tile->detailMeshes[i];
      for (int j = 0; j < detail.triCount; ++j) {
        // Each detail triangle takes four bytes: three vertex indices and one of edge flags.
        const unsigned char* tri = &tile->detailTris[(detail.triBase + static_cast<unsigned>(j)) * 4];
        Vec3 v[3];
        for (int k = 0; k < 3; ++k) {
          // Indices below vertCount are the polygon's own corners, and higher ones are extra
          // detail vertices. With 5 corners and a vertBase of 10, index 6 means detail vertex 10 +
          // 6 - 5 = 11.
          const float* p = tri[k] < poly.vertCount
                               ? &tile->verts[poly.verts[tri[k]] * 3]
                               : &tile->detailVerts[(detail.vertBase + tri[k] - poly.vertCount) * 3];
          // Raised slightly so that the lines do not sink into the floor they trace.
          v[k] = Vec3(p[0], p[1] + 0.02f, p[2]);
        }
        debugLines_.insert(debugLines_.end(), {v[0], v[1], v[1], v[2], v[2], v[0]});
      }
    }
  }
}

static_assert(sizeof(dtPolyRef) == sizeof(unsigned int), "polygon references are handed out as unsigned int");

std::optional<Vec3> NavMesh::NearestPoint(const Vec3& point, const Vec3& searchExtents,
                                          unsigned int* polygon) const {
  if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z)) return std::nullopt;
  dtPolyRef ref = 0;
  float nearest[3];
  const Point3 center(point);
  const Point3 ext(searchExtents);
  // Detour reports success with a zero reference when the box holds no polygon, so both checks are
  // needed. The caller's polygon is written only when a point is found.
  if (dtStatusFailed(query_->findNearestPoly(center.xyz, ext.xyz, filter_.get(), &ref, nearest)) ||
      ref == 0) {
    return std::nullopt;
  }
  if (polygon) *polygon = ref;
  return Vec3(nearest[0], nearest[1], nearest[2]);
}

std::optional<Vec3> NavMesh::NearestPointAnywhere(const Vec3& point, unsigned int* polygon, unsigned int hint) const {
  if (hint != 0 && std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(point.z)) {
    // Over a polygon and within climbing height of it, no other polygon is nearer (Detour's own
    // measure of nearness counts that as no distance at all).
    const Point3 at(point);
    float closest[3];
    bool over = false;
    if (dtStatusSucceed(query_->closestPointOnPoly(hint, at.xyz, closest, &over))) {
      const Vec3 onHint(closest[0], closest[1], closest[2]);
      if (over && std::abs(onHint.y - point.y) <= settings_.agentMaxClimb) {
        if (polygon) *polygon = hint;
        return onHint;
      }
      // Off the hint polygon: only a polygon reaching into a box as wide as the hint is far can be
      // nearer, and the search of that box answers. The hint is often far behind a goal that
      // jumped, so the small box is searched first: a point found no farther away than its
      // half-width is the nearest anywhere, as below (the box is tall enough for a polygon under the
      // point, whose distance Detour counts less the climbing height).
      const float reach = glm::length(onHint - point) + 0.01f;
      if (reach > kDefaultSearchExtents.x &&
          settings_.agentMaxClimb + kDefaultSearchExtents.x <= kDefaultSearchExtents.y) {
        unsigned int found = 0;
        if (auto near = NearestPoint(point, kDefaultSearchExtents, &found);
            near && glm::length(*near - point) <= kDefaultSearchExtents.x) {
          if (polygon) *polygon = found;
          return near;
        }
      }
      if (auto near = NearestPoint(point, Vec3(reach, std::max(reach, kDefaultSearchExtents.y), reach), polygon))
        return near;
    }
  }
  if (auto near = NearestPoint(point, kDefaultSearchExtents, polygon)) return near;
  const Vec3 reach = glm::max(glm::abs(point - boundsMin_), glm::abs(point - boundsMax_)) + Vec3(1.0f);
  // A wider box before the whole mesh. A point found no farther away than the box's half-width is
  // the nearest anywhere: every polygon outside the box is farther than that.
  constexpr float kWider = 8.0f;
  if (kWider < std::max(reach.x, reach.z)) {
    unsigned int found = 0;
    if (auto near = NearestPoint(point, Vec3(kWider, reach.y, kWider), &found); near && glm::length(*near - point) <= kWider) {
      if (polygon) *polygon = found;
      return near;
    }
  }
  return NearestPoint(point, reach, polygon);
}

bool NavMesh::Contains(const Vec3& point, float tolerance) const {
  // Height matters only for the search, which looks 2 units up and down; the comparison below is
  // horizontal. The extra 0.01 gives the box some width when the tolerance is 0.
  auto near = NearestPoint(point, Vec3(tolerance + 0.01f, 2.0f, tolerance + 0.01f));
  if (!near) return false;
  const Vec2 d(near->x - point.x, near->z - point.z);
  return glm::length(d) <= tolerance;
}

// Snaps both ends to the mesh, finds the chain of polygons between them and then pulls a straight
// path through it. The corners are cleared first and filled only at the end, so a failed call
// leaves them empty.
NavPathStatus NavMesh::FindPath(const Vec3& from, const Vec3& to, std::vector<Vec3>& corners) const {
  corners.clear();
  dtPolyRef startRef = 0;
  dtPolyRef endRef = 0;
  float start[3];
  float end[3];
  const Point3 ext(kDefaultSearchExtents);
  const Point3 fromPoint(from);
  const Point3 toPoint(to);
  if (dtStatusFailed(query_->findNearestPoly(fromPoint.xyz, ext.xyz, filter_.get(), &startRef, start)) ||
      !startRef) {
    return NavPathStatus::kFailed;
  }
  if (dtStatusFailed(query_->findNearestPoly(toPoint.xyz, ext.xyz, filter_.get(), &endRef, end)) || !endRef) {
    return NavPathStatus::kFailed;
  }
  dtPolyRef polys[kMaxPathPolys];
  int polyCount = 0;
  const dtStatus status =
      query_->findPath(startRef, endRef, start, end, filter_.get(), polys, &polyCount, kMaxPathPolys);
  if (dtStatusFailed(status) || polyCount == 0) return NavPathStatus::kFailed;
  // Comparing the last polygon with the goal's also catches a route cut short by the buffer.
  const bool partial = dtStatusDetail(status, DT_PARTIAL_RESULT) || polys[polyCount - 1] != endRef;
  // Moves the end onto the last polygon reached, so the corners stop where the route does.
  if (partial) query_->closestPointOnPoly(polys[polyCount - 1], end, end, nullptr);
  float straight[kMaxPathPolys * 3];
  int straightCount = 0;
  if (dtStatusFailed(query_->findStraightPath(start, end, polys, polyCount, straight, nullptr, nullptr,
                                              &straightCount, kMaxPathPolys))) {
    return NavPathStatus::kFailed;
  }
  for (int i = 0; i < straightCount; ++i)
    corners.emplace_back(straight[i * 3], straight[i * 3 + 1], straight[i * 3 + 2]);
  return partial ? NavPathStatus::kPartial : NavPathStatus::kComplete;
}

}  // namespace engine
