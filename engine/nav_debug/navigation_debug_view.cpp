#include "engine/nav_debug/navigation_debug_view.h"

#include <vector>

#include "engine/core/math.h"
#include "engine/nav/navigation.h"
#include "engine/render/render_system.h"

namespace engine {

void NavigationDebugView::AddLines(Navigation& nav, RenderSystem& render) {
  if (!nav.DebugViewEnabled()) return;
  const Vec3 lift(0.0f, 0.05f, 0.0f);
  const auto add = [&](const std::vector<Vec3>& pairs, const Vec4& color) {
    for (size_t i = 0; i + 1 < pairs.size(); i += 2)
      render.DrawLine(pairs[i] + lift, pairs[i + 1] + lift, color);
  };
  add(nav.NavMeshLines(), Vec4(0.2f, 0.9f, 1.0f, 1.0f));
  add(nav.PathLines(), Vec4(1.0f, 0.9f, 0.2f, 1.0f));
}

void NavigationDebugView::OnRender() {
  Navigation* nav = world_.FindSystem<Navigation>();
  RenderSystem* render = world_.FindSystem<RenderSystem>();
  if (!nav || !render || !render->IsDrawing() || render->IsPaused()) return;
  AddLines(*nav, *render);
}

}  // namespace engine
