// Cameras: the match camera's picture in the world frame, world-to-screen and screen rays.

#include "engine/render/camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/core/world.h"
#include "engine/render/render_system.h"

using engine::Camera;
using engine::Vec2;
using engine::Vec3;

namespace {

// The arena camera: 26 up and 14.354 back from the followed point, pitched to look at it.
class MatchCameraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    screen.SetSize(Vec2(1280, 720));
    engine::GameObject& o = world.CreateObject("Camera");
    o.transform.SetPosition(followed + offset);
    o.transform.SetEulerAngles(euler);
    camera = &o.AddComponent<Camera>();
    camera->fieldOfView = 20.0f;
    camera->nearClip = 0.3f;
    camera->farClip = 200.0f;
  }

  engine::World world;
  engine::RenderSystem& render = world.System<engine::RenderSystem>();
  engine::Screen& screen = world.System<engine::Screen>();
  const Vec3 followed{3.0f, 0.0f, -2.0f};
  const Vec3 offset{0.0f, 26.0f, -14.354f};
  const Vec3 euler{std::atan2(26.0f, 14.354f) * engine::kRadToDeg, 0.0f, 0.0f};
  Camera* camera = nullptr;
};

}  // namespace

TEST_F(MatchCameraTest, FollowedPointIsTheScreenCentreAtItsDistance) {
  const Vec3 p = camera->WorldToScreen(followed);
  EXPECT_NEAR(p.x, 640.0f, 0.01f);
  EXPECT_NEAR(p.y, 360.0f, 0.01f);
  EXPECT_NEAR(p.z, glm::length(offset), 1e-3f);  // depth is the distance along the view
}

TEST_F(MatchCameraTest, RightIsPlusXAndFartherIsHigher) {
  const Vec3 centre = camera->WorldToScreen(followed);
  const Vec3 right = camera->WorldToScreen(followed + Vec3(1, 0, 0));
  const Vec3 farther = camera->WorldToScreen(followed + Vec3(0, 0, 1));
  const Vec3 up = camera->WorldToScreen(followed + Vec3(0, 1, 0));
  EXPECT_GT(right.x, centre.x + 10.0f);
  EXPECT_NEAR(right.y, centre.y, 0.5f);
  EXPECT_GT(farther.y, centre.y + 10.0f);
  EXPECT_NEAR(farther.x, centre.x, 1e-3f);
  EXPECT_GT(farther.z, centre.z);  // and deeper
  EXPECT_GT(up.y, centre.y);       // a head is drawn above the feet
  EXPECT_LT(up.z, centre.z);
}

TEST_F(MatchCameraTest, VerticalFieldOfViewSpansTheScreenHeight) {
  // A point on the upper edge of a 20° view is 10° above the view axis.
  const engine::Transform& t = camera->Object().transform;
  const float pitch = 10.0f * engine::kDegToRad;
  const Vec3 dir = t.Forward() * std::cos(pitch) + t.Up() * std::sin(pitch);
  const Vec3 top = camera->WorldToScreen(t.Position() + dir * 30.0f);
  EXPECT_NEAR(top.y, 720.0f, 0.05f);
  EXPECT_NEAR(top.x, 640.0f, 0.05f);

  // Widening the view (the player grows) pulls the same world point toward the centre.
  const Vec3 edge = followed + Vec3(5, 0, 0);
  const float before = camera->WorldToScreen(edge).x;
  camera->fieldOfView = 28.6f;
  EXPECT_LT(camera->WorldToScreen(edge).x, before - 20.0f);
  EXPECT_GT(camera->WorldToScreen(edge).x, 640.0f);
}

TEST_F(MatchCameraTest, ScreenRaysPassThroughTheirWorldPoints) {
  for (const Vec3& p : {followed, Vec3(-4, 0, 3), Vec3(6, 2, -5), Vec3(0, 0.5f, 8)}) {
    const Vec3 s = camera->WorldToScreen(p);
    const engine::Ray ray = camera->ScreenPointToRay(Vec2(s));
    EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-4f);
    const Vec3 closest = ray.origin + ray.direction * glm::dot(p - ray.origin, ray.direction);
    EXPECT_LT(glm::length(closest - p), 1e-2f) << p.x << " " << p.y << " " << p.z;
  }
  // The centre's ray runs along the view direction.
  const engine::Ray centre = camera->ScreenPointToRay(Vec2(640, 360));
  EXPECT_GT(glm::dot(centre.direction, camera->Object().transform.Forward()), 0.99999f);
}

