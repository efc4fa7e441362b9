/*
 * Builds meshes for simple solids and a flat grid, centred on the origin. The solids compute
 * corner points and pass them to Face or QuadFace with a rough outward direction, which settles
 * the winding, so their loops need not care which way round the corners run. Grid writes its
 * vertices and indices itself and so has to get the order right. Each shape ends in Finish, which
 * marks the mesh as changed once its geometry is complete.
 */
#include "engine/render/primitives.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float kTau = 6.2831853f;

// Adds the triangle with its front toward `outward` (a direction away from the solid).
void Face(Mesh& m, const Vec3& a, Vec3 b, Vec3 c, const Vec3& outward, const Vec4& color) {
  // Only the sign of the dot product counts, so outward need not have unit length. For a = (0, 0,
  // 0), b = (1, 0, 0), c = (0, 0, 1) the cross product is (0, -1, 0); with outward +y the dot is
  // -1, and b and c are swapped.
  if (glm::dot(glm::cross(b - a, c - a), outward) < 0.0f) std::swap(b, c);
  m.AddFlatTriangle(a, b, c, color);
}

// Adds a quad as two triangles, dropping one that has collapsed to a line (at a pole).
void QuadFace(Mesh& m, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec3& outward,
              const Vec4& color) {
  // The corners must run around the quad's edge, as both halves share the diagonal from a to c. In
  // a sphere's top ring a equals b and this half is dropped; in the bottom ring c equals d and the
  // other half is.
  if (glm::length(glm::cross(b - a, c - a)) > 1e-9f) Face(m, a, b, c, outward, color);
  if (glm::length(glm::cross(c - a, d - a)) > 1e-9f) Face(m, a, c, d, outward, color);
}

// Angle 0 lies on +z and a quarter turn on +x.
Vec3 Ring(float radius, float angle, float y) {
  return Vec3(radius * std::sin(angle), y, radius * std::cos(angle));
}

std::shared_ptr<Mesh> Finish(std::shared_ptr<Mesh> m) {
  m->MarkChanged();
  return m;
}

}  // namespace

std::shared_ptr<Mesh> Primitives::Box(const Vec3& size, const Vec4& color) {
  auto m = std::make_shared<Mesh>("Box");
  const Vec3 h = size * 0.5f;
  for (int axis = 0; axis < 3; ++axis) {
    for (float sign : {-1.0f, 1.0f}) {
      Vec3 n(0.0f);
      n[axis] = sign;
      // The two axes that span this face, in cyclic order: for axis 1 (y), u is 2 (z) and v is 0
      // (x).
      const int u = (axis + 1) % 3;
      const int v = (axis + 2) % 3;
      Vec3 corner[4];
      const float us[4] = {-1, 1, 1, -1};
      const float vs[4] = {-1, -1, 1, 1};
      for (int i = 0; i < 4; ++i) {
        corner[i][axis] = sign * h[axis];
        corner[i][u] = us[i] * h[u];
        corner[i][v] = vs[i] * h[v];
      }
      QuadFace(*m, corner[0], corner[1], corner[2], corner[3], n, color);
    }
  }
  return Finish(m);
}

std::shared_ptr<Mesh> Primitives::Sphere(float radius, int segments, int rings, const Vec4& color) {
  // Fewer than 3 segments or 2 rings would enclose no volume. The upper limits bound the mesh at
  // 64 * 31 * 2 = 3968 triangles, since a quad touching a pole gives only one.
  segments = std::clamp(segments, 3, 64);
  rings = std::clamp(rings, 2, 32);
  auto m = std::make_shared<Mesh>("Sphere");
  const auto point = [&](int ring, int seg) {
    const float theta = kTau * 0.5f * static_cast<float>(ring) / static_cast<float>(rings);  // from the top
    const float phi = kTau * static_cast<float>(seg) / static_cast<float>(segments);
    // Exactly on the axis at the poles, so that their collapsed triangles are recognised and dropped.
    const float across = (ring == 0 || ring == rings) ? 0.0f : radius * std::sin(theta);
    return Ring(across, phi, radius * std::cos(theta));
  };
  for (int r = 0; r < rings; ++r) {
    for (int s = 0; s < segments; ++s) {
      const Vec3 a = point(r, s), b = point(r, s + 1), c = point(r + 1, s + 1), d = point(r + 1, s);
      QuadFace(*m, a, b, c, d, (a + b + c + d) * 0.25f, color);
    }
  }
  return Finish(m);
}

