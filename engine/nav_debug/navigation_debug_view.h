#pragma once
// NavigationDebugView: draws the navigation debug view (Navigation::SetDebugView, --nav-debug)
// with the renderer's debug lines. Made by whoever turns the view on (the runner); a World without
// it draws no navigation lines, whatever the view's setting.
//
// In every frame the renderer draws (RenderSystem::IsDrawing, not paused), just before it draws,
// and while the view is on: the mesh's triangles in cyan, then each walking agent's path ahead in
// yellow, every line lifted 0.05 units so that the floor it lies on does not hide it. Headless
// runs draw nothing and pay nothing.

#include "engine/core/world.h"

namespace engine {

class Navigation;
class RenderSystem;

class NavigationDebugView final : public WorldSystem {
 public:
  // Just before the renderer, so that the lines join this frame's picture.
  static constexpr int kOrder = kRenderOrder - 1;

  explicit NavigationDebugView(World& world) : WorldSystem(world) {}
  int Order() const override { return kOrder; }

  // Hands the view's lines to `render` for this frame, if the view is on; nothing otherwise.
  static void AddLines(Navigation& nav, RenderSystem& render);

  void OnRender() override;
};

}  // namespace engine
