// What a camera draws: switched-off objects, layers, the view's edges, drawing order; lights and
// debug lines. All on the CPU side, in a headless world.

#include "engine/render/render_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/occlusion_silhouette.h"
#include "engine/render/point_light.h"
#include "engine/render/primitives.h"
#include "engine/render/sprite.h"

using engine::BlendMode;
using engine::Camera;
using engine::GameObject;
using engine::Material;
using engine::MeshRenderer;
using engine::Vec3;
using engine::Vec4;

namespace {

// A camera at the origin looking along +z, and a few boxes in front of it.
class DrawListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GameObject& o = world.CreateObject("Camera");
    camera = &o.AddComponent<Camera>();
    camera->fieldOfView = 60.0f;
    camera->farClip = 100.0f;
  }

  MeshRenderer& Box(const char* name, const Vec3& at, std::shared_ptr<Material> material = nullptr) {
    GameObject& o = world.CreateObject(name);
    o.transform.SetPosition(at);
    return o.AddComponent<MeshRenderer>(box, material ? material : opaque);
  }

  std::vector<std::string> Names(const std::vector<engine::DrawItem>& items) {
    std::vector<std::string> names;
    for (const auto& i : items) names.push_back(i.renderer->Object().Name());
    return names;
  }

  engine::DrawList Collect() {
    engine::DrawList list;
    render.CollectDrawList(*camera, list);
    return list;
  }

  engine::World world;
  engine::RenderSystem& render = world.System<engine::RenderSystem>();
  Camera* camera = nullptr;
  std::shared_ptr<engine::Mesh> box = engine::Primitives::Box();
  std::shared_ptr<Material> opaque = Material::Lit(Vec4(1));
};

}  // namespace

TEST_F(DrawListTest, SwitchedOffObjectsAndRenderersAreNotDrawn) {
  Box("shown", Vec3(0, 0, 10));
  MeshRenderer& off = Box("off", Vec3(1, 0, 10));
  MeshRenderer& disabled = Box("disabled", Vec3(-1, 0, 10));
  GameObject& parent = world.CreateObject("parent");
  MeshRenderer& child = Box("child", Vec3(0, 1, 10));
  child.Object().SetParent(&parent);
  world.RunFrame(1.0f / 60);

  off.Object().SetActive(false);
  disabled.SetEnabled(false);
  parent.SetActive(false);  // switches the child off through its parent
  EXPECT_EQ(Names(Collect().opaque), std::vector<std::string>{"shown"});

  off.Object().SetActive(true);
  parent.SetActive(true);
  auto names = Names(Collect().opaque);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"child", "off", "shown"}));

  // Removed: gone after the end of the frame, and never drawn from a dangling pointer.
  world.Remove(off.Object());
  world.RunFrame(1.0f / 60);
  EXPECT_EQ(Collect().opaque.size(), 2u);
  EXPECT_EQ(render.Renderers().size(), 2u);  // shown and child: a renderer registers only while on
}

