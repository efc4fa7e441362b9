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

// Cuts a grid line list at `cut`: lines past it (toward the far end from `fromStart`'s side) move
// onto it, with their texture coordinate interpolated in the cell the cut falls in.
void Clip(float (&pos)[4], float (&tex)[4], float cut, bool fromStart) {
  for (int k = 0; k < 3; ++k) {
    if (cut < pos[k] || cut > pos[k + 1]) continue;
    const float span = pos[k + 1] - pos[k];
    const float t = span > 0.0f ? (cut - pos[k]) / span : 0.0f;
    const float texCut = tex[k] + (tex[k + 1] - tex[k]) * t;
    if (fromStart) {
      for (int j = k + 1; j < 4; ++j) {
        pos[j] = cut;
        tex[j] = texCut;
      }
    } else {
      for (int j = 0; j <= k; ++j) {
        pos[j] = cut;
        tex[j] = texCut;
      }
    }
    return;
  }
}

// Nine-slice; with a fill, only the part of it the fill reaches (a bar with rounded ends).
void Sliced(const ImageShape& s, ImageMesh& m, bool filled, float amount) {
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
  float xs[4] = {min.x, min.x + b.x, max.x - b.z, max.x};
  float ys[4] = {min.y, min.y + b.y, max.y - b.w, max.y};
  float us[4] = {s.uv.x, s.uv.x + s.uvBorder.x, s.uv.z - s.uvBorder.z, s.uv.z};
  // v runs down the image: the bottom row of the rect samples v1.
  float vs[4] = {s.uv.w, s.uv.w - s.uvBorder.y, s.uv.y + s.uvBorder.w, s.uv.y};
  if (filled) {
    const bool fromStart = s.fillOrigin == FillOrigin::kStart;
    if (s.fillMethod == FillMethod::kHorizontal) {
      Clip(xs, us, fromStart ? min.x + w * amount : max.x - w * amount, fromStart);
    } else {
      Clip(ys, vs, fromStart ? min.y + h * amount : max.y - h * amount, fromStart);
    }
  }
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
      Sliced(s, m, false, 1.0f);
      return;
    case ImageType::kFilled:
      break;
  }
  const float amount = std::clamp(s.fillAmount, 0.0f, 1.0f);
  if (!(amount > 0.0f)) return;  // also refuses NaN
  const bool hasBorder = s.border != Vec4(0.0f);
  if (hasBorder && s.fillMethod != FillMethod::kRadial360) {
    Sliced(s, m, true, amount);
    return;
  }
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
