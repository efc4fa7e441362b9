#include "engine/ui/ui_atlas.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_RECT_PACK_IMPLEMENTATION
#define STBRP_STATIC
#include <stb_rect_pack.h>
#pragma GCC diagnostic pop

namespace engine {

struct UiAtlas::Page {
  stbrp_context packer;
  std::vector<stbrp_node> nodes;
  int usedRows = 0;
  std::vector<AtlasUpload> uploads;
  std::vector<uint8_t> staged;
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
  if (static_cast<int>(pages_.size()) >= kMaxPages) return nullptr;
  auto page = std::make_unique<Page>();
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

  // The padded rectangle is staged whole: its transparent (or extruded) border is what the
  // texture holds around the image, whatever the texture held there before.
  Page& page = *pages_[static_cast<size_t>(pageIndex)];
  const int w = width + padded, h = height + padded;
  const size_t offset = page.staged.size();
  page.staged.resize(offset + static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0);
  uint8_t* const staged = page.staged.data() + offset;
  auto px = [&](int xx, int yy) {
    return staged + (static_cast<size_t>(yy) * static_cast<size_t>(w) + static_cast<size_t>(xx)) * 4;
  };
  for (int row = 0; row < height; ++row) {
    std::memcpy(px(kPadding, kPadding + row), rgba + static_cast<size_t>(row) * static_cast<size_t>(stride),
                static_cast<size_t>(width) * 4);
  }
  if (extrudeEdges) {
    for (int row = kPadding; row < kPadding + height; ++row) {
      std::memcpy(px(0, row), px(1, row), 4);
      std::memcpy(px(w - 1, row), px(w - 2, row), 4);
    }
    std::memcpy(px(0, 0), px(0, 1), static_cast<size_t>(w) * 4);
    std::memcpy(px(0, h - 1), px(0, h - 2), static_cast<size_t>(w) * 4);
  }
  page.uploads.push_back({x, y, w, h, offset});
  page.usedRows = std::max(page.usedRows, y + h);

  const int ox = x + kPadding, oy = y + kPadding;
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

int UiAtlas::UsedRows(int page) const {
  return page >= 0 && page < PageCount() ? pages_[static_cast<size_t>(page)]->usedRows : 0;
}

const std::vector<AtlasUpload>& UiAtlas::Uploads(int page) const {
  static const std::vector<AtlasUpload> kNone;
  return page >= 0 && page < PageCount() ? pages_[static_cast<size_t>(page)]->uploads : kNone;
}

const uint8_t* UiAtlas::StagedPixels(int page) const {
  return page >= 0 && page < PageCount() ? pages_[static_cast<size_t>(page)]->staged.data() : nullptr;
}

void UiAtlas::ClearUploads(int page) {
  if (page < 0 || page >= PageCount()) return;
  Page& p = *pages_[static_cast<size_t>(page)];
  p.uploads.clear();
  // The first frames stage hundreds of glyphs at once; later ones a few. Keep a small buffer only.
  constexpr size_t kKeptStagingBytes = 64 * 1024;
  if (p.staged.capacity() > kKeptStagingBytes) {
    std::vector<uint8_t>().swap(p.staged);
  } else {
    p.staged.clear();
  }
}

const uint8_t* UiAtlas::StagedPixel(int page, int x, int y) const {
  for (const AtlasUpload& u : Uploads(page)) {
    if (x >= u.x && x < u.x + u.width && y >= u.y && y < u.y + u.height) {
      return StagedPixels(page) + u.offset +
             (static_cast<size_t>(y - u.y) * static_cast<size_t>(u.width) + static_cast<size_t>(x - u.x)) * 4;
    }
  }
  return nullptr;
}

}  // namespace engine
