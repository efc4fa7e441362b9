// The water surface's grid and the camera it asks for depth.

#include "decoration/pixel_water_controller.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/mesh.h"

using engine::Vec3;

namespace {

// Checks the water's flat grid and its choice of camera separately. CreateMesh is static, so the
// mesh tests call it without a world and compare counts, extent, winding and index order with
// worked values. The camera tests build a world with two cameras, instantiate a water object from
// a template and look at which camera was switched to rendering depth. A mesh passed in is
// refilled in place, while a null one gives a new mesh.
TEST(PixelWaterCreateMesh, WorkedExamplesGiveTheirGridSizeAndExtent) {
  struct Case {
    int size;
    float width, length;
    size_t vertices, triangles;
  };
  const Case cases[] = {
      {20, 10.0f, 10.0f, 441, 800},  // resolution 20, scale 1
      {1, 10.0f, 10.0f, 9, 8},       // 1 and 2 both give 2 × 2 cells
      {2, 10.0f, 10.0f, 9, 8},      {0, 4.0f, 4.0f, 9, 8}, {-5, 4.0f, 4.0f, 9, 8}, {3, 30.0f, 6.0f, 16, 18},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("size " + std::to_string(c.size));
    const auto mesh = PixelWaterController::CreateMesh(nullptr, c.size, c.width, c.length);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->Name(), "PixelWater");
    EXPECT_EQ(mesh->Vertices().size(), c.vertices);
    EXPECT_EQ(mesh->TriangleCount(), c.triangles);
    const engine::Bounds& b = mesh->GetBounds();
    EXPECT_EQ(b.min, Vec3(-c.width * 0.5f, 0.0f, -c.length * 0.5f));
    EXPECT_EQ(b.max, Vec3(c.width * 0.5f, 0.0f, c.length * 0.5f));
    // Every face turns its front up (the engine's winding), and so do the recomputed normals.
    const auto& v = mesh->Vertices();
    const auto& idx = mesh->Indices();
    for (size_t t = 0; t < idx.size(); t += 3) {
      const Vec3 n = glm::cross(v[idx[t + 1]].position - v[idx[t]].position,
                                v[idx[t + 2]].position - v[idx[t]].position);
      ASSERT_GT(n.y, 0.0f) << "triangle " << t / 3;
    }
    for (const engine::Vertex& vertex : v) ASSERT_EQ(vertex.normal, Vec3(0, 1, 0));
  }
}

TEST(PixelWaterCreateMesh, VerticesRunFromPlusToMinusAndCellsKeepTheirCornerOrder) {
  // 2 × 2 cells over 4 × 6: vertex r × 3 + c sits at ((0.5 − c/2) × 4, 0, (0.5 − r/2) × 6).
  const auto mesh = PixelWaterController::CreateMesh(nullptr, 2, 4.0f, 6.0f);
  const auto& v = mesh->Vertices();
  ASSERT_EQ(v.size(), 9u);
  EXPECT_EQ(v[0].position, Vec3(2, 0, 3));
  EXPECT_EQ(v[2].position, Vec3(-2, 0, 3));
  EXPECT_EQ(v[5].position, Vec3(-2, 0, 0));
  EXPECT_EQ(v[8].position, Vec3(-2, 0, -3));
  EXPECT_EQ(v[0].uv, engine::Vec2(0, 0));
  EXPECT_EQ(v[5].uv, engine::Vec2(1, 0.5f));
  EXPECT_EQ(v[7].uv, engine::Vec2(0.5f, 1));
  // A cell whose first corner is i gives the triangles (i+4, i+1, i) and (i+3, i+4, i), for i = 0,
  // 1, 3 and 4. For the first triangle, 4, 1, 0, the edges (0, 0, 3) and (2, 0, 3) have a cross
  // product of +6 along y, so it faces up.
  const std::vector<uint32_t> expected = {4, 1, 0, 3, 4, 0, 5, 2, 1, 4, 5, 1,
                                          7, 4, 3, 6, 7, 3, 8, 5, 4, 7, 8, 4};
  EXPECT_EQ(mesh->Indices(), expected);
}

TEST(PixelWaterCreateMesh, AGivenMeshIsRefilledAndKeepsItsName) {
  auto mesh = std::make_shared<engine::Mesh>("Pool Surface");
  // Old content that must disappear: 4 × 4 cells make 25 vertices and 32 triangles, and a leftover
  // would show as a 33rd.
  mesh->AddFlatTriangle(Vec3(0), Vec3(0, 0, 1), Vec3(1, 0, 0));
  const uint64_t version = mesh->Version();
  const auto filled = PixelWaterController::CreateMesh(mesh, 4, 2.0f, 2.0f);
  EXPECT_EQ(filled, mesh);
  EXPECT_EQ(filled->Name(), "Pool Surface");
  EXPECT_EQ(filled->Vertices().size(), 25u);
  EXPECT_EQ(filled->TriangleCount(), 32u);
  EXPECT_GT(filled->Version(), version);  // the renderer uploads it again
}

// A scene with a main camera and a second one; a water object made with or without a view camera.
class PixelWaterCamera : public ::testing::Test {
 protected:
  PixelWaterCamera() {
    main = &world.CreateObject("Main Camera").AddComponent<engine::Camera>();
    main->isMain = true;
    other = &world.CreateObject("Other Camera").AddComponent<engine::Camera>();
    other->depth = 1.0f;
  }
  // The view camera is set inside the template's builder, so the water has it when it picks its
  // camera. That happens within Instantiate: the tests read the depth modes straight afterwards,
  // without running a frame.
  void MakeWater(engine::Camera* view) {
    world.Instantiate(engine::ObjectTemplate("Water", [view](engine::GameObject& root) {
      root.AddComponent<PixelWaterController>().viewCamera = view;
    }));
  }
  engine::World world{1};
  engine::Camera* main = nullptr;
  engine::Camera* other = nullptr;
};

TEST_F(PixelWaterCamera, WithoutAViewCameraTheMainCameraRendersDepth) {
  MakeWater(nullptr);
  EXPECT_EQ(main->depthTextureMode, engine::DepthTextureMode::kDepth);
  EXPECT_EQ(other->depthTextureMode, engine::DepthTextureMode::kNone);
}

// The main camera must stay at kNone, which shows that the view camera replaces it and is not
// merely added to it.
TEST_F(PixelWaterCamera, AViewCameraRendersDepthInsteadOfTheMainOne) {
  MakeWater(other);
  EXPECT_EQ(other->depthTextureMode, engine::DepthTextureMode::kDepth);
  EXPECT_EQ(main->depthTextureMode, engine::DepthTextureMode::kNone);
}

TEST_F(PixelWaterCamera, ARemovedViewCameraCountsAsNone) {
  engine::Ref<engine::Camera> gone(other);
  world.Remove(other->Object());
  // Removal takes effect with the frame. The ASSERT below makes sure the reference really is
  // empty, since otherwise the water would be given a live camera and the fallback would go
  // untested.
  world.RunFrame(1.0f / 60.0f);
  ASSERT_FALSE(gone);
  // The empty reference is captured by value and assigned as the view camera, so the water falls
  // back to the main camera just as with a null one.
  world.Instantiate(engine::ObjectTemplate("Water", [gone](engine::GameObject& root) {
    root.AddComponent<PixelWaterController>().viewCamera = gone;
  }));
  EXPECT_EQ(main->depthTextureMode, engine::DepthTextureMode::kDepth);
}

}  // namespace
