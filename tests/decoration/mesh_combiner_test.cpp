// Merging the meshes of scene objects: world placement, colours, the log line, and what is skipped.

#include "decoration/mesh_combiner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"

using engine::Material;
using engine::Vec3;
using engine::Vec4;

namespace {

// Builds renderers in a world without a window, hands them to a MeshCombiner and inspects the
// vertices, bounds and log lines that come out. The fixture captures the log through a listener
// pointing at its own vector, so SetUp must install it and TearDown must take it off again around
// each test. Part makes one source object, and the tests put such parts into meshArray before
// calling CombineMeshes.
class MeshCombinerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::log::SetListener(
        [](engine::LogLevel, std::string_view text, void* user) {
          // The text arrives as a view, so it is copied into a string that outlives the call.
          static_cast<std::vector<std::string>*>(user)->emplace_back(text);
        },
        &lines);
  }
  // The listener holds a pointer to this fixture's lines. Clearing it here, before the members are
  // destroyed, keeps later log output from writing into a dead vector.
  void TearDown() override { engine::log::SetListener(nullptr, nullptr); }

  // Mesh and material may both be null; the tests use that for an empty holder and for a part
  // without a colour of its own.
  engine::MeshRenderer& Part(const char* name, std::shared_ptr<engine::Mesh> mesh,
                             std::shared_ptr<Material> material, engine::GameObject* parent = nullptr) {
    return world.CreateObject(name, parent)
        .AddComponent<engine::MeshRenderer>(std::move(mesh), std::move(material));
  }

  engine::World world{1};
  std::vector<std::string> lines;
};

TEST_F(MeshCombinerTest, TwoPartsEndUpInOneMeshInWorldPlacementWithTheirColours) {
  const auto box = engine::Primitives::Box(Vec3(1.0f));
  const auto cone = engine::Primitives::Cone(0.5f, 1.0f, 5, Vec4(0.5f, 1, 1, 1));
  engine::MeshRenderer& first = Part("Box", box, Material::Lit(Vec4(1, 0, 0, 1)));
  first.Object().transform.SetPosition(Vec3(3, 0, 0));
  first.tint = Vec4(0.5f, 1, 1, 1);
  // The second sits under a turned, scaled parent: its world matrix, not its local one, places it.
  engine::GameObject& holder = world.CreateObject("Holder");
  holder.transform.SetPosition(Vec3(0, 0, 10));
  holder.transform.SetEulerAngles(Vec3(0, 90, 0));
  holder.transform.SetLocalScale(Vec3(2.0f));
  engine::MeshRenderer& second = Part("Cone", cone, Material::Lit(Vec4(0, 1, 0, 1)), &holder);
  // The holder doubles this offset to 2 and its 90° yaw turns it from z to x, so the cone's origin
  // lands at (2, 0, 10). Using the local matrix would leave it at (0, 0, 1).
  second.Object().transform.SetLocalPosition(Vec3(0, 0, 1));

  engine::GameObject& combinerObject = world.CreateObject("Combined");
  auto& own = combinerObject.AddComponent<engine::MeshRenderer>(nullptr, Material::Lit(Vec4(1)));
  auto& combiner = combinerObject.AddComponent<MeshCombiner>();
  combiner.meshArray = {&first, &second};
  const auto mesh = combiner.CombineMeshes();

  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(own.mesh, mesh);
  EXPECT_NE(mesh, box);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Combining 2 meshes."), lines.end());
  ASSERT_EQ(mesh->Vertices().size(), box->Vertices().size() + cone->Vertices().size());
  ASSERT_EQ(mesh->TriangleCount(), box->TriangleCount() + cone->TriangleCount());
  const engine::Mat4 coneWorld = second.Object().transform.WorldMatrix();
  for (size_t i = 0; i < mesh->Vertices().size(); ++i) {
    const engine::Vertex& v = mesh->Vertices()[i];
    // Vertices follow the order of meshArray: the box's come first, and the cone's start at the
    // index equal to the box's vertex count.
    if (i < box->Vertices().size()) {
      // Compared exactly, since the box is moved without turning and its half-unit corners plus 3
      // are exact in float. The cone goes through a rotation and gets a tolerance instead.
      EXPECT_EQ(v.position, box->Vertices()[i].position + Vec3(3, 0, 0));
      EXPECT_EQ(v.color, Vec4(0.5f, 0, 0, 1));  // material red × tint
    } else {
      const engine::Vertex& source = cone->Vertices()[i - box->Vertices().size()];
      const Vec3 expected = Vec3(coneWorld * Vec4(source.position, 1.0f));
      EXPECT_NEAR(glm::distance(v.position, expected), 0.0f, 1e-5f);
      EXPECT_EQ(v.color, Vec4(0, 1, 0, 1));  // vertex colour × material green
    }
  }
  // The bounds are the merged ones: the box reaches furthest along x.
  EXPECT_NEAR(mesh->GetBounds().max.x, 3.5f, 1e-5f);
  // The sources are left as they were.
  EXPECT_EQ(first.mesh, box);
  // The colours go into the merged copy. The box mesh is shared, so writing them into it would
  // recolour whatever else draws it.
  EXPECT_EQ(box->Vertices()[0].color, Vec4(1));
}

TEST_F(MeshCombinerTest, RemovedEntriesAndEmptyHoldersAddNothingButAreCounted) {
  const auto box = engine::Primitives::Box(Vec3(1.0f));
  // Kept and Removed share one mesh, so a merged vertex count equal to a single box shows that
  // exactly one of them was added.
  engine::MeshRenderer& kept = Part("Kept", box, nullptr);
  engine::MeshRenderer& removed = Part("Removed", box, nullptr);
  engine::MeshRenderer& empty = Part("Empty", nullptr, nullptr);
  engine::GameObject& combinerObject = world.CreateObject("Combined");
  combinerObject.AddComponent<engine::MeshRenderer>();
  auto& combiner = combinerObject.AddComponent<MeshCombiner>();
  combiner.meshArray = {&kept, &removed, &empty};
  world.Remove(removed.Object());
  // The frame lets the removal take effect, so that meshArray holds an entry whose object is gone
  // by the time of the merge.
  world.RunFrame(1.0f / 60.0f);

  const auto mesh = combiner.CombineMeshes();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Combining 3 meshes."), lines.end());
  EXPECT_EQ(mesh->Vertices().size(), box->Vertices().size());
  EXPECT_EQ(mesh->Vertices()[0].color, Vec4(1));  // no material: plain white
}

TEST_F(MeshCombinerTest, WithoutItsOwnRendererItStillReturnsTheMergedMesh) {
  engine::MeshRenderer& part = Part("Part", engine::Primitives::Box(Vec3(1.0f)), nullptr);
  auto& combiner = world.CreateObject("Combined").AddComponent<MeshCombiner>();
  combiner.meshArray = {&part};
  // Taken before the merge because the check is on the increase: the missing renderer must give
  // one warning, and the part's missing material none.
  const int warnings = engine::log::WarningCount();
  const auto mesh = combiner.CombineMeshes();
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->TriangleCount(), 12u);
  EXPECT_EQ(engine::log::WarningCount(), warnings + 1);
}

}  // namespace
