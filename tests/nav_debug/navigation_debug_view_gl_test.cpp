// The navigation debug view in a real picture, on a virtual display: the mesh's lines show in the
// frame they are given in, only while the view is on, and only through NavigationDebugView.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/navigation.h"
#include "engine/nav_debug/navigation_debug_view.h"
#include "engine/render/camera.h"
#include "engine/render/window.h"

using engine::Vec3;
using engine::Vec4;

namespace {

// A window with a camera straight above a 10 × 10 walkable floor, over black.
class NavigationDebugPicture : public ::testing::Test {
 protected:
  void SetUp() override {
    world.System<engine::InputSystem>();
    engine::WindowOptions options;
    options.width = 320;
    options.height = 240;
    options.vsync = false;
    window = engine::Window::Create(world, options);
    ASSERT_NE(window, nullptr) << "these tests need a display (they run under xvfb-run)";
    engine::GameObject& eye = world.CreateObject("Camera");
    eye.transform.SetPosition(Vec3(0, 12, 0));
    eye.transform.SetEulerAngles(Vec3(90, 0, 0));
    eye.AddComponent<engine::Camera>().clearColor = Vec4(0, 0, 0, 1);
    engine::NavMeshSource floor;
    floor.name = "floor";
    floor.walkable.push_back(engine::NavShape::Box(Vec3(0, -0.5f, 0), Vec3(10, 1, 10)));
    ASSERT_TRUE(nav.BuildNavMesh(floor));
  }

  // Draws a frame and counts the pixels in the mesh lines' cyan.
  int CyanPixels() {
    world.RunFrame(1.0f / 60.0f);
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
    EXPECT_TRUE(window->ReadPixels(pixels, width, height));
    window->Present();
    int count = 0;
    for (size_t i = 0; i + 3 < pixels.size(); i += 4) {
      if (pixels[i] < 100 && pixels[i + 1] > 180 && pixels[i + 2] > 200) ++count;
    }
    return count;
  }

  engine::World world;
  engine::Navigation& nav = world.System<engine::Navigation>();
  std::unique_ptr<engine::Window> window;
};

}  // namespace

TEST_F(NavigationDebugPicture, TheMeshShowsWhileTheViewIsOnAndItsDrawerRuns) {
  EXPECT_EQ(CyanPixels(), 0);
  nav.SetDebugView(true);
  EXPECT_EQ(CyanPixels(), 0) << "the renderer draws no navigation of its own";
  world.System<engine::NavigationDebugView>();
  EXPECT_GT(CyanPixels(), 100);
  nav.SetDebugView(false);
  EXPECT_EQ(CyanPixels(), 0);
}