TEST_F(DrawListTest, TheDepthTextureIsDrawnOnlyWhereVisibleWaterReadsIt) {
  auto water = std::make_shared<Material>();
  water->kind = engine::MaterialKind::kWater;
  water->blend = BlendMode::kAlpha;
  water->pixelSize = 4.0f;
  MeshRenderer& behind = Box("Stone Behind The Pool", Vec3(0, -1.5f, 7.5f));
  MeshRenderer& aside = Box("Stone Aside", Vec3(6, 3, 8));
  MeshRenderer& pool = Box("Pool", Vec3(0, -1, 6), water);
  engine::Vec4 area(0.0f);
  EXPECT_FALSE(engine::RenderSystem::DepthTextureArea(*camera, Collect(), area));  // not asked for
  camera->depthTextureMode = engine::DepthTextureMode::kDepth;
  engine::DrawList list = Collect();
  ASSERT_TRUE(engine::RenderSystem::DepthTextureArea(*camera, list, area));
  // The area holds the pool's picture and a block around it, and not much more.
  const engine::Vec3 centre = camera->WorldToScreen(Vec3(0, -1, 6));
  EXPECT_GT(centre.x, area.x + 4.0f);
  EXPECT_LT(centre.x, area.x + area.z - 4.0f);
  EXPECT_GT(centre.y, area.y + 4.0f);
  EXPECT_LT(centre.y, area.y + area.w - 4.0f);
  for (int i = 0; i < 8; ++i) {
    const Vec3 corner(i & 1 ? 0.5f : -0.5f, i & 2 ? -0.5f : -1.5f, i & 4 ? 6.5f : 5.5f);
    const engine::Vec3 p = camera->WorldToScreen(corner);
    EXPECT_GE(p.x, area.x + 4.0f);
    EXPECT_LE(p.x, area.x + area.z - 4.0f);
    EXPECT_GE(p.y, area.y + 4.0f);
    EXPECT_LE(p.y, area.y + area.w - 4.0f);
  }
  EXPECT_LT(area.z, 600.0f);
  // Only what lies in that part of the picture is drawn into the texture.
  const auto item = [&](const MeshRenderer& r) {
    return *std::find_if(list.opaque.begin(), list.opaque.end(),
                         [&](const auto& i) { return i.renderer == &r; });
  };
  EXPECT_TRUE(engine::RenderSystem::MayCover(*camera, item(behind), area));
  EXPECT_FALSE(engine::RenderSystem::MayCover(*camera, item(aside), area));
  // Opaque water reads it too.
  water->blend = BlendMode::kOpaque;
  EXPECT_TRUE(engine::RenderSystem::DepthTextureArea(*camera, Collect(), area));
  // Water behind the camera or switched off: nothing reads the texture this frame.
  pool.Object().transform.SetPosition(Vec3(0, 0, -6));
  EXPECT_FALSE(engine::RenderSystem::DepthTextureArea(*camera, Collect(), area));
  pool.Object().transform.SetPosition(Vec3(0, -1, 6));
  pool.Object().SetActive(false);
  EXPECT_FALSE(engine::RenderSystem::DepthTextureArea(*camera, Collect(), area));
}

TEST_F(DrawListTest, CullingMaskPicksLayers) {
  MeshRenderer& model = Box("model", Vec3(0, 0, 10));
  Box("arena", Vec3(2, 0, 10));
  model.Object().SetLayer(18);
  camera->cullingMask = ~(1u << 18);
  EXPECT_EQ(Names(Collect().opaque), std::vector<std::string>{"arena"});
  camera->cullingMask = 1u << 18;
  EXPECT_EQ(Names(Collect().opaque), std::vector<std::string>{"model"});
}

TEST_F(DrawListTest, ObjectsOutsideTheViewAreCulledButEdgesAreKept) {
  Box("ahead", Vec3(0, 0, 10));
  Box("behind", Vec3(0, 0, -5));
  Box("beyond far plane", Vec3(0, 0, 120));
  Box("far left", Vec3(-40, 0, 10));
  // Its centre is outside the 60° view, but its corner reaches in: drawn.
  const float edge = 10.0f * std::tan(30.0f * engine::kDegToRad) * camera->Aspect();
  Box("straddling", Vec3(-edge - 0.4f, 0, 10));
  // Scaled up, a box far to the side reaches into view.
  MeshRenderer& big = Box("big", Vec3(-25, 0, 10));
  big.Object().transform.SetLocalScale(Vec3(40));
  auto names = Names(Collect().opaque);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"ahead", "big", "straddling"}));
}

TEST_F(DrawListTest, BlendedDrawFarToNearByQueueAndOpaquesNearToFar) {
  auto glass = Material::Unlit(Vec4(1, 1, 1, 0.5f), BlendMode::kAlpha);
  auto glow = Material::Unlit(Vec4(1), BlendMode::kAdditive);
  auto overlay = Material::Unlit(Vec4(1), BlendMode::kAlpha);
  overlay->renderQueue = 1;
  Box("near glass", Vec3(0, 0, 5), glass);
  Box("overlay far", Vec3(0, 0, 40), overlay);
  Box("far glass", Vec3(0, 0, 30), glass);
  Box("mid glow", Vec3(0, 0, 15), glow);
  Box("wall", Vec3(0, 0, 20));
  Box("pillar", Vec3(1, 0, 8), Material::Lit(Vec4(1, 0, 0, 1)));
  Box("post", Vec3(-1, 0, 12));
  auto underlay = Material::Unlit(Vec4(1));
  underlay->renderQueue = 1;
  Box("floor near", Vec3(0, -2, 3), underlay);

  const auto list = Collect();
  EXPECT_EQ(Names(list.blended),
            (std::vector<std::string>{"far glass", "mid glow", "near glass", "overlay far"}));
  // Opaque ones by queue, then near to far, so that what they hide is never shaded.
  EXPECT_EQ(Names(list.opaque), (std::vector<std::string>{"pillar", "post", "wall", "floor near"}));
}

