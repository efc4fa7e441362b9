#include "match/floor_grid.h"

#include <limits>

namespace {

// More cells than this per filed item (plus a few) buy nothing but empty cells to walk.
constexpr float kCellsPerItem = 4.0f;
constexpr float kSpareCells = 16.0f;
// Cells narrower than this gain nothing over the items' own size (metres).
constexpr float kSmallestCell = 1.0f;

}  // namespace

void FloorGrid::Begin(float cellSize) {
  cellSize_ = cellSize;
  columns_ = rows_ = 0;
  filed_.clear();
  unfiled_.clear();
}

void FloorGrid::Add(uint32_t item, float x, float z) { filed_.push_back({item, x, z}); }

void FloorGrid::AddUnfiled(uint32_t item) { unfiled_.push_back(item); }

int32_t FloorGrid::CellOf(float v, float origin, int32_t count) const {
  const float cell = std::floor((v - origin) / cellSize_);
  return static_cast<int32_t>(std::clamp(cell, 0.0f, static_cast<float>(count - 1)));
}

void FloorGrid::VisitCell(int32_t column, int32_t row, std::vector<uint32_t>& into) const {
  const size_t at = static_cast<size_t>(row) * static_cast<size_t>(columns_) + static_cast<size_t>(column);
  into.insert(into.end(), items_.begin() + cellStart_[at], items_.begin() + cellStart_[at + 1]);
}

void FloorGrid::Finish() {
  items_.clear();
  if (filed_.empty()) return;
  float maxX = std::numeric_limits<float>::lowest(), maxZ = maxX;
  minX_ = minZ_ = std::numeric_limits<float>::max();
  for (const Filed& f : filed_) {
    minX_ = std::min(minX_, f.x);
    minZ_ = std::min(minZ_, f.z);
    maxX = std::max(maxX, f.x);
    maxZ = std::max(maxZ, f.z);
  }
  // Cells of the asked size unless the items stand so close that a cell would hold several (a
  // search then measures a crowd), or the box would need too many cells.
  const float width = maxX - minX_, depth = maxZ - minZ_;
  const float spacing = std::sqrt(width * depth / static_cast<float>(filed_.size()));
  cellSize_ = std::min(cellSize_, std::max(spacing, kSmallestCell));
  const float budget = kCellsPerItem * static_cast<float>(filed_.size()) + kSpareCells;
  const float wanted = (width / cellSize_ + 1.0f) * (depth / cellSize_ + 1.0f);
  if (wanted > budget) cellSize_ = std::max(width, depth) / std::sqrt(budget) * 1.5f;
  columns_ = static_cast<int32_t>(std::floor(width / cellSize_)) + 1;
  rows_ = static_cast<int32_t>(std::floor(depth / cellSize_)) + 1;

  // A counting sort: each cell's count, their running sums (each cell's end), then every item into
  // place from its cell's end backward, which leaves each cell's start behind and the filing order.
  const size_t cells = static_cast<size_t>(columns_) * static_cast<size_t>(rows_);
  cellStart_.assign(cells + 1, 0);
  const auto cellIndex = [this](const Filed& f) {
    return static_cast<size_t>(CellOf(f.z, minZ_, rows_)) * static_cast<size_t>(columns_) +
           static_cast<size_t>(CellOf(f.x, minX_, columns_));
  };
  for (const Filed& f : filed_) ++cellStart_[cellIndex(f)];
  for (size_t c = 1; c < cells; ++c) cellStart_[c] += cellStart_[c - 1];
  cellStart_[cells] = static_cast<uint32_t>(filed_.size());
  items_.resize(filed_.size());
  for (size_t i = filed_.size(); i-- > 0;) items_[--cellStart_[cellIndex(filed_[i])]] = filed_[i].item;
}