TEST_F(MatchCameraTest, ViewportRectMovesAndScalesThePicture) {
  // The game-over camera draws into a corner: the view's centre is the corner's centre.
  camera->viewport = engine::ViewportRect{0.5f, 0.25f, 0.5f, 0.5f};
  const Vec3 p = camera->WorldToScreen(followed);
  EXPECT_NEAR(p.x, 960.0f, 0.01f);
  EXPECT_NEAR(p.y, 360.0f, 0.01f);
  EXPECT_FLOAT_EQ(camera->Aspect(), 640.0f / 360.0f);

  const engine::Ray ray = camera->ScreenPointToRay(Vec2(960, 360));
  EXPECT_GT(glm::dot(ray.direction, camera->Object().transform.Forward()), 0.99999f);
}

TEST_F(MatchCameraTest, PointsBehindTheCameraHaveNegativeDepth) {
  const Vec3 behind = camera->Object().transform.Position() - camera->Object().transform.Forward() * 5.0f;
  EXPECT_NEAR(camera->WorldToScreen(behind).z, -5.0f, 1e-3f);
}

TEST_F(MatchCameraTest, ScreenSizeFollowsTheScreen) {
  screen.SetSize(Vec2(800, 600));
  Vec3 p = camera->WorldToScreen(followed);
  EXPECT_NEAR(p.x, 400.0f, 0.01f);
  EXPECT_NEAR(p.y, 300.0f, 0.01f);
  // A minimised window's 0 × 0 keeps the last real size.
  screen.SetSize(Vec2(0, 0));
  p = camera->WorldToScreen(followed);
  EXPECT_NEAR(p.x, 400.0f, 0.01f);
}

// A window narrower than 16:9 keeps 16:9's width of floor (the vertical view widens instead); at
// 16:9 and wider the picture is exactly that of a camera without the setting.
TEST_F(MatchCameraTest, NarrowWindowsKeepTheWidthOfSixteenByNine) {
  camera->keepWidthBelowAspect = 16.0f / 9.0f;
  // The floor points at the left and right edges of the 16:9 picture, on its middle row.
  const auto onFloor = [&](float x) {
    const engine::Ray ray = camera->ScreenPointToRay(Vec2(x, 360));
    return ray.origin + ray.direction * (-ray.origin.y / ray.direction.y);
  };
  const Vec3 left = onFloor(0.5f), right = onFloor(1279.5f);

  struct Shape {
    Vec2 size;
    bool narrower;
  };
  for (const Shape& shape : {Shape{{1280, 720}, false}, Shape{{1920, 1080}, false}, Shape{{1024, 768}, true},
                             Shape{{720, 1280}, true}}) {
    SCOPED_TRACE(testing::Message() << shape.size.x << "x" << shape.size.y);
    screen.SetSize(shape.size);
    const Vec3 l = camera->WorldToScreen(left), r = camera->WorldToScreen(right);
    for (const Vec3& p : {l, r}) {
      EXPECT_GE(p.x, 0.0f);
      EXPECT_LE(p.x, shape.size.x);
      EXPECT_GE(p.y, 0.0f);
      EXPECT_LE(p.y, shape.size.y);
    }
    // The same share of the width as at 16:9: the edges stay the edges.
    EXPECT_NEAR(l.x / shape.size.x, 0.5f / 1280.0f, 1e-4f);
    EXPECT_NEAR(r.x / shape.size.x, 1279.5f / 1280.0f, 1e-4f);
    if (shape.narrower) {
      EXPECT_GT(camera->VerticalFieldOfView(), camera->fieldOfView);
    } else {
      EXPECT_EQ(camera->VerticalFieldOfView(), camera->fieldOfView);
    }
  }

  // 16:9 and 21:9, the grown player's wider view too: bit for bit the plain camera's projection.
  engine::GameObject& plainObject = world.CreateObject("Plain");
  plainObject.transform.SetPosition(camera->Object().transform.Position());
  plainObject.transform.SetEulerAngles(euler);
  Camera& plain = plainObject.AddComponent<Camera>();
  plain.nearClip = camera->nearClip;
  plain.farClip = camera->farClip;
  for (const Vec2 size : {Vec2(1280, 720), Vec2(1920, 1080), Vec2(2560, 1080)}) {
    for (const float fov : {20.0f, 28.6f}) {
      SCOPED_TRACE(testing::Message() << size.x << "x" << size.y << " at " << fov);
      screen.SetSize(size);
      camera->fieldOfView = plain.fieldOfView = fov;
      ASSERT_EQ(camera->ViewMatrix(), plain.ViewMatrix());
      EXPECT_EQ(camera->ProjectionMatrix(), plain.ProjectionMatrix());
      for (const Vec3& p : {left, right, followed}) {
        EXPECT_EQ(camera->WorldToScreen(p), plain.WorldToScreen(p));
      }
    }
  }
}

