#pragma once
// RenderSystem: what the world looks like, and (with a window) drawing it in step 7 of the frame.
//
// It always exists once anything asks for it: cameras, renderers, sprites and lights register here
// whether or not there is a window, so that game code can project points through a camera in a
// headless run (the screen then keeps its default size, 1280 × 720). Only after EnableDrawing,
// with a current GL 3.3 context, does OnRender draw. The canvas draws after it (a higher Order).
//
// Per camera, in ascending camera depth: clear; an optional depth pre-pass for the depth texture;
// opaque meshes; the silhouettes of hidden objects that show them (OcclusionSilhouette), then those
// objects' opaque meshes; blended meshes far to near; sprites; particles; debug lines.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/world.h"
#include "engine/render/mesh.h"

namespace engine {

class Camera;
class GameObject;
class MeshRenderer;
class OcclusionSilhouette;
class PointLight;
class Sprite;
class GlRenderer;

// The one directional light and the ambient light of the scene.
struct LightingSettings {
  Vec3 direction = Vec3(-0.35f, -0.85f, 0.4f);  // the way the light travels (normalised when used)
  Vec3 color{1.0f, 0.86f, 0.68f};               // warm key light
  float intensity = 0.85f;
  Vec3 ambient{0.30f, 0.29f, 0.37f};  // cool fill, so shaded sides stay readable
};

struct DebugLine {
  Vec3 from{0.0f};
  Vec3 to{0.0f};
  Vec4 color{1.0f};
};

// One thing to draw for one camera, with what sorting needs.
struct DrawItem {
  const MeshRenderer* renderer = nullptr;
  Mat4 model{1.0f};
  float depth = 0.0f;  // of the bounds' centre along the camera's view direction
  Bounds world;        // the mesh's bounds carried into the world (a box around them)
  const OcclusionSilhouette* silhouette = nullptr;  // set in DrawList::silhouetted only
};
struct SpriteItem {
  const Sprite* sprite = nullptr;
  Mat4 model{1.0f};
  float depth = 0.0f;
};
// Everything one camera draws this frame, in drawing order within each list.
struct DrawList {
  std::vector<DrawItem> opaque;       // near to far
  std::vector<DrawItem> silhouetted;  // opaque ones below a silhouette: by silhouette, near to far
  std::vector<DrawItem> blended;      // by render queue, then far to near
  std::vector<SpriteItem> sprites;    // by sorting order, then far to near
  void Clear() {
    opaque.clear();
    silhouetted.clear();
    blended.clear();
    sprites.clear();
  }
};

// A light that may light something a camera draws, with where it is this frame.
struct PointLightInView {
  const PointLight* light = nullptr;
  Vec3 position{0.0f};
};

// What the last drawn frame cost.
struct RenderStats {
  int cameras = 0;
  int drawCalls = 0;
  int64_t triangles = 0;
  int sprites = 0;
  int particles = 0;
  int meshUploads = 0;  // meshes welded and written to the GPU: new ones, or whose version moved on
};

class RenderSystem : public WorldSystem {
 public:
  static constexpr int kMaxPointLights = 8;

  explicit RenderSystem(World& world);
  ~RenderSystem() override;
  int Order() const override { return kRenderOrder; }

  // The screen size in pixels is the Screen's (engine/core/screen.h), which the window sets.

  LightingSettings& Lighting() { return lighting_; }
  const LightingSettings& Lighting() const { return lighting_; }

  // --- cameras ---
  // The active camera marked isMain (the first registered of them), else the active camera with the
  // lowest depth; nullptr when there is none.
  Camera* MainCamera() const;
  // Active cameras, lowest depth first (ties in order of registration).
  void CamerasInDrawOrder(std::vector<Camera*>& out) const;

