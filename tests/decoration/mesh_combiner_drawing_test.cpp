// The merged mesh draws what its parts drew: the same pixels, under the same light, once the parts
// are switched off and the combiner's renderer draws the merge in their place.

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "decoration/mesh_combiner.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "tests/render/gl_window_fixture.h"

using engine::Material;
using engine::Vec3;
using engine::Vec4;

namespace {

// The shared window, its camera raised and turned down towards the parts around the origin.
class MeshCombinerDrawing : public test::GlWindowTest {
 protected:
  void SetUp() override {
    GlWindowTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    camera->Object().transform.SetPosition(Vec3(0, 6, -8));
    camera->Object().transform.SetEulerAngles(Vec3(35, 0, 0));
  }

  // Pixels whose colour differs by more than `tolerance` in a channel.
  static int Differing(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int tolerance) {
    if (a.size() != b.size()) return -1;
    int count = 0;
    for (size_t i = 0; i + 3 < a.size(); i += 4) {
      for (size_t k = 0; k < 3; ++k) {
        if (std::abs(static_cast<int>(a[i + k]) - static_cast<int>(b[i + k])) > tolerance) {
          ++count;
          break;
        }
      }
    }
    return count;
  }
};

TEST_F(MeshCombinerDrawing, TheMergedMeshDrawsWhatItsPartsDrew) {
  // Parts of different colours, tints and placements, one under a turned, scaled parent.
  std::vector<engine::GameObject*> parts;
  auto& floor = world.CreateObject("Floor").AddComponent<engine::MeshRenderer>(
      engine::Primitives::Grid(8, 8, 2), Material::Lit(Vec4(0.6f, 0.5f, 0.4f, 1)));
  auto& box = world.CreateObject("Box").AddComponent<engine::MeshRenderer>(
      engine::Primitives::Box(Vec3(1.2f)), Material::Lit(Vec4(0.9f, 0.2f, 0.1f, 1)));
  // Half the box's edge of 1.2 is 0.6, so at this height it stands on the floor at y = 0.
  box.Object().transform.SetPosition(Vec3(-1.5f, 0.6f, 0.5f));
  box.Object().transform.SetEulerAngles(Vec3(0, 30, 0));
  box.tint = Vec4(0.8f, 1.0f, 0.6f, 1);
  engine::GameObject& holder = world.CreateObject("Holder");
  holder.transform.SetPosition(Vec3(1.5f, 0, 0));
  holder.transform.SetEulerAngles(Vec3(0, -50, 10));
  holder.transform.SetLocalScale(Vec3(1.5f));
  // Its own vertex colour is not white, so the merge has to multiply it with the material: (0.4,
  // 1, 0.7) × (0.3, 0.9, 0.5) gives (0.12, 0.9, 0.35).
  auto& cone =
      world.CreateObject("Cone", &holder)
          .AddComponent<engine::MeshRenderer>(engine::Primitives::Cone(0.6f, 1.4f, 7, Vec4(0.4f, 1, 0.7f, 1)),
                                              Material::Lit(Vec4(0.3f, 0.9f, 0.5f, 1)));
  cone.Object().transform.SetLocalPosition(Vec3(0, 0.7f, 0));

  const std::vector<uint8_t> byParts = Frame();
  for (engine::MeshRenderer* r : {&floor, &box, &cone}) r->Object().SetActive(false);
  const std::vector<uint8_t> empty = Frame();
  // At least a tenth of the 76800 pixels, 7680, must change when the parts go. Without this check
  // two blank pictures would agree and the test would prove nothing.
  ASSERT_GT(Differing(byParts, empty, 8), 320 * 240 / 10)
      << "the parts must cover a good part of the picture";

  engine::GameObject& merged = world.CreateObject("Merged");
  // White, because the merged vertices already carry material colour times tint; a coloured
  // material here would multiply in a second time. The mesh stays null until CombineMeshes sets
  // it.
  merged.AddComponent<engine::MeshRenderer>(nullptr, Material::Lit(Vec4(1)));
  auto& combiner = merged.AddComponent<MeshCombiner>();
  combiner.meshArray = {&floor, &box, &cone};
  combiner.CombineMeshes();
  const std::vector<uint8_t> byMerge = Frame();
  // Rounding in the transforms may move an edge pixel or two.
  EXPECT_LE(Differing(byParts, byMerge, 3), 40);
}

}  // namespace