// A silhouette takes the opaque meshes of its object and below, apart from the rest and grouped by
// silhouette (the nearest above each mesh); blended ones stay with the blended.
TEST_F(DrawListTest, MeshesBelowASilhouetteDrawApartInOneGroupEach) {
  Box("wall", Vec3(0, 0, 6));
  GameObject& hero = Box("hero", Vec3(0, 0, 12)).Object();
  const auto child = [&](const char* name, GameObject& parent, const Vec3& at, std::shared_ptr<Material> m) {
    GameObject& o = world.CreateObject(name, &parent);
    o.transform.SetLocalPosition(at);
    o.AddComponent<MeshRenderer>(box, m ? m : opaque);
    return &o;
  };
  GameObject& hand = *child("hand", hero, Vec3(1, 0, -2), nullptr);
  child("staff", hand, Vec3(0, 1, 0.5f), nullptr);
  child("aura", hero, Vec3(0), Material::Unlit(Vec4(1, 1, 1, 0.5f), BlendMode::kAlpha));
  GameObject& pet = *child("pet", hero, Vec3(-1, 0, -4), nullptr);
  child("pet tail", pet, Vec3(0, 0, 1), nullptr);
  // The inner one first: marking in the order of the silhouettes would let the outer one win.
  auto& petShape = pet.AddComponent<engine::OcclusionSilhouette>();
  auto& heroShape = hero.AddComponent<engine::OcclusionSilhouette>();

  auto list = Collect();
  EXPECT_EQ(Names(list.opaque), (std::vector<std::string>{"wall"}));
  EXPECT_EQ(Names(list.blended), (std::vector<std::string>{"aura"}));
  std::vector<std::pair<std::string, const engine::OcclusionSilhouette*>> shapes;
  for (const auto& i : list.silhouetted) shapes.emplace_back(i.renderer->Object().Name(), i.silhouette);
  using Shapes = decltype(shapes);
  EXPECT_EQ(shapes, (Shapes{{"pet", &petShape},
                            {"pet tail", &petShape},
                            {"hand", &heroShape},
                            {"staff", &heroShape},
                            {"hero", &heroShape}}));

  // Switched off, a silhouette leaves its meshes to the one above, or to the plain opaque pass.
  petShape.SetEnabled(false);
  list = Collect();
  EXPECT_EQ(list.silhouetted.size(), 5u);
  for (const auto& i : list.silhouetted) EXPECT_EQ(i.silhouette, &heroShape);
  heroShape.SetEnabled(false);
  list = Collect();
  EXPECT_TRUE(list.silhouetted.empty());
  EXPECT_EQ(list.opaque.size(), 6u);
}

TEST_F(DrawListTest, SpritesSortByOrderThenFarToNear) {
  const auto sprite = [&](const char* name, const Vec3& at, int order,
                          float alpha = 1.0f) -> engine::Sprite& {
    GameObject& o = world.CreateObject(name);
    o.transform.SetPosition(at);
    auto& s = o.AddComponent<engine::Sprite>(engine::SpriteShape::kFootprint, engine::Vec2(1),
                                             Vec4(1, 1, 1, alpha));
    s.sortingOrder = order;
    return s;
  };
  sprite("near", Vec3(0, 0, 5), 0);
  sprite("far", Vec3(0, 0, 20), 0);
  sprite("on top", Vec3(0, 0, 30), 1);
  sprite("invisible", Vec3(0, 0, 10), 0, 0.0f);
  sprite("off screen", Vec3(0, 50, 10), 0);
  std::vector<std::string> names;
  for (const auto& s : Collect().sprites) names.push_back(s.sprite->Object().Name());
  EXPECT_EQ(names, (std::vector<std::string>{"far", "near", "on top"}));
}

