// FloorGrid against plain measuring: every item a query must name is named, once, in the promised
// order, however the items lie (crowded, spread wide, one far off, unfiled ones among them).

#include "match/floor_grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <set>
#include <vector>

namespace {

struct Point {
  float x, z;
};

// A filing: the points in order, every `unfiledEvery`-th one added unfiled (0: none).
struct Filing {
  const char* name;
  std::vector<Point> points;
  int unfiledEvery;
};

std::vector<Point> Scatter(std::mt19937& rng, int count, float half) {
  std::uniform_real_distribution<float> along(-half, half);
  std::vector<Point> points;
  for (int i = 0; i < count; ++i) points.push_back({along(rng), along(rng)});
  return points;
}

std::vector<Filing> Filings() {
  std::mt19937 rng(5);
  std::vector<Filing> filings = {
      {"arena crowd", Scatter(rng, 200, 15.0f), 0},
      {"crowd with unfiled ones", Scatter(rng, 120, 15.0f), 7},
      {"a few spread wide", Scatter(rng, 6, 400.0f), 0},
      {"all on one spot", std::vector<Point>(30, Point{2.5f, -1.0f}), 0},
      {"one item", {{0.0f, 0.0f}}, 0},
  };
  std::vector<Point> farOff = Scatter(rng, 50, 10.0f);
  farOff.push_back({90000.0f, -70000.0f});  // the box grows huge: the cells must grow with it
  filings.push_back({"one far off", farOff, 0});
  return filings;
}

void File(FloorGrid& grid, const Filing& filing) {
  grid.Begin(4.0f);
  for (size_t i = 0; i < filing.points.size(); ++i) {
    const auto item = static_cast<uint32_t>(i);
    if (filing.unfiledEvery > 0 && i % static_cast<size_t>(filing.unfiledEvery) == 0) {
      grid.AddUnfiled(item);
    } else {
      grid.Add(item, filing.points[i].x, filing.points[i].z);
    }
  }
  grid.Finish();
}

bool Unfiled(const Filing& filing, uint32_t item) {
  return filing.unfiledEvery > 0 && item % static_cast<uint32_t>(filing.unfiledEvery) == 0;
}

// Query points: on items, between them, on cell edges and well outside the filed box.
std::vector<Point> Queries(const Filing& filing) {
  std::vector<Point> queries(filing.points.begin(),
                             filing.points.begin() + std::min<size_t>(filing.points.size(), 20));
  for (const Point p : {Point{0.0f, 0.0f}, Point{4.0f, 8.0f}, Point{-16.0f, 3.0f}, Point{300.0f, -250.0f},
                        Point{-5000.0f, 5000.0f}, Point{2.5f, -1.0f}})
    queries.push_back(p);
  return queries;
}

TEST(FloorGrid, ASquareNamesEveryItemInItOnceInAscendingOrder) {
  FloorGrid grid;
  for (const Filing& filing : Filings()) {
    File(grid, filing);
    for (const Point q : Queries(filing)) {
      for (const float half : {0.0f, 1.0f, 4.0f, 30.0f}) {
        std::vector<uint32_t> named;
        grid.ForEachInSquare(q.x, q.z, half, [&](uint32_t item) { named.push_back(item); });
        EXPECT_TRUE(std::is_sorted(named.begin(), named.end())) << filing.name;
        EXPECT_EQ(std::set<uint32_t>(named.begin(), named.end()).size(), named.size()) << filing.name;
        const std::set<uint32_t> got(named.begin(), named.end());
        for (uint32_t i = 0; i < filing.points.size(); ++i) {
          const Point p = filing.points[i];
          const bool inside = std::fabs(p.x - q.x) <= half && std::fabs(p.z - q.z) <= half;
          if (inside || Unfiled(filing, i))
            EXPECT_TRUE(got.count(i))
                << filing.name << ": item " << i << " near (" << q.x << ", " << q.z << ")";
        }
      }
    }
  }
}

// The walk outward with the stop a nearest search uses: it stops early, yet what it found nearest is
// the nearest of all, and no item comes twice.
TEST(FloorGrid, TheWalkOutwardReachesTheNearestItemBeforeItStops) {
  FloorGrid grid;
  for (const Filing& filing : Filings()) {
    File(grid, filing);
    for (const Point q : Queries(filing)) {
      float nearest = std::numeric_limits<float>::max();
      for (uint32_t i = 0; i < filing.points.size(); ++i)
        nearest = std::min(nearest, std::hypot(filing.points[i].x - q.x, filing.points[i].z - q.z));
      float found = std::numeric_limits<float>::max();
      std::vector<int> seen(filing.points.size(), 0);
      grid.ForEachOutward(
          q.x, q.z,
          [&](uint32_t i) {
            ++seen[i];
            found = std::min(found, std::hypot(filing.points[i].x - q.x, filing.points[i].z - q.z));
          },
          [&](float reach) { return reach <= found; });
      EXPECT_EQ(found, nearest) << filing.name << " from (" << q.x << ", " << q.z << ")";
      for (uint32_t i = 0; i < seen.size(); ++i) {
        EXPECT_LE(seen[i], 1) << filing.name;
        if (Unfiled(filing, i)) EXPECT_EQ(seen[i], 1) << filing.name;
      }
    }
  }
}

TEST(FloorGrid, AnEmptyGridNamesOnlyItsUnfiledItems) {
  FloorGrid grid;
  grid.Begin(4.0f);
  grid.Finish();
  int named = 0;
  grid.ForEachInSquare(0.0f, 0.0f, 100.0f, [&](uint32_t) { ++named; });
  grid.ForEachOutward(
      0.0f, 0.0f, [&](uint32_t) { ++named; }, [](float) { return true; });
  EXPECT_EQ(named, 0);
  grid.Begin(4.0f);
  grid.AddUnfiled(3);
  grid.Finish();
  std::vector<uint32_t> items;
  grid.ForEachOutward(
      0.0f, 0.0f, [&](uint32_t i) { items.push_back(i); }, [](float) { return true; });
  EXPECT_EQ(items, std::vector<uint32_t>{3});
}

}  // namespace