std::shared_ptr<Mesh> Primitives::Cylinder(float radius, float height, int segments, const Vec4& color) {
  segments = std::clamp(segments, 3, 64);
  auto m = std::make_shared<Mesh>("Cylinder");
  const float top = height * 0.5f;
  for (int s = 0; s < segments; ++s) {
    const float a0 = kTau * static_cast<float>(s) / static_cast<float>(segments);
    const float a1 = kTau * static_cast<float>(s + 1) / static_cast<float>(segments);
    const Vec3 b0 = Ring(radius, a0, -top), b1 = Ring(radius, a1, -top);
    const Vec3 t0 = Ring(radius, a0, top), t1 = Ring(radius, a1, top);
    QuadFace(*m, b0, t0, t1, b1, Ring(1.0f, (a0 + a1) * 0.5f, 0.0f), color);
    // Both caps are fans around their centre point, so each segment adds four triangles: two for
    // the side and one for each cap.
    Face(*m, Vec3(0, top, 0), t0, t1, Vec3(0, 1, 0), color);
    Face(*m, Vec3(0, -top, 0), b0, b1, Vec3(0, -1, 0), color);
  }
  return Finish(m);
}

std::shared_ptr<Mesh> Primitives::Cone(float radius, float height, int segments, const Vec4& color) {
  segments = std::clamp(segments, 3, 64);
  auto m = std::make_shared<Mesh>("Cone");
  const float top = height * 0.5f;
  const Vec3 apex(0, top, 0);
  for (int s = 0; s < segments; ++s) {
    const float a0 = kTau * static_cast<float>(s) / static_cast<float>(segments);
    const float a1 = kTau * static_cast<float>(s + 1) / static_cast<float>(segments);
    const Vec3 b0 = Ring(radius, a0, -top), b1 = Ring(radius, a1, -top);
    const Vec3 centroid = (apex + b0 + b1) / 3.0f;
    // The slanted side faces outward and up; its horizontal part alone is enough to choose the
    // winding.
    Face(*m, apex, b0, b1, Vec3(centroid.x, 0.0f, centroid.z), color);
    Face(*m, Vec3(0, -top, 0), b0, b1, Vec3(0, -1, 0), color);
  }
  return Finish(m);
}

std::shared_ptr<Mesh> Primitives::Capsule(float radius, float height, int segments, int capRings,
                                          const Vec4& color) {
  segments = std::clamp(segments, 3, 64);
  capRings = std::clamp(capRings, 1, 16);
  // Height includes both caps. With radius 0.5 and height 0.6 it is raised to 1, which makes half
  // zero and leaves a sphere.
  height = std::max(height, 2.0f * radius);
  auto m = std::make_shared<Mesh>("Capsule");
  const float half = height * 0.5f - radius;  // centre of each hemisphere
  // Latitudes from the top pole down: capRings steps over the upper cap, one band of straight
  // side, capRings steps over the lower cap.
  const int rows = 2 * capRings + 1;
  // With capRings 4, rows 0 to 4 run from the top pole to the upper equator and rows 5 to 9 from
  // the lower equator to the bottom pole. The equator thus occurs twice, and the quads between
  // rows 4 and 5 form the straight side.
  const auto point = [&](int row, int seg) {
    const float phi = kTau * static_cast<float>(seg) / static_cast<float>(segments);
    if (row <= capRings) {
      const float theta = kTau * 0.25f * static_cast<float>(row) / static_cast<float>(capRings);
      return Ring(row == 0 ? 0.0f : radius * std::sin(theta), phi, half + radius * std::cos(theta));
    }
    const float theta =
        kTau * 0.25f * (1.0f + static_cast<float>(row - capRings - 1) / static_cast<float>(capRings));
    const float across = row == rows ? 0.0f : radius * std::sin(theta);
    return Ring(across, phi, -half + radius * std::cos(theta));
  };
  for (int r = 0; r < rows; ++r) {
    for (int s = 0; s < segments; ++s) {
      const Vec3 a = point(r, s), b = point(r, s + 1), c = point(r + 1, s + 1), d = point(r + 1, s);
      const Vec3 centroid = (a + b + c + d) * 0.25f;
      // The nearest point on the segment between the hemisphere centres, so outward is radial on
      // the caps and horizontal on the side.
      const Vec3 axisPoint(0, std::clamp(centroid.y, -half, half), 0);
      QuadFace(*m, a, b, c, d, centroid - axisPoint, color);
    }
  }
  return Finish(m);
}

