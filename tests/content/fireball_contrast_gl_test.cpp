// The fireball drawn for real from the match camera over bright lava, dark lava and the stone
// floor: some part of it, its bright core or its dark outline, keeps a contrast of at least 3 to 1
// with the floor around it (the usual floor for a graphic that must be seen), so it never melts
// into the lava it flies over. CTest runs it under xvfb-run; where the window does not open it
// fails or is skipped as tests/render/gl_display.h says.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "content/effect_library.h"
#include "content/effect_templates.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/platform/resources.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "engine/render/window.h"
#include "match/match_vocabulary.h"
#include "tests/render/gl_display.h"

namespace {

using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

constexpr float kFrame = 1.0f / 60.0f;
constexpr Vec3 kAt{0.0f, 0.8f, 0.0f};  // a fireball's flying height

struct FloorCase {
  const char* what;
  Vec4 color;
  bool lit;
};

float Luminance(const std::vector<uint8_t>& rgba, int width, int height, Vec2 p) {
  const int x = std::clamp(static_cast<int>(p.x), 0, width - 1);
  const int y = std::clamp(height - 1 - static_cast<int>(p.y), 0, height - 1);
  const uint8_t* px = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
  return (0.2126f * px[0] + 0.7152f * px[1] + 0.0722f * px[2]) / 255.0f;
}

class FireballContrast : public ::testing::TestWithParam<FloorCase> {
 protected:
  void SetUp() override {
    engine::WindowOptions options;
    options.width = 960;
    options.height = 540;
    options.vsync = false;
    window = engine::Window::Create(world, options);
    EMBERWAKE_REQUIRE_DISPLAY(window, "the window with a GL 3.3 context");
  }
  void TearDown() override { window.reset(); }

  engine::World world{5};
  std::unique_ptr<engine::Window> window;
};

}  // namespace

TEST_P(FireballContrast, StandsOutFromTheFloorUnderIt) {
  const FloorCase& floor = GetParam();
  engine::GameObject& plane = world.CreateObject("floor");
  plane.AddComponent<engine::MeshRenderer>(
      engine::Primitives::Plane(80, 80),
      floor.lit ? engine::Material::Lit(floor.color) : engine::Material::Unlit(floor.color));
  engine::GameObject& eye = world.CreateObject("camera");
  const Vec3 offset = MatchCamera::Offset();
  eye.transform.SetPosition(kAt + offset);
  eye.transform.SetEulerAngles(
      Vec3(std::atan2(offset.y, std::hypot(offset.x, offset.z)) * engine::kRadToDeg, 0.0f, 0.0f));
  auto& camera = eye.AddComponent<engine::Camera>();
  camera.fieldOfView = MatchCamera::kFieldOfView;
  camera.nearClip = 0.5f;
  camera.farClip = 200.0f;
  camera.isMain = true;

  const auto effects = content::EffectLibrary::Load(engine::Resources(engine::Resources::FindAssetsDir("")));
  // In flight along +x, as a cast sends it: its trail streams out behind it.
  engine::GameObject& fireball = world.Instantiate(content::BuildEffectTemplate(effects, "fireball"),
                                                   kAt - Vec3(3.0f, 0.0f, 0.0f), engine::QuatFromEuler(Vec3(0, 90, 0)));
  constexpr int kFrames = 30;
  for (int i = 1; i <= kFrames; ++i) {
    fireball.transform.SetPosition(kAt + Vec3(3.0f * (static_cast<float>(i) / kFrames - 1.0f), 0.0f, 0.0f));
    world.RunFrame(kFrame);
    if (i < kFrames) window->Present();
  }
  std::vector<uint8_t> rgba;
  int width = 0, height = 0;
  ASSERT_TRUE(window->ReadPixels(rgba, width, height));

  const Vec2 centre(camera.WorldToScreen(kAt));
  // The fireball's edge: just outside its glowing body, 0.6 world units from its centre.
  const float edge = std::abs(camera.WorldToScreen(kAt + Vec3(0.6f, 0.0f, 0.0f)).x - centre.x);
  const float ground = Luminance(rgba, width, height, centre + Vec2(0.0f, 6.0f * edge));
  // Around its front half, from one side over its nose to the other.
  float outline = 0.0f;
  for (int k = -3; k <= 3; ++k) {
    const float a = static_cast<float>(k) * 0.5236f;
    outline += Luminance(rgba, width, height, centre + edge * Vec2(std::cos(a), std::sin(a))) / 7.0f;
  }
  const float core = Luminance(rgba, width, height, centre);
  const auto contrast = [](float a, float b) { return (std::max(a, b) + 0.05f) / (std::min(a, b) + 0.05f); };
  EXPECT_GE(std::max(contrast(core, ground), contrast(outline, ground)), 3.0f)
      << "core " << core << ", outline " << outline << ", floor " << ground;
}

INSTANTIATE_TEST_SUITE_P(Floors, FireballContrast,
                         ::testing::Values(FloorCase{"bright_lava", Vec4(1.0f, 0.58f, 0.12f, 1.0f), false},
                                           FloorCase{"dark_lava", Vec4(0.62f, 0.16f, 0.04f, 1.0f), false},
                                           FloorCase{"stone", Vec4(0.55f, 0.5f, 0.46f, 1.0f), true}),
                         [](const auto& info) { return std::string(info.param.what); });
