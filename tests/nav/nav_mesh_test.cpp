// The navigation mesh: built from walkable shapes and obstacles, and its queries.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "tests/nav/nav_fixture.h"

using engine::NavMesh;
using engine::NavMeshSource;
using engine::NavPathStatus;
using engine::NavShape;
using engine::Vec3;
using ::testing::HasSubstr;

namespace test {
namespace {

// The fixture arena with its wall, plus a round island of radius 3 beyond the floor's edge.
NavMeshSource ArenaWithIsland() {
  NavMeshSource source;
  source.name = "island arena";
  // Half the box's height of 1 lies on each side of y = -0.5, so the floor's top is at y = 0, the
  // height of the points queried below.
  source.walkable.push_back(NavShape::Box(Vec3(0, -0.5f, 0), Vec3(20, 1, 20)));
  // The disc spans x from 12 to 18 and the floor ends at x = 10, so a gap of 2 units keeps the
  // island unconnected.
  source.walkable.push_back(NavShape::Disc(Vec3(15, 0, 0), 3.0f));
  // Same wall as the fixture's: x from -0.5 to 0.5, z from -5 to 5, standing on the floor from y =
  // 0 to 2.
  source.obstacles.push_back(NavShape::Box(Vec3(0, 1, 0), Vec3(1, 2, 10)));
  source.obstacles.push_back(NavShape::Disc(Vec3(-5, 1, -6), 1.0f, 2.0f));
  return source;
}

// With height detail and without it (a flat floor needs none).
TEST(NavMeshBuild, CoversTheFloorLessObstaclesAndEdgesByTheAgentRadius) {
  for (float detail : {6.0f, 0.0f}) {
    SCOPED_TRACE("detail sample distance " + std::to_string(detail));
    NavMeshSource source = ArenaWithIsland();
    source.settings.detailSampleDistance = detail;
    auto mesh = NavMesh::Build(source);
    ASSERT_TRUE(mesh);
    EXPECT_GT(mesh->PolygonCount(), 4);
    struct Case {
      Vec3 point;
      bool walkable;
      const char* what;
    };
    // The points sit on both sides of each limit, which lies one agent radius (0.4) in from the
    // shape. The wall's face at 0.5 gives 0.9, between 0.7 and 1.2; the floor's edge at 10 gives
    // 9.6, between 9.3 and 9.8; the post of radius 1 gives 1.4, and z = -4.4 is 1.6 from its
    // middle. Changing the radius or a shape means choosing these points again.
    const Case cases[] = {
        {Vec3(3, 0, 3), true, "open floor"},
        {Vec3(0, 0, 0), false, "inside the wall"},
        {Vec3(0.7f, 0, 0), false, "closer to the wall than the agent radius"},
        {Vec3(1.2f, 0, 0), true, "clear of the wall"},
        {Vec3(0, 0, 6), true, "past the end of the wall"},
        {Vec3(-5, 0, -6), false, "inside the round post"},
        {Vec3(-5, 0, -4.4f), true, "beside the round post"},
        {Vec3(9.8f, 0, 0), false, "at the floor's edge"},
        {Vec3(9.3f, 0, 0), true, "near the floor's edge"},
        {Vec3(11, 0, 0), false, "the gap between floor and island"},
        {Vec3(15, 0, 1), true, "the island"},
        {Vec3(3, 5, 3), false, "high above the floor"},
    };
    for (const Case& c : cases) {
      EXPECT_EQ(mesh->Contains(c.point), c.walkable) << c.what;
    }
  }
}

TEST(NavMeshBuild, PathsGoAroundObstaclesAndUnreachableGoalsArePartial) {
  auto mesh = NavMesh::Build(ArenaWithIsland());
  ASSERT_TRUE(mesh);
  std::vector<Vec3> corners;
  // The straight line between these points runs through the wall, so a complete path needs at
  // least one turn between its two ends, hence three corners or more.
  ASSERT_EQ(mesh->FindPath(Vec3(-3, 0, 0), Vec3(3, 0, 0), corners), NavPathStatus::kComplete);
  ASSERT_GE(corners.size(), 3u);
  EXPECT_NEAR(corners.front().x, -3.0f, 0.05f);
  EXPECT_NEAR(corners.back().x, 3.0f, 0.05f);
  float length = 0.0f;
  for (size_t i = 1; i < corners.size(); ++i) {
    length += glm::distance(corners[i - 1], corners[i]);
    // Where a leg crosses x = 0, it does so beyond the wall's end.
    const Vec3 a = corners[i - 1], b = corners[i];
    // Ends on different sides of x = 0 also have different x, so the division below never has a
    // zero divisor. A leg from (-1, 5.2) to (1, 5.6) in x and z gives z = 5.2 + 0.4 × 1 / 2 = 5.4,
    // which passes: the bound is the wall's end at 5 plus the radius of 0.4, less 0.1 of
    // tolerance.
    if ((a.x < 0) != (b.x < 0)) {
      const float z = a.z + (b.z - a.z) * (0 - a.x) / (b.x - a.x);
      EXPECT_GT(std::abs(z), 5.3f);
    }
  }
  // The shortest way touching the wall's end is two legs of √34 ≈ 5.83, so the bound is about
  // 11.56.
  EXPECT_GT(length, 2.0f * std::sqrt(9.0f + 25.0f) - 0.1f);  // at least around the wall's end

  // The vector still holds the previous path here and below. Each call has to replace its
  // contents, and a failed one has to leave it empty.
  EXPECT_EQ(mesh->FindPath(Vec3(-3, 0, 0), Vec3(15, 0, 0), corners), NavPathStatus::kPartial);
  EXPECT_LT(corners.back().x, 10.0f);  // it ends on the floor, as near the island as it gets
  EXPECT_EQ(mesh->FindPath(Vec3(-3, 0, 0), Vec3(50, 0, 50), corners), NavPathStatus::kFailed);
  EXPECT_TRUE(corners.empty());

  // A goal far off the mesh still has a nearest point.
  auto nearest = mesh->NearestPointAnywhere(Vec3(40, 0, 0));
  ASSERT_TRUE(nearest);
  EXPECT_NEAR(nearest->x, 17.6f, 0.3f);  // the island's far edge, less the agent radius
  // Unlike NearestPointAnywhere, this query has a limited reach: the island's walkable edge is
  // over 22 units away, so it finds nothing.
  EXPECT_FALSE(mesh->NearestPoint(Vec3(40, 0, 0)));
}

// A polygon hint only saves the search: with any hint, on the mesh or off it, near or far, the
// nearest point is the one a search of the whole mesh finds.
TEST(NavMeshBuild, AHintGivesTheSameNearestPointAsASearch) {
  auto mesh = NavMesh::Build(ArenaWithIsland());
  ASSERT_TRUE(mesh);
  const Vec3 points[] = {Vec3(3, 0, 3),   Vec3(0, 0, 0),    Vec3(9.8f, 0, 0), Vec3(11, 0, 0),
                         Vec3(15, 0, 1),  Vec3(40, 0, 0),   Vec3(-5, 0, -6),  Vec3(3, 5, 3),
                         Vec3(-30, 0, 25), Vec3(12.5f, 0, 2)};
  // These two hints come from no query. The loop below adds the polygon found for each point, so
  // every point is also tried with hints that belong to the others.
  std::vector<unsigned int> hints{0, 12345u};
  for (const Vec3& p : points) {
    unsigned int polygon = 0;
    if (mesh->NearestPointAnywhere(p, &polygon)) hints.push_back(polygon);
  }
  for (const Vec3& p : points) {
    unsigned int searched = 0;
    auto expected = mesh->NearestPointAnywhere(p, &searched);
    ASSERT_TRUE(expected);
    for (unsigned int hint : hints) {
      auto hinted = mesh->NearestPointAnywhere(p, nullptr, hint);
      ASSERT_TRUE(hinted);
      // Distances are compared, not positions, because a nearest point can be a tie: from the
      // wall's middle, both long sides are equally far away.
      EXPECT_NEAR(glm::length(*hinted - p), glm::length(*expected - p), 1e-3f)
          << "point (" << p.x << ", " << p.y << ", " << p.z << "), hint " << hint;
    }
  }
}

// Points just off the mesh, with a hint far behind them (as a chased goal that jumped leaves): the
// answer is the nearest point of the whole mesh, not merely the nearest a small search box meets.
TEST(NavMeshBuild, AFarHintStillGivesTheNearestPointOfTheWholeMesh) {
  auto mesh = NavMesh::Build(ArenaWithIsland());
  ASSERT_TRUE(mesh);
  unsigned int farPolygon = 0;
  ASSERT_TRUE(mesh->NearestPointAnywhere(Vec3(-8, 0, -8), &farPolygon));
  const Vec3 wholeMesh(100.0f);
  const Vec3 points[] = {Vec3(-12.3f, 0, -12.3f), Vec3(-11.5f, 0, -10.0f), Vec3(-12.3f, 0, -9.5f),
                         Vec3(11.5f, 0, 4.0f),    Vec3(9.0f, 0, 12.0f),    Vec3(3, 0, 3)};
  for (const Vec3& p : points) {
    auto expected = mesh->NearestPoint(p, wholeMesh);
    auto hinted = mesh->NearestPointAnywhere(p, nullptr, farPolygon);
    ASSERT_TRUE(expected && hinted);
    EXPECT_NEAR(glm::length(*hinted - p), glm::length(*expected - p), 1e-3f)
        << "point (" << p.x << ", " << p.y << ", " << p.z << ")";
  }
}

TEST(NavMeshBuild, ReadsItsShapesFromData) {
  const auto source = NavMeshSource::FromJsonText(R"({
      "walkable": [{"box": {"center": [0, -0.5, 0], "size": [20, 1, 20]}},
                   {"mesh": {"vertices": [[12, 0, -2], [16, 0, -2], [16, 0, 2], [12, 0, 2]],
                             "triangles": [[0, 1, 2], [0, 2, 3]]}}],
      "obstacles": [{"box": {"center": [0, 1, 0], "size": [1, 2, 10], "yaw": 90}}],
      "settings": {"agentRadius": 0.5, "cellSize": 0.15}
    })",
                                                  "arena.json");
  EXPECT_EQ(source.name, "arena.json");
  EXPECT_EQ(source.settings.agentRadius, 0.5f);
  auto mesh = NavMesh::Build(source);
  ASSERT_TRUE(mesh);
  // With the yaw of 90 the wall covers x from -5 to 5 and z from -0.5 to 0.5. Unturned, it would
  // leave this point free and cover the next one, so the pair shows that the yaw was applied.
  EXPECT_FALSE(mesh->Contains(Vec3(3, 0, 0)));  // the wall turned to lie along x
  EXPECT_TRUE(mesh->Contains(Vec3(0, 0, 3)));
  EXPECT_TRUE(mesh->Contains(Vec3(14, 0, 0)));  // the mesh quad, whichever way it winds
}

