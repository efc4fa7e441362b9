// Meshes: the primitives' shapes and faces, and meshes combined from parts.

#include "engine/render/mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <string>

#include "engine/render/corner_welder.h"
#include "engine/render/primitives.h"

using engine::Mesh;
using engine::Primitives;
using engine::Vec3;
using engine::Vec4;

namespace {

struct PrimitiveCase {
  std::string name;
  std::function<std::shared_ptr<Mesh>()> make;
  size_t triangles;
  Vec3 halfExtent;  // of the bounds (segment counts divisible by 4 reach both x and z)
  // A point inside the solid from which every face must point away (solids only).
  std::function<Vec3(const Vec3& faceCentre)> inside;
};

Vec3 Origin(const Vec3&) { return Vec3(0.0f); }

std::vector<PrimitiveCase> Cases() {
  return {
      {"box", [] { return Primitives::Box(Vec3(2, 1, 4)); }, 12, Vec3(1, 0.5f, 2), Origin},
      {"sphere", [] { return Primitives::Sphere(0.5f, 8, 6); }, 2 * 8 * 5, Vec3(0.5f), Origin},
      {"cylinder", [] { return Primitives::Cylinder(0.5f, 2.0f, 8); }, 4 * 8, Vec3(0.5f, 1.0f, 0.5f), Origin},
      {"cone", [] { return Primitives::Cone(0.5f, 1.0f, 12); }, 2 * 12, Vec3(0.5f, 0.5f, 0.5f), Origin},
      {"capsule", [] { return Primitives::Capsule(0.5f, 3.0f, 8, 3); }, 4 * 8 * 3, Vec3(0.5f, 1.5f, 0.5f),
       [](const Vec3& c) { return Vec3(0, glm::clamp(c.y, -1.0f, 1.0f), 0); }},
      {"torus", [] { return Primitives::Torus(1.0f, 0.25f, 12, 8); }, 2 * 12 * 8, Vec3(1.25f, 0.25f, 1.25f),
       [](const Vec3& c) { return Vec3(glm::normalize(Vec3(c.x, 0, c.z))); }},
      {"grid", [] { return Primitives::Grid(10, 6, 5); }, 2 * 25, Vec3(5, 0, 3), nullptr},
      {"plane", [] { return Primitives::Plane(2, 2); }, 2, Vec3(1, 0, 1), nullptr},
  };
}

Vec3 Corner(const Mesh& m, size_t tri, int k) {
  return m.Vertices()[m.Indices()[tri * 3 + static_cast<size_t>(k)]].position;
}

}  // namespace

TEST(Primitives, TriangleCountsBoundsAndOutwardFlatFaces) {
  for (const PrimitiveCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    const auto mesh = c.make();
    ASSERT_EQ(mesh->TriangleCount(), c.triangles);
    EXPECT_NEAR(glm::length(mesh->GetBounds().min + c.halfExtent), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::length(mesh->GetBounds().max - c.halfExtent), 0.0f, 1e-4f);
    for (size_t t = 0; t < mesh->TriangleCount(); ++t) {
      const Vec3 a = Corner(*mesh, t, 0), b = Corner(*mesh, t, 1), c2 = Corner(*mesh, t, 2);
      const Vec3 faceNormal = glm::cross(b - a, c2 - a);
      ASSERT_GT(glm::length(faceNormal), 1e-7f) << "triangle " << t << " has collapsed";
      const Vec3 n = glm::normalize(faceNormal);
      for (int k = 0; k < 3; ++k) {
        // The flat look: every corner carries its face's unit normal, in the winding's direction.
        const Vec3& vn = mesh->Vertices()[mesh->Indices()[t * 3 + static_cast<size_t>(k)]].normal;
        ASSERT_NEAR(glm::length(vn), 1.0f, 1e-4f);
        ASSERT_GT(glm::dot(vn, n), 0.999f) << "triangle " << t;
      }
      const Vec3 centre = (a + b + c2) / 3.0f;
      if (c.inside) {
        ASSERT_GT(glm::dot(n, centre - c.inside(centre)), 0.0f) << "triangle " << t << " faces inward";
      } else {
        ASSERT_GT(n.y, 0.999f) << "a floor faces up";
      }
    }
  }
}

