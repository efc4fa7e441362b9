// The navigation debug view reaches the renderer's debug lines: the mesh, then the paths, each
// line lifted off the floor, and only while the view is on and the renderer draws.

#include "engine/nav_debug/navigation_debug_view.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/render/render_system.h"
#include "tests/nav/nav_fixture.h"

using engine::DebugLine;
using engine::GameObject;
using engine::Vec3;
using engine::Vec4;

namespace test {
namespace {

class NavigationDebugViewTest : public NavTest {
 protected:
  NavigationDebugViewTest() : render(world.System<engine::RenderSystem>()) {}
  engine::RenderSystem& render;
};

TEST_F(NavigationDebugViewTest, GivesTheMeshThenThePathsLiftedWhileTheViewIsOn) {
  BuildArena(/*wall=*/true);
  GameObject& walker = Walker("walker", Vec3(-4, 0, 0));
  Agent(walker).SetDestination(Vec3(4, 0, 0));
  Steps(3);

  engine::NavigationDebugView::AddLines(nav, render);
  EXPECT_TRUE(render.PendingDebugLines().empty());

  nav.SetDebugView(true);
  engine::NavigationDebugView::AddLines(nav, render);
  const std::vector<Vec3> mesh = nav.NavMeshLines();
  const std::vector<Vec3> paths = nav.PathLines();
  ASSERT_FALSE(mesh.empty());
  ASSERT_FALSE(paths.empty());
  const std::vector<DebugLine>& lines = render.PendingDebugLines();
  ASSERT_EQ(lines.size(), mesh.size() / 2 + paths.size() / 2);
  const Vec3 lift(0, 0.05f, 0);
  for (size_t i = 0; i < lines.size(); ++i) {
    const bool onMesh = i < mesh.size() / 2;
    const std::vector<Vec3>& from = onMesh ? mesh : paths;
    const size_t k = 2 * (onMesh ? i : i - mesh.size() / 2);
    ASSERT_EQ(lines[i].from, from[k] + lift) << "line " << i;
    ASSERT_EQ(lines[i].to, from[k + 1] + lift) << "line " << i;
    ASSERT_EQ(lines[i].color, onMesh ? Vec4(0.2f, 0.9f, 1.0f, 1.0f) : Vec4(1.0f, 0.9f, 0.2f, 1.0f))
        << "line " << i;
  }
}

TEST_F(NavigationDebugViewTest, AHeadlessWorldGetsNoLinesWithTheViewOn) {
  BuildArena(/*wall=*/false);
  nav.SetDebugView(true);
  world.System<engine::NavigationDebugView>().OnRender();
  EXPECT_TRUE(render.PendingDebugLines().empty());  // the renderer does not draw
}

}  // namespace
}  // namespace test