// The view and projection are kept between reads: each thing they come from, changed after a read,
// must show in the next one, as a camera made afresh with the same values sees it.
TEST(KeptCameraMatrices, EveryInputChangeShowsInTheNextRead) {
  engine::World world;
  engine::Screen& screen = world.System<engine::Screen>();
  world.System<engine::RenderSystem>();
  engine::GameObject& rig = world.CreateObject("Rig");
  rig.transform.SetPosition(Vec3(3, 26, -16));
  engine::GameObject& eye = world.CreateObject("Camera", &rig);
  eye.transform.SetLocalEulerAngles(Vec3(60, 0, 0));
  Camera& camera = eye.AddComponent<Camera>();
  camera.fieldOfView = 20.0f;

  const std::vector<std::pair<const char*, std::function<void()>>> changes = {
      {"the rig moves", [&] { rig.transform.SetPosition(Vec3(-4, 24, -10)); }},
      {"the rig turns", [&] { rig.transform.SetEulerAngles(Vec3(0, 30, 0)); }},
      {"the camera moves", [&] { eye.transform.SetLocalPosition(Vec3(1, 2, 0)); }},
      {"the camera turns", [&] { eye.transform.SetLocalEulerAngles(Vec3(50, 10, 0)); }},
      {"the camera changes rig", [&] { eye.SetParent(&world.CreateObject("Other"), false); }},
      {"field of view", [&] { camera.fieldOfView = 28.6f; }},
      {"width kept below an aspect", [&] { camera.keepWidthBelowAspect = 2.0f; }},
      {"near plane", [&] { camera.nearClip = 2.0f; }},
      {"far plane", [&] { camera.farClip = 60.0f; }},
      {"viewport", [&] { camera.viewport = {0.5f, 0.25f, 0.5f, 0.75f}; }},
      {"screen size", [&] { screen.SetSize(Vec2(800, 600)); }},
  };
  const Vec3 points[] = {Vec3(0, 0, 0), Vec3(5, 1, 3), Vec3(-6, 0, -2)};
  for (const auto& [what, change] : changes) {
    SCOPED_TRACE(what);
    (void)camera.WorldToScreen(points[0]);
    (void)camera.ViewProjectionMatrix();
    const engine::Mat4 before = camera.ViewProjectionMatrix();
    change();

    engine::GameObject& freshObject = world.CreateObject("Fresh");
    freshObject.transform.SetPosition(eye.transform.Position());
    freshObject.transform.SetRotation(eye.transform.Rotation());
    Camera& fresh = freshObject.AddComponent<Camera>();
    fresh.fieldOfView = camera.fieldOfView;
    fresh.keepWidthBelowAspect = camera.keepWidthBelowAspect;
    fresh.nearClip = camera.nearClip;
    fresh.farClip = camera.farClip;
    fresh.viewport = camera.viewport;

    EXPECT_NE(camera.ViewProjectionMatrix(), before) << "the change should show in the picture";
    for (int c = 0; c < 4; ++c) {
      for (int r = 0; r < 4; ++r) {
        EXPECT_NEAR(camera.ViewMatrix()[c][r], fresh.ViewMatrix()[c][r], 1e-4f);
        EXPECT_NEAR(camera.ProjectionMatrix()[c][r], fresh.ProjectionMatrix()[c][r], 1e-4f);
      }
    }
    for (const Vec3& p : points) {
      const Vec3 got = camera.WorldToScreen(p);
      const Vec3 want = fresh.WorldToScreen(p);
      EXPECT_NEAR(got.x, want.x, 0.01f);
      EXPECT_NEAR(got.y, want.y, 0.01f);
      EXPECT_NEAR(got.z, want.z, 1e-3f);
    }
    world.Remove(freshObject);
    world.RunFrame(0.0f);
  }
}