TEST(Primitives, SegmentCountsAreClampedToTheirLimits) {
  EXPECT_EQ(Primitives::Sphere(1, 1, 1)->TriangleCount(), 2u * 3 * 1);
  EXPECT_EQ(Primitives::Cylinder(1, 1, 1000)->TriangleCount(), 4u * 64);
  EXPECT_EQ(Primitives::Grid(1, 1, 0)->TriangleCount(), 2u);
  // A capsule shorter than its two caps is a sphere-like capsule, not an inside-out one.
  const auto squat = Primitives::Capsule(0.5f, 0.2f, 6, 2);
  EXPECT_NEAR(squat->GetBounds().max.y, 0.5f, 1e-5f);
}

TEST(Primitives, GridMeetsTheWaterSurfaceLayout) {
  // A 10 × 10 surface from −5 to 5, UVs spanning 0..1 across it.
  const auto grid = Primitives::Grid(10, 10, 20);
  EXPECT_EQ(grid->TriangleCount(), 800u);
  float minU = 1, maxU = 0;
  for (const auto& v : grid->Vertices()) {
    EXPECT_NEAR(v.uv.x, v.position.x / 10.0f + 0.5f, 1e-5f);
    EXPECT_NEAR(v.uv.y, v.position.z / 10.0f + 0.5f, 1e-5f);
    minU = std::min(minU, v.uv.x);
    maxU = std::max(maxU, v.uv.x);
  }
  EXPECT_FLOAT_EQ(minU, 0.0f);
  EXPECT_FLOAT_EQ(maxU, 1.0f);
}

TEST(CombineMeshes, PartsArePlacedTintedAndKeepTheirFronts) {
  const auto box = Primitives::Box(Vec3(1), Vec4(1, 1, 1, 1));
  const auto cone = Primitives::Cone(0.5f, 1.0f, 6, Vec4(0.5f, 1, 1, 1));
  const engine::Mat4 up = glm::translate(engine::Mat4(1.0f), Vec3(0, 2, 0));
  const engine::Mat4 turnedAndScaled = glm::translate(engine::Mat4(1.0f), Vec3(5, 0, 0)) *
                                       glm::rotate(engine::Mat4(1.0f), 1.5707964f, Vec3(0, 0, 1)) *
                                       glm::scale(engine::Mat4(1.0f), Vec3(2.0f));
  const engine::Mat4 mirrored = glm::scale(engine::Mat4(1.0f), Vec3(-1, 1, 1));
  const auto combined = engine::CombineMeshes({{box, up, Vec4(1, 0, 0, 1)},
                                               {cone, turnedAndScaled, Vec4(1, 1, 0, 1)},
                                               {nullptr, engine::Mat4(1.0f), Vec4(1)},
                                               {box, mirrored, Vec4(1)}});
  ASSERT_EQ(combined->TriangleCount(), 12u + 12u + 12u);
  ASSERT_EQ(combined->Vertices().size(), 2 * box->Vertices().size() + cone->Vertices().size());

  // Part one: moved up by 2 and tinted red.
  for (size_t i = 0; i < box->Vertices().size(); ++i) {
    const auto& v = combined->Vertices()[i];
    EXPECT_EQ(v.position, box->Vertices()[i].position + Vec3(0, 2, 0));
    EXPECT_EQ(v.color, Vec4(1, 0, 0, 1));
  }
  // Part two: its apex (0, 0.5, 0) scaled by 2 and turned by 90° about z lands at (5 − 1, 0, 0);
  // the colours multiply (0.5 × 1 = 0.5 red, 1 × 0 = 0 blue).
  bool apexFound = false;
  const size_t coneStart = box->Vertices().size();
  for (size_t i = 0; i < cone->Vertices().size(); ++i) {
    const auto& v = combined->Vertices()[coneStart + i];
    if (glm::length(v.position - Vec3(4, 0, 0)) < 1e-4f) apexFound = true;
    EXPECT_EQ(v.color, Vec4(0.5f, 1, 0, 1));
    EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
  }
  EXPECT_TRUE(apexFound);
  EXPECT_NEAR(combined->GetBounds().max.y, 2.5f, 1e-5f);
  EXPECT_NEAR(combined->GetBounds().min.x, -0.5f - 0.0f, 1e-5f);
  // The bounds grown part by part are those of all the corners measured at once.
  Mesh measured = *combined;
  measured.RecalculateBounds();
  EXPECT_EQ(combined->GetBounds().min, measured.GetBounds().min);
  EXPECT_EQ(combined->GetBounds().max, measured.GetBounds().max);

  // Every face of every part still points out of its own solid, the mirrored one too.
  const Vec3 centres[3] = {Vec3(0, 2, 0), Vec3(5, 0, 0), Vec3(0, 0, 0)};
  for (size_t t = 0; t < combined->TriangleCount(); ++t) {
    const size_t part = t < 12 ? 0 : (t < 24 ? 1 : 2);
    const Vec3 a = Corner(*combined, t, 0), b = Corner(*combined, t, 1), c = Corner(*combined, t, 2);
    const Vec3 n = glm::cross(b - a, c - a);
    EXPECT_GT(glm::dot(n, (a + b + c) / 3.0f - centres[part]), 0.0f) << "triangle " << t;
    EXPECT_GT(glm::dot(n, combined->Vertices()[combined->Indices()[t * 3]].normal), 0.0f) << "triangle " << t;
  }
}

