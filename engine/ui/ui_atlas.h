#pragma once
// UiAtlas: the canvas's texture pages. Glyphs and sprites share RGBA8 pages, so that a whole
// canvas usually draws from one texture in one batch. Pages live in memory (text layout and tests
// work without a window); the GL renderer uploads the rows each page changed since it last looked.
//
// Pages are kPageSize pixels square. A page that fills up is followed by a new one, up to
// kMaxPages; an image larger than a page, or one that finds no room, is refused (logged).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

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
  const uint8_t* PagePixels(int page) const;
  // Rows [first, last) of the page changed since ClearDirty; first == last when nothing did.
  void DirtyRows(int page, int& first, int& last) const;
  void ClearDirty(int page);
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