  // What `camera` sees this frame: active renderers and sprites on layers in its mask whose bounds
  // touch its view, sorted for drawing; opaque renderers below an active OcclusionSilhouette go to
  // `silhouetted`. Fills `out` (cleared first); allocates only to grow it.
  void CollectDrawList(const Camera& camera, DrawList& out) const;
  // Where the depth pre-pass is worth drawing for `camera` this frame: only where something it draws
  // reads the depth texture (a water material), and only if the camera asks for the texture
  // (DepthTextureMode::kDepth). Returns false when nothing does; otherwise `area` gets the pixels
  // (x, y, width, height, from the bottom-left corner of the camera's rectangle) that every water
  // item may cover, widened by its pixel blocks. A camera whose water is out of view pays nothing.
  static bool DepthTextureArea(const Camera& camera, const DrawList& list, Vec4& area);
  // Whether `item`'s world bounds may cover any pixel of `area` (pixels as above).
  static bool MayCover(const Camera& camera, const DrawItem& item, const Vec4& area);
  // The lights that may light something `camera` draws: active, not dark, on a layer it draws, and
  // reaching into its view.
  void CollectPointLights(const Camera& camera, std::vector<PointLightInView>& out) const;
  // Of `candidates`, the lights whose reach touches `item`'s world bounds, nearest first, at most
  // kMaxPointLights: each mesh is lit by the lights around it, and pays only for those.
  static void LightsFor(const DrawItem& item, const std::vector<PointLightInView>& candidates,
                        std::vector<PointLightInView>& out);

  // --- debug lines: drawn at the end of this frame, then forgotten ---
  // Lines given before this frame's OnRender are drawn in it: a system of a lower Order may add its
  // own in its OnRender.
  void DrawLine(const Vec3& from, const Vec3& to, const Vec4& color = Vec4(1.0f));
  void DrawLines(const std::vector<DebugLine>& lines);
  const std::vector<DebugLine>& PendingDebugLines() const { return debugLines_; }

  // --- drawing ---
  // Needs the GL 3.3 context current on this thread. Returns false (and logs why) if the driver is
  // too old or a shader fails; the system then goes on without drawing.
  bool EnableDrawing();
  // Frees every GL object; call while the context is still current (the window does, on closing).
  void DisableDrawing();
  bool IsDrawing() const { return gl_ != nullptr; }
  // While paused (a minimised window) nothing is drawn.
  void SetPaused(bool paused) { paused_ = paused; }
  bool IsPaused() const { return paused_; }
  const RenderStats& LastStats() const { return stats_; }
  // Frames actually drawn so far (not counting paused or windowless ones).
  int64_t DrawnFrameCount() const { return drawnFrames_; }

  // --- registration (the components do this when they are switched on and off) ---
  void Register(Camera& camera);
  void Unregister(Camera& camera);
  void Register(MeshRenderer& renderer);
  void Unregister(MeshRenderer& renderer);
  void Register(Sprite& sprite);
  void Unregister(Sprite& sprite);
  void Register(PointLight& light);
  void Unregister(PointLight& light);
  void Register(OcclusionSilhouette& silhouette);
  void Unregister(OcclusionSilhouette& silhouette);
  const std::vector<MeshRenderer*>& Renderers() const { return renderers_; }
  const std::vector<Sprite*>& Sprites() const { return sprites_; }

  void OnRender() override;
  void OnEndFrame() override;

 private:
  template <class T>
  static void AddTo(std::vector<T*>& list, T& item);
  void MarkSilhouetted(GameObject& node, const OcclusionSilhouette& silhouette) const;
  template <class T>
  static void RemoveFrom(std::vector<T*>& list, T& item);

  LightingSettings lighting_;
  std::vector<Camera*> cameras_;
  std::vector<MeshRenderer*> renderers_;
  std::vector<Sprite*> sprites_;
  std::vector<PointLight*> lights_;
  std::vector<OcclusionSilhouette*> silhouettes_;
  // Numbers each CollectDrawList, so that a renderer's silhouette mark from an earlier one reads
  // as none.
  mutable uint64_t collectStamp_ = 0;
  std::vector<DebugLine> debugLines_;
  std::unique_ptr<GlRenderer> gl_;
  RenderStats stats_;
  int64_t drawnFrames_ = 0;
  bool paused_ = false;
};

}  // namespace engine