TEST(NavMeshBuild, FaultsNameTheFileAndTheEntry) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {R"({"obstacles": []})", "arena.json: navmesh.walkable: no walkable shapes"},
      {R"({"walkable": [{"disc": {"center": [0, 0, 0], "radius": -1}}]})",
       "walkable[0]: radius must be above 0"},
      {R"({"walkable": [{"box": {"size": [1, 1]}}]})", "walkable[0].box.size: expected [x, y, z]"},
      {R"({"walkable": [{"cone": {}}]})", "walkable[0]: unknown shape \"cone\""},
      {R"({"walkable": [{"mesh": {"vertices": [[0, 0, 0]], "triangles": [[0, 1, 2]]}}]})",
       "walkable[0].triangles[0]: vertex index 1 is outside the 1 vertices"},
      {R"({"walkable": [{"box": {"size": [5, 1, 5]}}], "obstacles": [{"box": {"size": [1, 0, 1]}}]})",
       "obstacles[0]: an obstacle box needs a height above 0"},
      {R"({"walkable": [{"box": {"size": [5, 1, 5]}}], "settings": {"cellSize": 0}})",
       "settings.cellSize: must be from"},
      {R"({"walkable": [{"box": {"size": [5, 1, 5], "colour": 1}}]})",
       "walkable[0].box: unknown member \"colour\""},
      {R"({"walkable": [{"box": {"size": [900, 1, 5]}}]})", "settings.cellSize: the walkable shapes span"},
  };
  // Reading and building share one try block, so a fault may surface in either step. Reaching
  // ADD_FAILURE means that neither threw.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      const auto source = NavMeshSource::FromJsonText(c.text, "arena.json");
      NavMesh::Build(source);
      ADD_FAILURE() << "no error";
    } catch (const engine::AuthoringError& e) {
      EXPECT_THAT(e.what(), HasSubstr(c.message));
    }
  }
}

TEST(NavMeshBuild, ShapesTooSmallForTheAgentsGiveNoMeshAndSayWhy) {
  NavMeshSource source;
  source.walkable.push_back(NavShape::Disc(Vec3(0), 0.3f));  // narrower than an agent
  std::vector<std::string> lines;
  // The lambda captures nothing, so the vector reaches it through the user pointer. Each text is
  // copied into a string of its own, since a string_view doesn't keep its characters alive.
  engine::log::SetListener(
      [](engine::LogLevel, std::string_view text, void* user) {
        static_cast<std::vector<std::string>*>(user)->emplace_back(text);
      },
      &lines);
  // Shapes that are valid but leave no room give a null mesh and a log line, not an
  // AuthoringError. EXPECT rather than ASSERT matters here: the test must go on to remove the
  // listener even when this check fails.
  EXPECT_EQ(NavMesh::Build(source), nullptr);
  // The listener points at a local vector, so it has to go before the test returns, or later log
  // lines would be written to a destroyed object.
  engine::log::SetListener(nullptr, nullptr);
  EXPECT_THAT(lines, ::testing::Contains(HasSubstr("nothing is walkable")));
}

}  // namespace
}  // namespace test