TEST(Mesh, VersionMovesOnWithEveryChange) {
  Mesh m("Custom");
  const uint64_t v0 = m.Version();
  m.AddFlatTriangle(Vec3(0, 0, 0), Vec3(0, 1, 0), Vec3(1, 0, 0));
  m.MarkChanged();
  EXPECT_GT(m.Version(), v0);
  // Clockwise seen from −z: the front, and the normal, face −z.
  EXPECT_EQ(m.Vertices()[0].normal, Vec3(0, 0, -1));
  EXPECT_EQ(m.GetBounds().max, Vec3(1, 1, 0));
  const uint64_t v1 = m.Version();
  m.SetColor(Vec4(0.5f));
  EXPECT_GT(m.Version(), v1);
  EXPECT_NE(Mesh().Id(), Mesh().Id());

  // Smooth normals of a shared-vertex fan point the average way.
  Mesh fan;
  fan.Vertices() = {{Vec3(0, 0, 0)}, {Vec3(0, 0, 1)}, {Vec3(1, 0, 0)}, {Vec3(0, 1, 0)}};
  fan.Indices() = {0, 1, 2, 0, 3, 1};
  fan.RecalculateNormals();
  EXPECT_NEAR(glm::length(fan.Vertices()[0].normal - glm::normalize(Vec3(1, 1, 0))), 0.0f, 1e-5f);
  EXPECT_NEAR(glm::length(fan.Vertices()[2].normal - Vec3(0, 1, 0)), 0.0f, 1e-5f);
}

