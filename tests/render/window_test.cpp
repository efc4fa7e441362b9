// The window and the GL renderer for real, on a virtual display: what ends up in the pixels.

#include "engine/render/window.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/render/camera.h"
#include "engine/render/halve_image.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/occlusion_silhouette.h"
#include "engine/render/point_light.h"
#include "engine/render/primitives.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite.h"
#include "engine/render/texture_atlas.h"
#include "tests/render/gl_window_fixture.h"

using engine::Material;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

namespace {

// Draws small scenes through a real window and compares the pixels read back with the colours the
// scene should give. SetUp builds a world, a window and a camera; a test adds boxes, sprites or
// lines and calls Frame, which steps the world once and copies the picture into a shared pixel
// buffer. At and Centre look only into that copy, so a change to the scene shows up in a check
// after another Frame.
struct Rgb {
  int r, g, b;
  friend bool operator==(const Rgb& a, const Rgb& b) = default;
};
// GoogleTest finds this by argument-dependent lookup, so it stays in Rgb's namespace; without it a
// failed comparison would print raw bytes.
std::ostream& operator<<(std::ostream& os, const Rgb& c) {
  return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// The shared window, with boxes to put in front of its camera and pixels read by screen point.
class WindowTest : public test::GlWindowTest {
 protected:
  // The material is shared with the caller, so a test that keeps the pointer can alter it
  // afterwards and see the box change in the next frame.
  engine::MeshRenderer& Box(const Vec3& at, std::shared_ptr<Material> material, Vec3 size = Vec3(1)) {
    engine::GameObject& o = world.CreateObject("Box");
    o.transform.SetPosition(at);
    return o.AddComponent<engine::MeshRenderer>(engine::Primitives::Box(size), std::move(material));
  }

  // The pixel of the last frame at screen coordinates (bottom-left origin).
  Rgb At(Vec2 screen) const {
    const int x = static_cast<int>(screen.x), y = static_cast<int>(screen.y);
    const uint8_t* p = &pixels[(static_cast<size_t>(height - 1 - y) * width + static_cast<size_t>(x)) * 4];
    return Rgb{p[0], p[1], p[2]};
  }
  Rgb Centre() const { return At(Vec2(width / 2, height / 2)); }
};

const Rgb kBlue{0, 0, 255};

}  // namespace

TEST_F(WindowTest, DrawableSizeIsTheScreenSize) {
  const Vec2 size = window->DrawableSize();
  // At least 320 rather than exactly: on a high-density display the drawable can hold more pixels
  // than the window's nominal size.
  EXPECT_GE(size.x, 320.0f);
  EXPECT_EQ(world.System<engine::Screen>().Size(), size);
  EXPECT_TRUE(world.System<engine::RenderSystem>().IsDrawing());
}

TEST_F(WindowTest, PictureHasPlusXOnTheRightAndShowsOnlyWhatIsSwitchedOn) {
  engine::MeshRenderer& red = Box(Vec3(0, 0, 5), Material::Unlit(Vec4(1, 0, 0, 1)));
  Box(Vec3(1.5f, 0, 5), Material::Unlit(Vec4(0, 1, 0, 1)), Vec3(0.5f));
  Frame();
  EXPECT_EQ(Centre(), (Rgb{255, 0, 0}));
  // The green box at +x is drawn right of the centre, where the camera's projection says.
  const Vec2 green = Vec2(camera->WorldToScreen(Vec3(1.5f, 0, 5)));
  EXPECT_GT(green.x, static_cast<float>(width) * 0.5f + 20.0f);
  EXPECT_EQ(At(green), (Rgb{0, 255, 0}));
  // The mirrored spot must be background: a picture flipped left to right would put the green box
  // here.
  EXPECT_EQ(At(Vec2(static_cast<float>(width) - green.x, green.y)), kBlue);

  red.Object().SetActive(false);
  Frame();
  EXPECT_EQ(Centre(), kBlue);
  // Back on before the renderer is disabled, so the next check depends on the component's own
  // switch alone.
  red.Object().SetActive(true);
  red.SetEnabled(false);
  Frame();
  EXPECT_EQ(Centre(), kBlue);
}

TEST_F(WindowTest, BackFacesAreCulledUnlessTheMaterialIsDoubleSided) {
  // From inside a box every face turns its back to the camera.
  auto inside = Material::Unlit(Vec4(1, 1, 0, 1));
  Box(Vec3(0, 0, 0), inside, Vec3(4));
  Frame();
  EXPECT_EQ(Centre(), kBlue);
  inside->doubleSided = true;
  Frame();
  EXPECT_EQ(Centre(), (Rgb{255, 255, 0}));
}

// A figure of two boxes, the back one wider, with its right side behind a grey wall: the wall shows
// the silhouette's colour, blended once, just where it hides the figure; the figure's own boxes
// hiding each other show no colour, nor does a slab just in front of it (closer than the margin).
TEST_F(WindowTest, OcclusionSilhouetteShowsOnceWhereTheSceneryHidesTheObject) {
  const auto grey = Material::Unlit(Vec4(0.4f, 0.4f, 0.4f, 1));
  Box(Vec3(1.0f, 0, 6), grey, Vec3(1.2f, 4, 0.5f));
  Box(Vec3(-0.5f, -0.7f, 9.4f), grey, Vec3(0.6f, 0.4f, 0.1f));  // 0.15 in front of the figure
  engine::GameObject& figure = world.CreateObject("Figure");
  figure.transform.SetPosition(Vec3(0, 0, 10));
  const auto part = [&](const Vec3& at, const Vec3& size, const Vec4& color) {
    engine::GameObject& o = world.CreateObject("Part", &figure);
    o.transform.SetLocalPosition(at);
    o.AddComponent<engine::MeshRenderer>(engine::Primitives::Box(size), Material::Unlit(color));
  };
  part(Vec3(0), Vec3(2, 2, 1), Vec4(1, 0, 0, 1));
  part(Vec3(0, 0, 2), Vec3(4, 0.6f, 1), Vec4(0, 1, 0, 1));
  auto& silhouette = figure.AddComponent<engine::OcclusionSilhouette>(Vec4(1, 0.2f, 0.6f, 0.5f));

  const auto pixel = [&](const Vec3& world) { return At(Vec2(camera->WorldToScreen(world))); };
  const Vec3 bothHidden(0.85f, 0, 9.5f);    // the front box, and the back box behind it, behind the wall
  const Vec3 backHidden(1.7f, 0, 11.5f);    // the back box alone behind the wall
  const Vec3 wallAlone(1.5f, 1.5f, 5.75f);  // nothing behind
  const Vec3 slab(-0.5f, -0.7f, 9.35f);
  const Vec3 frontShown(-0.5f, 0, 9.5f);  // in front of the back box
  const Vec3 backShown(-1.7f, 0, 11.5f);
  const Rgb wall{102, 102, 102};   // 0.4
  const Rgb tinted{179, 77, 128};  // half the wall's, half the silhouette's
  const auto near = [](const Rgb& got, const Rgb& want) {
    return std::abs(got.r - want.r) <= 2 && std::abs(got.g - want.g) <= 2 && std::abs(got.b - want.b) <= 2;
  };

  Frame();
  const int drawCalls = world.System<engine::RenderSystem>().LastStats().drawCalls;
  for (const Vec3& p : {bothHidden, backHidden}) EXPECT_PRED2(near, pixel(p), tinted) << p.x;
  EXPECT_EQ(pixel(wallAlone), wall);
  EXPECT_EQ(pixel(slab), wall);
  EXPECT_EQ(pixel(frontShown), (Rgb{255, 0, 0}));
  EXPECT_EQ(pixel(backShown), (Rgb{0, 255, 0}));
  silhouette.depthMargin = 0.0f;
  Frame();
  EXPECT_PRED2(near, pixel(slab), tinted);

  silhouette.SetEnabled(false);
  Frame();
  for (const Vec3& p : {bothHidden, backHidden, wallAlone}) EXPECT_EQ(pixel(p), wall) << p.x;
  EXPECT_EQ(pixel(frontShown), (Rgb{255, 0, 0}));
  // What it costs: one more draw of each of the figure's two meshes.
  EXPECT_EQ(world.System<engine::RenderSystem>().LastStats().drawCalls, drawCalls - 2);
}

TEST_F(WindowTest, SpritesBlendByAlphaOrAdd) {
  const auto sprite = [&](const Vec3& at, Vec4 color, engine::SpriteBlend blend) {
    engine::GameObject& o = world.CreateObject("Sprite");
    o.transform.SetPosition(at);
    auto& s = o.AddComponent<engine::Sprite>(engine::SpriteShape::kPlain, Vec2(1), color);
    s.blend = blend;
  };
  sprite(Vec3(-0.8f, 0, 5), Vec4(1, 1, 1, 0.5f), engine::SpriteBlend::kAlpha);
  sprite(Vec3(0.8f, 0, 5), Vec4(1, 0, 0, 0.5f), engine::SpriteBlend::kAdditive);
  Frame();
  const Rgb mixed = At(Vec2(camera->WorldToScreen(Vec3(-0.8f, 0, 5))));
  // Half white over blue: red and green come to 0.5 × 255 = 127.5, blue to 127.5 + 127.5 = 255.
  EXPECT_NEAR(mixed.r, 128, 2);
  EXPECT_NEAR(mixed.g, 128, 2);
  EXPECT_EQ(mixed.b, 255);
  const Rgb added = At(Vec2(camera->WorldToScreen(Vec3(0.8f, 0, 5))));
  EXPECT_NEAR(added.r, 128, 2);
  EXPECT_EQ(added.g, 0);
  // Adding keeps the background whole; alpha blending would have halved this blue to about 128.
  EXPECT_EQ(added.b, 255);
}

// Sprites and particles stream through one vertex buffer, each batch after the last. Runs of one
// blend mode make a batch each; a large batch between them makes the buffer go round and grow
// mid-frame. Each sprite still shows its own colour of this frame, frame after frame.
TEST_F(WindowTest, QuadBatchesDrawTheirOwnCornersAsTheStreamGoesRoundAndGrows) {
  constexpr int kShown = 6;
  std::vector<engine::Sprite*> shown;
  for (int i = 0; i < kShown; ++i) {
    engine::GameObject& o = world.CreateObject("Sprite");
    o.transform.SetPosition(Vec3(-1.0f + 0.4f * static_cast<float>(i), 0, 5));
    auto& s = o.AddComponent<engine::Sprite>(engine::SpriteShape::kPlain, Vec2(0.25f), Vec4(1));
    s.blend = i % 2 ? engine::SpriteBlend::kAdditive : engine::SpriteBlend::kAlpha;
    s.sortingOrder = 2 * i;
    shown.push_back(&s);
  }
  // A heap of specks in one batch after the second sprite, more of them some frames than others:
  // up to 48,000 corners, past the buffer's first room.
  constexpr int kMostSpecks = 12000;
  std::vector<engine::Sprite*> specks;
  for (int i = 0; i < kMostSpecks; ++i) {
    engine::GameObject& o = world.CreateObject("Speck");
    o.transform.SetPosition(Vec3(0, 0.8f, 5));
    auto& s = o.AddComponent<engine::Sprite>(engine::SpriteShape::kPlain, Vec2(0.05f), Vec4(1));
    s.sortingOrder = 3;
    specks.push_back(&s);
  }
  for (int frame = 0; frame < 40; ++frame) {
    const int speckCount = 2000 + (frame % 5) * 2500;
    for (int i = 0; i < kMostSpecks; ++i) specks[i]->color.w = i < speckCount ? 1.0f : 0.0f;
    std::vector<Rgb> expected;
    for (int i = 0; i < kShown; ++i) {
      const int r = (37 * frame + 50 * i) % 256, g = (91 * frame + 30 * i) % 256;
      shown[i]->color = Vec4(static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, 0, 1);
      expected.push_back(Rgb{r, g, i % 2 ? 255 : 0});  // added to the blue background, or over it
    }
    Frame();
    for (int i = 0; i < kShown; ++i) {
      EXPECT_EQ(At(Vec2(camera->WorldToScreen(shown[i]->Object().transform.Position()))), expected[i])
          << "frame " << frame << ", sprite " << i;
    }
  }
}

TEST_F(WindowTest, LitFacesTurnedToTheLightAreBrighter) {
  engine::LightingSettings& light = world.System<engine::RenderSystem>().Lighting();
  light.direction = Vec3(0, 0, 1);  // shining along the view, onto the faces the camera sees
  light.color = Vec3(1);
  light.intensity = 0.5f;
  light.ambient = Vec3(0.25f);
  Box(Vec3(0, 0, 5), Material::Lit(Vec4(1, 1, 1, 1)));
  Frame();
  // 0.25 × (0.8 + 0.2 × 0) ambient for a face looking sideways, plus 0.5 of key light.
  const Rgb lit = Centre();
  EXPECT_NEAR(lit.r, static_cast<int>((0.25f * 0.8f + 0.5f) * 255.0f + 0.5f), 2);
  light.direction = Vec3(0, 0, -1);  // from behind the box: its front is in shade
  Frame();
  // Light from behind adds nothing and takes nothing away, which leaves the ambient 0.2 × 255 =
  // 51.
  EXPECT_NEAR(Centre().r, static_cast<int>(0.25f * 0.8f * 255.0f + 0.5f), 2);
}

// Each face is lit as the side the camera sees, with its own normal: from inside a double-sided box
// lit from above, the floor takes the key light and the full fill, a wall the fill from the side,
// the ceiling (its underside seen) the fill from below and no key light.
TEST_F(WindowTest, LitFacesAreLitOnTheSideTheCameraSees) {
  engine::LightingSettings& light = world.System<engine::RenderSystem>().Lighting();
  light.direction = Vec3(0, -1, 0);
  light.color = Vec3(1);
  light.intensity = 0.5f;
  light.ambient = Vec3(0.25f);
  auto inside = Material::Lit(Vec4(1));
  inside->doubleSided = true;
  Box(Vec3(0, 0, 0), inside, Vec3(4));
  const auto level = [](float v) { return static_cast<int>(v * 255.0f + 0.5f); };
  const struct {
    const char* face;
    float pitch;  // degrees about x: 90 looks down
    int expected;
  } cases[] = {
      {"floor", 90.0f, level(0.25f * 1.0f + 0.5f)},
      {"far wall", 0.0f, level(0.25f * 0.8f)},
      {"ceiling", -90.0f, level(0.25f * 0.6f)},
  };
  for (const auto& c : cases) {
    camera->Object().transform.SetEulerAngles(Vec3(c.pitch, 0, 0));
    Frame();
    const Rgb got = Centre();
    EXPECT_NEAR(got.r, c.expected, 2) << c.face;
    EXPECT_EQ(got.r, got.b) << c.face;
  }
}

TEST_F(WindowTest, DebugLinesAreDrawnForOneFrame) {
  auto& render = world.System<engine::RenderSystem>();
  render.DrawLine(Vec3(-3, 0, 5), Vec3(3, 0, 5), Vec4(1, 1, 0, 1));
  // The line is one pixel thick: it lands on one of the rows around the centre.
  const auto yellowNearCentre = [&] {
    for (int dy = -2; dy <= 2; ++dy) {
      const Rgb c = At(Vec2(width / 2, height / 2 + dy));
      if (c.r > 200 && c.g > 200 && c.b < 60) return true;
    }
    return false;
  };
  Frame();
  EXPECT_TRUE(yellowNearCentre());
  // No DrawLine call precedes this frame, so a line still visible would have been carried over
  // from the last one.
  Frame();
  EXPECT_FALSE(yellowNearCentre());
}

// A mesh's GPU copy is welded once and kept: a tint that moves every frame (a pulse, a hit flash)
// is a uniform, and only a change to the mesh itself sends it again, into the buffers it has.
TEST_F(WindowTest, TintsDoNotSendTheMeshAgainAndChangesToItAreDrawn) {
  auto& render = world.System<engine::RenderSystem>();
  engine::MeshRenderer& box = Box(Vec3(0, 0, 5), Material::Unlit(Vec4(1)));
  const Vec4 tints[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {1, 1, 0, 1}, {0, 1, 1, 1}};
  for (size_t i = 0; i < std::size(tints); ++i) {
    box.tint = tints[i];
    Frame();
    EXPECT_EQ(Centre(), (Rgb{static_cast<int>(tints[i].x * 255), static_cast<int>(tints[i].y * 255),
                             static_cast<int>(tints[i].z * 255)}))
        << "frame " << i;
    EXPECT_EQ(render.LastStats().meshUploads, i == 0 ? 1 : 0) << "frame " << i;
  }

  box.tint = Vec4(1);
  box.mesh->SetColor(Vec4(1, 0, 1, 1));  // the same corners, new colours: written in place
  Frame();
  EXPECT_EQ(render.LastStats().meshUploads, 1);
  EXPECT_EQ(Centre(), (Rgb{255, 0, 255}));
  // Grown to more corners than its buffers hold: a second box at the right, in its own colour.
  const Vec2 right = Vec2(camera->WorldToScreen(Vec3(1.2f, 0, 5)));
  EXPECT_EQ(At(right), kBlue);
  box.mesh->Append(*engine::Primitives::Box(Vec3(0.5f)), glm::translate(engine::Mat4(1.0f), Vec3(1.2f, 0, 0)),
                   Vec4(0, 1, 0, 1));
  box.mesh->MarkChanged();
  Frame();
  EXPECT_EQ(render.LastStats().meshUploads, 1);
  EXPECT_EQ(Centre(), (Rgb{255, 0, 255}));
  EXPECT_EQ(At(right), (Rgb{0, 255, 0}));
}

// The buffers of a mesh that is gone are written afresh for the next mesh that takes them: what is
// drawn is the new mesh, none of the old.
TEST_F(WindowTest, ANewMeshInTheBuffersOfOneGoneShowsOnlyItself) {
  engine::MeshRenderer& large = Box(Vec3(0, 0, 5), Material::Unlit(Vec4(1, 0, 0, 1)), Vec3(2));
  Frame();
  const Vec2 edge = Vec2(camera->WorldToScreen(Vec3(0.8f, 0, 5)));
  EXPECT_EQ(At(edge), (Rgb{255, 0, 0}));
  world.Remove(large.Object());
  for (int i = 0; i < 60; ++i) Frame();  // the renderer lets a gone mesh's buffers go once a second
  ASSERT_EQ(At(edge), kBlue);

  // One box's corners in the other's room, then a second new one that finds the pool empty.
  Box(Vec3(0, 0, 5), Material::Unlit(Vec4(0, 1, 0, 1)), Vec3(0.5f));
  Box(Vec3(-1.2f, 0, 5), Material::Unlit(Vec4(1, 1, 0, 1)), Vec3(0.5f));
  Frame();
  EXPECT_EQ(world.System<engine::RenderSystem>().LastStats().meshUploads, 2);
  EXPECT_EQ(Centre(), (Rgb{0, 255, 0}));
  EXPECT_EQ(At(edge), kBlue);
  EXPECT_EQ(At(Vec2(camera->WorldToScreen(Vec3(-1.2f, 0, 5)))), (Rgb{255, 255, 0}));
}

TEST_F(WindowTest, FullscreenTogglesWithF11AndAltEnter) {
  auto& input = world.System<engine::InputSystem>();
  ASSERT_FALSE(window->IsFullscreen());
  input.InjectKey(engine::Key::kF11, true);
  Frame();
  window->AfterFrame();
  EXPECT_TRUE(window->IsFullscreen());
  // F11 is let go first, so the next toggle can come only from Alt with Enter.
  input.InjectKey(engine::Key::kF11, false);
  input.InjectKey(engine::Key::kLeftAlt, true);
  input.InjectKey(engine::Key::kReturn, true);
  Frame();
  window->AfterFrame();
  EXPECT_FALSE(window->IsFullscreen());
  // Enter alone is the menu's key, not the window's.
  input.InjectKey(engine::Key::kLeftAlt, false);
  input.InjectKey(engine::Key::kReturn, false);
  // A frame with Enter up makes the press after it a new one; with the key held throughout, the
  // check below would prove little.
  Frame();
  input.InjectKey(engine::Key::kReturn, true);
  Frame();
  window->AfterFrame();
  EXPECT_FALSE(window->IsFullscreen());
}

TEST_F(WindowTest, NothingIsDrawnWhileMinimised) {
  auto& render = world.System<engine::RenderSystem>();
  auto& input = world.System<engine::InputSystem>();
  Frame();
  const int64_t drawn = render.DrawnFrameCount();
  EXPECT_GT(drawn, 0);

  SDL_Event e;
  std::memset(&e, 0, sizeof e);
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_MINIMIZED;
  SDL_Window* sdlWindow = SDL_GL_GetCurrentWindow();
  ASSERT_NE(sdlWindow, nullptr);
  // The event has to name this window, whose handle comes from the GL context current on this
  // thread.
  e.window.windowID = SDL_GetWindowID(sdlWindow);
  input.InjectEvent(e);
  // RunFrame rather than Frame: the world still steps, but the test reads nothing back and
  // presents nothing.
  world.RunFrame(1.0f / 60.0f);
  world.RunFrame(1.0f / 60.0f);
  EXPECT_TRUE(window->IsMinimised());
  EXPECT_EQ(render.DrawnFrameCount(), drawn);
  // The game keeps its size for projections meanwhile.
  EXPECT_GE(world.System<engine::Screen>().Size().x, 320.0f);

  e.window.event = SDL_WINDOWEVENT_RESTORED;
  input.InjectEvent(e);
  world.RunFrame(1.0f / 60.0f);
  EXPECT_FALSE(window->IsMinimised());
  EXPECT_EQ(render.DrawnFrameCount(), drawn + 1);
}

// The renderer sends a surface's uniforms and its lights only when they change, per program: meshes
// drawn in turn (near to far) between materials, between the lit and the unlit program and between
// sets of lights each show their own colour, also in the next frame, when a light has changed.
TEST_F(WindowTest, EachMeshShowsItsOwnSurfaceWhateverWasDrawnBeforeIt) {
  engine::LightingSettings& light = world.System<engine::RenderSystem>().Lighting();
  light.direction = Vec3(0, 0, -1);  // from behind: a lit front shows ambient (and glow) only
  light.ambient = Vec3(0.5f);
  auto glowing = Material::Unlit(Vec4(0.5f, 0, 0, 1));
  glowing->emission = Vec3(0, 0.5f, 0);
  struct Case {
    Vec3 at;
    std::shared_ptr<Material> material;
    Vec4 tint;
    Rgb expected;
  };
  const int ambient = static_cast<int>(0.5f * 0.8f * 255.0f + 0.5f);
  const Case cases[] = {
      {Vec3(-2.4f, 0, 4.0f), Material::Unlit(Vec4(1)), Vec4(1), {255, 255, 255}},
      {Vec3(-1.2f, 0, 4.5f), Material::Lit(Vec4(1)), Vec4(1), {ambient, ambient, ambient}},
      {Vec3(0.0f, 0, 5.0f), glowing, Vec4(1), {128, 128, 0}},
      {Vec3(1.2f, 0, 5.5f), Material::Unlit(Vec4(1, 0, 0, 1)), Vec4(1), {255, 0, 0}},
      {Vec3(2.4f, 0, 6.0f), Material::Unlit(Vec4(1)), Vec4(0, 0, 1, 1), {0, 0, 255}},
  };
  for (const Case& c : cases) Box(c.at, c.material, Vec3(0.8f)).tint = c.tint;
  // The farthest, white and lit like the second but by a lamp of its own: the program for one
  // light has held nothing yet.
  engine::MeshRenderer& warm = Box(Vec3(3.6f, 0, 6.5f), Material::Lit(Vec4(1)), Vec3(0.8f));
  engine::GameObject& lamp = world.CreateObject("Lamp");
  lamp.transform.SetPosition(Vec3(3.6f, 0, 6.0f));
  auto& point = lamp.AddComponent<engine::PointLight>();
  point.color = Vec3(1, 0, 0);
  point.range = 1.5f;
  for (int frame = 0; frame < 2; ++frame) {
    Frame();
    for (const Case& c : cases) {
      const Rgb got = At(Vec2(camera->WorldToScreen(c.at)));
      EXPECT_NEAR(got.r, c.expected.r, 2) << "box at " << c.at.x << ", frame " << frame;
      EXPECT_NEAR(got.g, c.expected.g, 2) << "box at " << c.at.x << ", frame " << frame;
      EXPECT_NEAR(got.b, c.expected.b, 2) << "box at " << c.at.x << ", frame " << frame;
    }
    const Rgb lamplit = At(Vec2(camera->WorldToScreen(warm.Object().transform.Position())));
    const int glow = frame == 0 ? lamplit.r : lamplit.g, other = frame == 0 ? lamplit.g : lamplit.r;
    EXPECT_GT(glow, ambient + 20) << "frame " << frame;
    EXPECT_NEAR(other, ambient, 2) << "frame " << frame;
    point.color = Vec3(0, 1, 0);  // the next frame's lamp is green
  }
}

// The atlas's mipmap levels are made on the CPU (HalveImage) to spare the driver's blit shader at
// start-up; on the software rasteriser they are the very bytes its own glGenerateMipmap makes, so
// every minified sprite looks as it did.
TEST_F(WindowTest, AtlasLevelsAreTheSoftwareRasterisersOwnMipmaps) {
  const std::string renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  if (renderer.find("llvmpipe") == std::string::npos)
    GTEST_SKIP() << "not the software rasteriser: " << renderer;
  const std::vector<uint8_t> image = engine::TextureAtlas::BuildImage();
  std::vector<uint8_t> level(image.size() / 4);
  for (size_t i = 0; i < level.size(); ++i) level[i] = image[i * 4 + 3];
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  int w = engine::TextureAtlas::kWidth, h = engine::TextureAtlas::kHeight;
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, level.data());
  glGenerateMipmap(GL_TEXTURE_2D);
  for (int i = 1; i <= 5; ++i) {
    level = engine::HalveImage(level, w, h);
    w /= 2;
    h /= 2;
    std::vector<uint8_t> driver(level.size());
    glGetTexImage(GL_TEXTURE_2D, i, GL_RED, GL_UNSIGNED_BYTE, driver.data());
    EXPECT_EQ(driver, level) << "level " << i;
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glDeleteTextures(1, &texture);
}
