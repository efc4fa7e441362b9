#pragma once
// FloorGrid: items filed by where they stand on the floor (x and z) in square cells, so that a
// question about the items near a point looks at the cells around it instead of at every item. It
// holds item numbers (the caller's list indices) and never measures anything itself: callers
// measure the live items it names, so an answer is exact while no filed item has moved since it
// was filed. Items that might move meanwhile are added unfiled: every query visits them.
//
//   grid.Begin(3.0f);
//   for (uint32_t i = 0; i < n; ++i) holdsStill(i) ? grid.Add(i, x[i], z[i]) : grid.AddUnfiled(i);
//   grid.Finish();
//   grid.ForEachInSquare(x, z, 4.0f, [&](uint32_t i) { /* i filed within 4 of (x, z) on both axes */ });
//   grid.ForEachOutward(x, z, [&](uint32_t i) { /* nearest cells first */ },
//                       [&](float reach) { return reach < bestSoFar; });
//
// Rules:
//   - Add takes coordinates within kMaxCoordinate of the origin only (AddUnfiled the rest).
//   - The cells cover the filed items' bounding box, about one item to a cell where they crowd; a
//     box far larger than the items need gets larger cells, so the cell count stays within a few
//     per item.
//   - Building and querying allocate nothing once the grid has held as many items and cells before.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

class FloorGrid {
 public:
  // The farthest from the origin, on either axis, that Add files (metres).
  static constexpr float kMaxCoordinate = 1.0e6f;

  // Empties the grid for a new filing with cells at most `cellSize` wide (metres, > 0): narrower
  // where the items crowd closer than that, wider where a few spread far.
  void Begin(float cellSize);
  void Add(uint32_t item, float x, float z);
  void AddUnfiled(uint32_t item);
  // Sorts the filed items into their cells; queries are answered from then until the next Begin.
  void Finish();

  // Calls visit(item) once for every unfiled item and every item filed at a point (fx, fz) with
  // |fx - x| <= halfSide and |fz - z| <= halfSide (and possibly for some farther ones), in
  // ascending item order.
  template <class Visit>
  void ForEachInSquare(float x, float z, float halfSide, Visit&& visit) const;

  // Calls visit(item) for the unfiled items, then for the filed ones cell ring by cell ring
  // outward from (x, z). After each ring it calls more(reach), where no filed item still unvisited
  // stands nearer than `reach` to (x, z) on the floor (up to float rounding); false ends the walk,
  // as does the last ring.
  template <class Visit, class More>
  void ForEachOutward(float x, float z, Visit&& visit, More&& more) const;

 private:
  struct Filed {
    uint32_t item;
    float x, z;
  };
  // The column (or row) of coordinate `v` along an axis starting at `origin` with `count` cells,
  // clamped to the grid.
  int32_t CellOf(float v, float origin, int32_t count) const;
  void VisitCell(int32_t column, int32_t row, std::vector<uint32_t>& into) const;

  float cellSize_ = 1.0f;
  float minX_ = 0.0f, minZ_ = 0.0f;
  int32_t columns_ = 0, rows_ = 0;
  std::vector<Filed> filed_;
  std::vector<uint32_t> unfiled_;
  std::vector<uint32_t> cellStart_;  // cell c holds items_[cellStart_[c] .. cellStart_[c + 1])
  std::vector<uint32_t> items_;
  mutable std::vector<uint32_t> found_;  // ForEachInSquare's collection, kept for its storage
};

template <class Visit>
void FloorGrid::ForEachInSquare(float x, float z, float halfSide, Visit&& visit) const {
  found_.assign(unfiled_.begin(), unfiled_.end());
  if (columns_ > 0 && x + halfSide >= minX_ && z + halfSide >= minZ_) {
    const int32_t c0 = CellOf(x - halfSide, minX_, columns_), c1 = CellOf(x + halfSide, minX_, columns_);
    const int32_t r0 = CellOf(z - halfSide, minZ_, rows_), r1 = CellOf(z + halfSide, minZ_, rows_);
    for (int32_t r = r0; r <= r1; ++r) {
      for (int32_t c = c0; c <= c1; ++c) VisitCell(c, r, found_);
    }
  }
  std::sort(found_.begin(), found_.end());
  for (const uint32_t item : found_) visit(item);
}

template <class Visit, class More>
void FloorGrid::ForEachOutward(float x, float z, Visit&& visit, More&& more) const {
  for (const uint32_t item : unfiled_) visit(item);
  if (columns_ == 0) return;
  // The point's own cell, unclamped but kept near the grid: a far point simply starts outside it.
  const auto start = [this](float v, float origin, int32_t count) {
    const float cell = std::floor((v - origin) / cellSize_);
    return static_cast<int32_t>(std::clamp(cell, -1.0f, static_cast<float>(count)));
  };
  const int32_t cx = start(x, minX_, columns_), cz = start(z, minZ_, rows_);
  for (int32_t k = 0;; ++k) {
    const int32_t c0 = cx - k, c1 = cx + k, r0 = cz - k, r1 = cz + k;
    const auto cell = [&](int32_t c, int32_t r) {
      if (c < 0 || c >= columns_) return;
      const size_t at = static_cast<size_t>(r) * static_cast<size_t>(columns_) + static_cast<size_t>(c);
      for (uint32_t i = cellStart_[at]; i < cellStart_[at + 1]; ++i) visit(items_[i]);
    };
    for (int32_t r = std::max(r0, 0); r <= std::min(r1, rows_ - 1); ++r) {
      if (r == r0 || r == r1) {
        for (int32_t c = std::max(c0, 0); c <= std::min(c1, columns_ - 1); ++c) cell(c, r);
      } else {
        cell(c0, r);
        if (c1 != c0) cell(c1, r);
      }
    }
    if (c0 <= 0 && c1 >= columns_ - 1 && r0 <= 0 && r1 >= rows_ - 1) return;
    // Everything unvisited lies in the cells beyond the block walked so far, on a side where the
    // grid has cells left.
    constexpr float kNone = std::numeric_limits<float>::infinity();
    const float west = c0 > 0 ? x - (minX_ + static_cast<float>(c0) * cellSize_) : kNone;
    const float east = c1 < columns_ - 1 ? minX_ + static_cast<float>(c1 + 1) * cellSize_ - x : kNone;
    const float south = r0 > 0 ? z - (minZ_ + static_cast<float>(r0) * cellSize_) : kNone;
    const float north = r1 < rows_ - 1 ? minZ_ + static_cast<float>(r1 + 1) * cellSize_ - z : kNone;
    const float reach = std::min(std::min(west, east), std::min(south, north));
    if (!more(reach)) return;
  }
}