std::shared_ptr<Mesh> Primitives::Grid(float width, float length, int cells, const Vec4& color) {
  cells = std::clamp(cells, 1, 512);
  auto m = std::make_shared<Mesh>("Grid");
  const float n = static_cast<float>(cells);
  for (int r = 0; r < cells; ++r) {
    for (int c = 0; c < cells; ++c) {
      const float x0 = (static_cast<float>(c) / n - 0.5f) * width,
                  x1 = (static_cast<float>(c + 1) / n - 0.5f) * width;
      const float z0 = (static_cast<float>(r) / n - 0.5f) * length,
                  z1 = (static_cast<float>(r + 1) / n - 0.5f) * length;
      // Taken before the push, as the indices below count from it. Cells share no vertices, so 512
      // cells a side need 1048576 of them, more than 16-bit indices could reach.
      const auto base = static_cast<uint32_t>(m->Vertices().size());
      // Clockwise seen from above: (x0, z0) → (x0, z1) → (x1, z1) → (x1, z0).
      const Vec3 p[4] = {{x0, 0, z0}, {x0, 0, z1}, {x1, 0, z1}, {x1, 0, z0}};
      for (const Vec3& q : p) {
        // Texture coordinates run from 0 to 1 once over the whole grid, not once per cell.
        m->Vertices().push_back(
            Vertex{q, Vec3(0, 1, 0), color, Vec2(q.x / width + 0.5f, q.z / length + 0.5f)});
      }
      m->Indices().insert(m->Indices().end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
  }
  return Finish(m);
}

std::shared_ptr<Mesh> Primitives::Torus(float ringRadius, float tubeRadius, int segments, int sides,
                                        const Vec4& color) {
  segments = std::clamp(segments, 3, 64);
  sides = std::clamp(sides, 3, 32);
  auto m = std::make_shared<Mesh>("Torus");
  // Side 0 is the outermost line of the tube, and a quarter turn later is its top. With radii 2
  // and 0.5 the distance from the axis runs from 2.5 down to 1.5.
  const auto point = [&](int seg, int side) {
    const float a = kTau * static_cast<float>(seg) / static_cast<float>(segments);
    const float b = kTau * static_cast<float>(side) / static_cast<float>(sides);
    return Ring(ringRadius + tubeRadius * std::cos(b), a, tubeRadius * std::sin(b));
  };
  for (int s = 0; s < segments; ++s) {
    const float mid = kTau * (static_cast<float>(s) + 0.5f) / static_cast<float>(segments);
    // Outward is measured from the middle of the tube, not from the origin, because faces around
    // the hole must point toward the axis.
    const Vec3 tubeCentre = Ring(ringRadius, mid, 0.0f);
    for (int t = 0; t < sides; ++t) {
      const Vec3 a = point(s, t), b = point(s + 1, t), c = point(s + 1, t + 1), d = point(s, t + 1);
      QuadFace(*m, a, b, c, d, (a + b + c + d) * 0.25f - tubeCentre, color);
    }
  }
  return Finish(m);
}

}  // namespace engine
