/*
 * Packs small RGBA images into square in-memory pages and records which rows changed, for a
 * renderer to upload. Add tries the pages in order through Place, opens another through NewPage
 * when none has room, then copies the pixels and widens that page's dirty range. A reader takes
 * DirtyRows and PagePixels, uploads, then calls ClearDirty; Revision tells it that pages were
 * added. Nothing is ever removed, so a region stays where it was put.
 */
#include "engine/ui/ui_atlas.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "engine/core/log.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_RECT_PACK_IMPLEMENTATION
#define STBRP_STATIC
#include <stb_rect_pack.h>
#pragma GCC diagnostic pop

namespace engine {

// Pixels come from calloc: the system hands out zeroed memory that costs nothing until a row is
// written, so a page holding a few glyphs (a headless run's) takes only the rows they use.
struct CallocFree {
  // The array form of unique_ptr would call delete[] by default, which must not be given memory
  // from calloc.
  void operator()(uint8_t* p) const { std::free(p); }
};

// The packer holds raw pointers into nodes and into itself, so a Page must not be moved or copied,
// nor its nodes resized, once it is initialised. The pages_ vector therefore holds pointers, and
// can grow freely.
struct UiAtlas::Page {
  std::unique_ptr<uint8_t[], CallocFree> pixels;
  stbrp_context packer;
  std::vector<stbrp_node> nodes;
  // Half-open row range; equal values mean nothing changed.
  int dirtyFirst = 0;
  int dirtyLast = 0;
};

UiAtlas::UiAtlas() {
  NewPage();
  constexpr int kWhite = 4;
  uint8_t white[kWhite * kWhite * 4];
  std::memset(white, 0xFF, sizeof white);
  // The first image added, so it lands on the still empty page 0.
  white_ = Add(kWhite, kWhite, white, kWhite * 4, true);
  // Sample the middle so that filtering stays inside the block.
  const float cx = (static_cast<float>(white_.x) + kWhite * 0.5f) / kPageSize;
  const float cy = (static_cast<float>(white_.y) + kWhite * 0.5f) / kPageSize;
  // All four values name one point, so a quad samples the same spot over its whole area. With the
  // block at x = 1, cx is (1 + 2) / 2048.
  white_.uv = Vec4(cx, cy, cx, cy);
}

UiAtlas::~UiAtlas() = default;

UiAtlas::Page* UiAtlas::NewPage() {
  // Null means the page limit is reached, which Add reports. A failed allocation throws instead,
  // before pages_ or the revision change.
  if (static_cast<int>(pages_.size()) >= kMaxPages) return nullptr;
  auto page = std::make_unique<Page>();
  page->pixels.reset(static_cast<uint8_t*>(std::calloc(static_cast<size_t>(kPageSize) * kPageSize * 4, 1)));
  if (!page->pixels) throw std::bad_alloc();
  // One node per pixel of width, which lets stb_rect_pack place at single-pixel steps.
  page->nodes.resize(kPageSize);
  stbrp_init_target(&page->packer, kPageSize, kPageSize, page->nodes.data(), kPageSize);
  pages_.push_back(std::move(page));
  ++revision_;
  return pages_.back().get();
}

// Packs one rectangle per call. The packer keeps its state between calls, so success reserves the
// space for good; on failure x and y keep their values.
bool UiAtlas::Place(Page& page, int width, int height, int& x, int& y) {
  stbrp_rect r{};
  r.w = width;
  r.h = height;
  stbrp_pack_rects(&page.packer, &r, 1);
  if (!r.was_packed) return false;
  x = r.x;
  y = r.y;
  return true;
}

AtlasRegion UiAtlas::Add(int width, int height, const uint8_t* rgba, int stride, bool extrudeEdges) {
  AtlasRegion region;
  const int padded = 2 * kPadding;
  // The padding counts towards the size, so the largest side accepted is 2046 pixels.
  if (width <= 0 || height <= 0 || width + padded > kPageSize || height + padded > kPageSize) {
    log::Warn("ui atlas: an image of " + std::to_string(width) + "x" + std::to_string(height) +
              " pixels does not fit a page");
    return region;
  }
  int pageIndex = -1, x = 0, y = 0;
  for (size_t p = 0; p < pages_.size() && pageIndex < 0; ++p) {
    if (Place(*pages_[p], width + padded, height + padded, x, y)) {
      pageIndex = static_cast<int>(p);
    }
  }
  if (pageIndex < 0) {
    // Earlier pages keep taking whatever still fits them; this image starts a new one.
    Page* page = NewPage();
    if (!page || !Place(*page, width + padded, height + padded, x, y)) {
      log::Warn("ui atlas: all " + std::to_string(kMaxPages) + " pages are full");
      return region;
    }
    pageIndex = static_cast<int>(pages_.size()) - 1;
  }

  Page& page = *pages_[static_cast<size_t>(pageIndex)];
  // Place returned the corner of the padded cell; the image itself starts one padding in.
  const int ox = x + kPadding, oy = y + kPadding;
  for (int row = 0; row < height; ++row) {
    std::memcpy(&page.pixels[(static_cast<size_t>(oy + row) * kPageSize + static_cast<size_t>(ox)) * 4],
                rgba + static_cast<size_t>(row) * static_cast<size_t>(stride),
                static_cast<size_t>(width) * 4);
  }
  if (extrudeEdges) {
    auto px = [&](int xx, int yy) {
      return &page.pixels[(static_cast<size_t>(yy) * kPageSize + static_cast<size_t>(xx)) * 4];
    };
    // Columns go first: the row copies below start at ox - 1 and span width + 2 pixels, so they
    // carry the new side pixels into the corners. This writes one pixel outwards and so needs a
    // padding of at least 1.
    for (int row = 0; row < height; ++row) {
      std::memcpy(px(ox - 1, oy + row), px(ox, oy + row), 4);
      std::memcpy(px(ox + width, oy + row), px(ox + width - 1, oy + row), 4);
    }
    std::memcpy(px(ox - 1, oy - 1), px(ox - 1, oy), static_cast<size_t>(width + 2) * 4);
    std::memcpy(px(ox - 1, oy + height), px(ox - 1, oy + height - 1), static_cast<size_t>(width + 2) * 4);
  }
  // The range includes the padding rows. A dirty range of [0, 6) joined by a 10-pixel-high image
  // at y = 6 becomes [0, 18).
  if (page.dirtyFirst == page.dirtyLast) {
    page.dirtyFirst = y;
    page.dirtyLast = y + height + padded;
  } else {
    page.dirtyFirst = std::min(page.dirtyFirst, y);
    page.dirtyLast = std::max(page.dirtyLast, y + height + padded);
  }

  region.page = pageIndex;
  region.x = ox;
  region.y = oy;
  region.width = width;
  region.height = height;
  const float inv = 1.0f / static_cast<float>(kPageSize);
  region.uv = Vec4(static_cast<float>(ox) * inv, static_cast<float>(oy) * inv,
                   static_cast<float>(ox + width) * inv, static_cast<float>(oy + height) * inv);
  return region;
}

// The pointer survives later calls to Add, since new pages never move the old ones' pixels.
const uint8_t* UiAtlas::PagePixels(int page) const {
  return page >= 0 && page < PageCount() ? pages_[static_cast<size_t>(page)]->pixels.get() : nullptr;
}

void UiAtlas::DirtyRows(int page, int& first, int& last) const {
  first = last = 0;
  if (page < 0 || page >= PageCount()) return;
  first = pages_[static_cast<size_t>(page)]->dirtyFirst;
  last = pages_[static_cast<size_t>(page)]->dirtyLast;
}

// Call it after the rows were read, with no Add in between, or the rows of that Add are lost to
// the reader.
void UiAtlas::ClearDirty(int page) {
  if (page < 0 || page >= PageCount()) return;
  pages_[static_cast<size_t>(page)]->dirtyFirst = pages_[static_cast<size_t>(page)]->dirtyLast = 0;
}

}  // namespace engine