// One welder for every case: its table, left from a larger mesh, must not leak into the next.
TEST(CornerWelder, SharesCornersOfOnePositionAndColourOnly) {
  engine::CornerWelder welder;
  std::vector<engine::WeldedVertex> vertices;
  std::vector<uint32_t> indices;

  // A box's 24 face corners are its 8 corners; every triangle keeps its corners, in order.
  const auto box = Primitives::Box(Vec3(2, 1, 4));
  welder.Weld(*box, vertices, indices);
  EXPECT_EQ(vertices.size(), 8u);
  ASSERT_EQ(indices.size(), box->Indices().size());
  for (size_t i = 0; i < indices.size(); ++i) {
    ASSERT_LT(indices[i], vertices.size());
    EXPECT_EQ(vertices[indices[i]].position, box->Vertices()[box->Indices()[i]].position) << "index " << i;
  }

  // Two boxes in one place but in different colours stay apart; −0 and +0 are one place.
  const auto twoColours = engine::CombineMeshes(
      {{box, engine::Mat4(1.0f), Vec4(1, 0, 0, 1)}, {box, engine::Mat4(1.0f), Vec4(0, 0, 1, 1)}});
  welder.Weld(*twoColours, vertices, indices);
  EXPECT_EQ(vertices.size(), 16u);
  EXPECT_EQ(vertices[indices.front()].color, Vec4(1, 0, 0, 1));
  EXPECT_EQ(vertices[indices.back()].color, Vec4(0, 0, 1, 1));

  Mesh signedZero;
  signedZero.AddFlatTriangle(Vec3(0.0f, 0, 0), Vec3(0, 1, 0), Vec3(1, 0, 0));
  signedZero.AddFlatTriangle(Vec3(-0.0f, 0, 0), Vec3(1, 0, 0), Vec3(0, -1, 0));
  welder.Weld(signedZero, vertices, indices);
  EXPECT_EQ(vertices.size(), 4u);
  EXPECT_EQ(indices[0], indices[3]);

  // The scratch lists are refilled, not appended to.
  welder.Weld(Mesh(), vertices, indices);
  EXPECT_TRUE(vertices.empty());
  EXPECT_TRUE(indices.empty());
}

TEST(SplitIntoCells, EveryTriangleLandsOnceInTheCellUnderItsCentre) {
  // A 10 × 6 floor of 25 quads cut into 4-unit cells: the triangles' centres fall into columns −2
  // to 1 (x from −5 to 5 crosses −4, 0 and 4) and rows −1 and 0 (z from −3 to 3 crosses 0).
  const auto floor = Primitives::Grid(10, 6, 5);
  floor->SetName("Floor");
  const auto cells = engine::SplitIntoCells(*floor, 4.0f);
  ASSERT_EQ(cells.size(), 4u * 2u);

  size_t triangles = 0;
  for (const auto& cell : cells) {
    SCOPED_TRACE(cell->Name());
    triangles += cell->TriangleCount();
    int column = 0, row = 0;
    ASSERT_EQ(std::sscanf(cell->Name().c_str(), "Floor %d,%d", &column, &row), 2);
    for (size_t t = 0; t < cell->TriangleCount(); ++t) {
      const Vec3 centre = (Corner(*cell, t, 0) + Corner(*cell, t, 1) + Corner(*cell, t, 2)) / 3.0f;
      EXPECT_EQ(static_cast<int>(std::floor(centre.x / 4.0f)), column);
      EXPECT_EQ(static_cast<int>(std::floor(centre.z / 4.0f)), row);
    }
    // Only the corners it uses, and bounds of its own.
    for (const auto& v : cell->Vertices()) {
      EXPECT_GE(v.position.x, cell->GetBounds().min.x);
      EXPECT_LE(v.position.x, cell->GetBounds().max.x);
    }
    EXPECT_LE(cell->Vertices().size(), cell->TriangleCount() * 3);
    EXPECT_LT(cell->GetBounds().max.x - cell->GetBounds().min.x, 4.0f + 2.0f + 1e-4f);
  }
  EXPECT_EQ(triangles, floor->TriangleCount());

  // Indices past the corners are left out rather than read; a cell size of 0 falls back to 1.
  Mesh broken("Broken");
  broken.AddFlatTriangle(Vec3(0, 0, 0), Vec3(0, 0, 1), Vec3(1, 0, 0));
  broken.Indices().insert(broken.Indices().end(), {0, 1, 99});
  const auto pieces = engine::SplitIntoCells(broken, 0.0f);
  ASSERT_EQ(pieces.size(), 1u);
  EXPECT_EQ(pieces[0]->TriangleCount(), 1u);
}