TEST_F(DrawListTest, CamerasDrawByDepthAndTheMainOneIsMarked) {
  GameObject& o = world.CreateObject("Overlay Camera");
  Camera& overlay = o.AddComponent<Camera>();
  overlay.depth = -1.0f;
  Camera& late = world.CreateObject("Late Camera").AddComponent<Camera>();  // same depth as `camera`
  std::vector<Camera*> order;
  render.CamerasInDrawOrder(order);
  EXPECT_EQ(order, (std::vector<Camera*>{&overlay, camera, &late}));  // equal depths: the first made first
  late.SetEnabled(false);
  EXPECT_EQ(render.MainCamera(), &overlay);  // none marked: the lowest depth
  camera->isMain = true;
  EXPECT_EQ(render.MainCamera(), camera);
  camera->Object().SetActive(false);
  EXPECT_EQ(render.MainCamera(), &overlay);
  overlay.SetEnabled(false);
  EXPECT_EQ(render.MainCamera(), nullptr);
}

TEST_F(DrawListTest, EachMeshIsLitByTheNearestLightsThatReachIt) {
  // Lights along +x at z = 10, one unit apart from x = −3, in front of the camera, each reaching 2.
  constexpr int kCount = engine::RenderSystem::kMaxPointLights + 4;
  std::vector<engine::PointLight*> lights;
  for (int i = 0; i < kCount; ++i) {
    GameObject& o = world.CreateObject("light");
    o.transform.SetPosition(Vec3(static_cast<float>(i) - 3.0f, 0, 10));
    lights.push_back(&o.AddComponent<engine::PointLight>());
    lights.back()->range = 2.0f;
  }
  lights[1]->intensity = 0.0f;                                   // dark: never chosen
  lights.back()->Object().transform.SetPosition(Vec3(0, 0, -10));  // behind the camera
  std::vector<engine::PointLightInView> candidates;
  render.CollectPointLights(*camera, candidates);
  const auto has = [](const std::vector<engine::PointLightInView>& list, const engine::PointLight* l) {
    return std::any_of(list.begin(), list.end(), [&](const auto& c) { return c.light == l; });
  };
  EXPECT_EQ(candidates.size(), static_cast<size_t>(kCount - 2));
  EXPECT_FALSE(has(candidates, lights[1]));
  EXPECT_FALSE(has(candidates, lights.back()));
  ASSERT_TRUE(has(candidates, lights[0]));
  EXPECT_EQ(candidates[0].position, Vec3(-3, 0, 10));

  // A small mesh at x = −3: only the lights within reach of its bounds, nearest first.
  std::vector<engine::PointLightInView> chosen;
  engine::DrawItem small;
  small.world = {Vec3(-3.5f, -0.5f, 9.5f), Vec3(-2.5f, 0.5f, 10.5f)};
  engine::RenderSystem::LightsFor(small, candidates, chosen);
  ASSERT_EQ(chosen.size(), 2u);  // 0 and 1.5 units off; the next is 2.5 off
  EXPECT_EQ(chosen[0].light, lights[0]);
  EXPECT_EQ(chosen[1].light, lights[2]);

  // A mesh far from every light is lit by none.
  engine::DrawItem far;
  far.world = {Vec3(-1, 29, 9), Vec3(1, 31, 11)};
  engine::RenderSystem::LightsFor(far, candidates, chosen);
  EXPECT_TRUE(chosen.empty());

  // Reached by all of them (their range grown), a mesh gets the nearest kMaxPointLights: seen from
  // x = 2.2, every light but the two farthest, x = −3 and the last.
  for (engine::PointLight* l : lights) l->range = 100.0f;
  engine::DrawItem wide;
  wide.world = {Vec3(2.2f, 0, 10), Vec3(2.2f, 0, 10)};
  engine::RenderSystem::LightsFor(wide, candidates, chosen);
  ASSERT_EQ(chosen.size(), static_cast<size_t>(engine::RenderSystem::kMaxPointLights));
  EXPECT_FALSE(has(chosen, lights[0]));
  EXPECT_FALSE(has(chosen, lights[kCount - 2]));
  for (int i = 2; i < kCount - 2; ++i) EXPECT_TRUE(has(chosen, lights[i])) << "light " << i;
}

TEST_F(DrawListTest, DebugLinesLastOneFrame) {
  render.DrawLine(Vec3(0), Vec3(1), Vec4(1, 0, 0, 1));
  render.DrawLines({{Vec3(0), Vec3(0, 1, 0), Vec4(1)}, {Vec3(1), Vec3(2), Vec4(1)}});
  EXPECT_EQ(render.PendingDebugLines().size(), 3u);
  world.RunFrame(1.0f / 60);
  EXPECT_TRUE(render.PendingDebugLines().empty());
}
