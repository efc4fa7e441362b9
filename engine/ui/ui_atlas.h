#pragma once
// UiAtlas: the canvas's texture pages. Glyphs and sprites share RGBA8 pages, so that a whole
// canvas usually draws from one texture in one batch. The atlas keeps no picture of a page: each
// image added waits, with its padding, as a staged upload until a renderer takes it into the
// page's texture and drops it (ClearUploads). Text layout and tests need only the regions, so a
// run without a window keeps what it drew staged (bounded by the pages' area).
//
// Pages are kPageSize pixels square. Images are packed from the top row down, so a page's first
// UsedRows() rows hold everything drawn on it: a renderer may make a texture only that tall and
// grow it. A page that fills up is followed by a new one, up to kMaxPages; an image larger than a
// page, or one that finds no room, is refused (logged).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

// An image waiting to go into its page's texture: the padded rectangle, pixels y down from the
// page's first row, its rows `width` × 4 bytes apart from StagedPixels.
struct AtlasUpload {
  int x = 0, y = 0, width = 0, height = 0;
  size_t offset = 0;  // bytes into the page's staged pixels
};

// Where an image sits in the atlas. `uv` is (u0, v0, u1, v1) with v0 the image's top row.
struct AtlasRegion {
  int page = -1;                            // -1: no image
  int x = 0, y = 0, width = 0, height = 0;  // pixels in the page, y down from the page's first row
  Vec4 uv{0.0f};
  bool Valid() const { return page >= 0; }
};

class UiAtlas {
 public:
  static constexpr int kPageSize = 2048;
  static constexpr int kMaxPages = 8;
  // Empty pixels kept around every image, so that filtering never reaches a neighbour.
  static constexpr int kPadding = 1;

  UiAtlas();
  ~UiAtlas();
  UiAtlas(const UiAtlas&) = delete;
  UiAtlas& operator=(const UiAtlas&) = delete;

  // Copies a width × height RGBA8 image (rows `stride` bytes apart, top row first) into a page.
  // With `extrudeEdges` the padding repeats the edge pixels (for sprites drawn stretched);
  // otherwise it stays transparent (glyphs). Returns an invalid region if it does not fit.
  AtlasRegion Add(int width, int height, const uint8_t* rgba, int stride, bool extrudeEdges);

  // A small opaque white block on page 0; untextured quads sample its centre.
  const AtlasRegion& White() const { return white_; }

  int PageCount() const { return static_cast<int>(pages_.size()); }
  // Rows [0, UsedRows) of the page hold every image placed on it.
  int UsedRows(int page) const;
  // The images added to the page since ClearUploads, in the order they were added.
  const std::vector<AtlasUpload>& Uploads(int page) const;
  const uint8_t* StagedPixels(int page) const;
  void ClearUploads(int page);
  // The RGBA8 pixel at (x, y) of the page while the image holding it is staged; nullptr when no
  // staged image covers it. For tests and tools.
  const uint8_t* StagedPixel(int page, int x, int y) const;
  // Bumped whenever a page is added; renderers compare it to know when to make textures.
  uint32_t Revision() const { return revision_; }

 private:
  struct Page;
  Page* NewPage();
  bool Place(Page& page, int width, int height, int& x, int& y);

  std::vector<std::unique_ptr<Page>> pages_;
  AtlasRegion white_;
  uint32_t revision_ = 0;
};

}  // namespace engine
