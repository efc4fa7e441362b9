#include "engine/ui/image_mesh.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Texture coordinates of a local point inside the rect.
Vec2 UvAt(const ImageShape& s, Vec2 p) {
  const float w = s.rect.z - s.rect.x, h = s.rect.w - s.rect.y;
  const float fx = w > 0.0f ? (p.x - s.rect.x) / w : 0.0f;
  const float fy = h > 0.0f ? (p.y - s.rect.y) / h : 0.0f;
  return Vec2(s.uv.x + (s.uv.z - s.uv.x) * fx, s.uv.w + (s.uv.y - s.uv.w) * fy);
}

int Add(ImageMesh& m, const ImageShape& s, Vec2 p) {
  m.vertices[m.vertexCount] = {p, UvAt(s, p)};
  return m.vertexCount++;
}

void Triangle(ImageMesh& m, int a, int b, int c) {
  m.indices[m.indexCount++] = static_cast<uint8_t>(a);
  m.indices[m.indexCount++] = static_cast<uint8_t>(b);
  m.indices[m.indexCount++] = static_cast<uint8_t>(c);
}

void Quad(ImageMesh& m, const ImageShape& s, Vec2 min, Vec2 max) {
  const int a = Add(m, s, min);
  const int b = Add(m, s, Vec2(max.x, min.y));
  const int c = Add(m, s, max);
  const int d = Add(m, s, Vec2(min.x, max.y));
  Triangle(m, a, b, c);
  Triangle(m, a, c, d);
}

void Sliced(const ImageShape& s, ImageMesh& m) {
  const Vec2 min(s.rect.x, s.rect.y), max(s.rect.z, s.rect.w);
  Vec4 b = s.border;
  // A rect narrower than its borders shrinks them in proportion, so the corners meet.
  const float w = max.x - min.x, h = max.y - min.y;
  if (b.x + b.z > w && b.x + b.z > 0.0f) {
    const float k = w / (b.x + b.z);
    b.x *= k;
    b.z *= k;
  }
  if (b.y + b.w > h && b.y + b.w > 0.0f) {
    const float k = h / (b.y + b.w);
    b.y *= k;
    b.w *= k;
  }
  const float xs[4] = {min.x, min.x + b.x, max.x - b.z, max.x};
  const float ys[4] = {min.y, min.y + b.y, max.y - b.w, max.y};
  const float us[4] = {s.uv.x, s.uv.x + s.uvBorder.x, s.uv.z - s.uvBorder.z, s.uv.z};
  // v runs down the image: the bottom row of the rect samples v1.
  const float vs[4] = {s.uv.w, s.uv.w - s.uvBorder.y, s.uv.y + s.uvBorder.w, s.uv.y};
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) m.vertices[m.vertexCount++] = {Vec2(xs[x], ys[y]), Vec2(us[x], vs[y])};
  }
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 3; ++x) {
      const int a = y * 4 + x;
      if (xs[x + 1] <= xs[x] || ys[y + 1] <= ys[y]) continue;
      Triangle(m, a, a + 1, a + 5);
      Triangle(m, a, a + 5, a + 4);
    }
  }
}

// A point on the rect's edge in the direction of `degrees`, measured from straight up, in the
// rect's own square space: 90 degrees reaches the middle of the right edge whatever the aspect.
Vec2 EdgePoint(const ImageShape& s, float degrees, bool clockwise) {
  const float r = degrees * kDegToRad;
  Vec2 d(std::sin(r), std::cos(r));
  if (!clockwise) d.x = -d.x;
  d /= std::max(std::abs(d.x), std::abs(d.y));
  const Vec2 centre((s.rect.x + s.rect.z) * 0.5f, (s.rect.y + s.rect.w) * 0.5f);
  const Vec2 half((s.rect.z - s.rect.x) * 0.5f, (s.rect.w - s.rect.y) * 0.5f);
  return centre + d * half;
}

void Radial(const ImageShape& s, float amount, ImageMesh& m) {
  const float end = amount * 360.0f;
  const int centre = Add(m, s, Vec2((s.rect.x + s.rect.z) * 0.5f, (s.rect.y + s.rect.w) * 0.5f));
  int previous = Add(m, s, EdgePoint(s, 0.0f, s.clockwise));
  for (float corner : {45.0f, 135.0f, 225.0f, 315.0f}) {
    if (corner >= end) break;
    const int v = Add(m, s, EdgePoint(s, corner, s.clockwise));
    Triangle(m, centre, v, previous);
    previous = v;
  }
  const int last = Add(m, s, EdgePoint(s, end, s.clockwise));
  Triangle(m, centre, last, previous);
}

}  // namespace

float ImageMesh::Area() const {
  float area = 0.0f;
  for (int i = 0; i + 2 < indexCount; i += 3) {
    const Vec2 a = vertices[indices[i]].position, b = vertices[indices[i + 1]].position,
               c = vertices[indices[i + 2]].position;
    area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
  }
  return area;
}

void BuildImageMesh(const ImageShape& s, ImageMesh& m) {
  m.vertexCount = 0;
  m.indexCount = 0;
  if (s.rect.z <= s.rect.x || s.rect.w <= s.rect.y) return;
  const Vec2 min(s.rect.x, s.rect.y), max(s.rect.z, s.rect.w);
  switch (s.type) {
    case ImageType::kSimple:
      Quad(m, s, min, max);
      return;
    case ImageType::kSliced:
      Sliced(s, m);
      return;
    case ImageType::kFilled:
      break;
  }
  const float amount = std::clamp(s.fillAmount, 0.0f, 1.0f);
  if (!(amount > 0.0f)) return;  // also refuses NaN
  switch (s.fillMethod) {
    case FillMethod::kHorizontal: {
      const float w = (max.x - min.x) * amount;
      if (s.fillOrigin == FillOrigin::kStart) {
        Quad(m, s, min, Vec2(min.x + w, max.y));
      } else {
        Quad(m, s, Vec2(max.x - w, min.y), max);
      }
      return;
    }
    case FillMethod::kVertical: {
      const float h = (max.y - min.y) * amount;
      if (s.fillOrigin == FillOrigin::kStart) {
        Quad(m, s, min, Vec2(max.x, min.y + h));
      } else {
        Quad(m, s, Vec2(min.x, max.y - h), max);
      }
      return;
    }
    case FillMethod::kRadial360:
      Radial(s, amount, m);
      return;
  }
}

}  // namespace engine
