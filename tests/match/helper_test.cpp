// Helper's worked values: line crossings, axis steps, the turning step across the seam, the named
// search and the short number form.

#include "match/helper.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/world.h"

using engine::Vec3;

TEST(Helper, FindIntersection) {
  const struct {
    Vec3 start1, move1, start2, move2;
    bool crosses;
    Vec3 expected;
  } cases[] = {
      {{0, 0, 0}, {1, 0, 0}, {5, 0, -3}, {0, 0, 1}, true, {5, 0, 0}},
      // Behind both start points, and every y ignored.
      {{0, 7, 0}, {1, 3, 1}, {10, -2, 0}, {1, 9, -1}, true, {5, 0, 5}},
      {{0, 0, 0}, {-1, 0, 1}, {-4, 0, 0}, {1, 0, 0}, true, {0, 0, 0}},
      {{0, 0, 0}, {1, 0, 1}, {0, 0, 1}, {2, 0, 2}, false, {}},  // parallel
      {{0, 0, 0}, {0, 0, 0}, {5, 0, -3}, {0, 0, 1}, false, {}},  // zero movement
      {{0, 0, 0}, {0, 5, 0}, {5, 0, -3}, {0, 0, 1}, false, {}},  // vertical only: no floor direction
  };
  for (const auto& c : cases) {
    const Vec3 p = Helper::FindIntersection(c.start1, c.move1, c.start2, c.move2);
    EXPECT_EQ(p.y, 0.0f);
    if (c.crosses) {
      EXPECT_NEAR(p.x, c.expected.x, 1e-4f);
      EXPECT_NEAR(p.z, c.expected.z, 1e-4f);
    } else {
      EXPECT_TRUE(std::isnan(p.x) && std::isnan(p.z));
      // Every distance to it is NaN, so every comparison with it is false.
      const float distance = std::hypot(p.x, p.z);
      EXPECT_FALSE(distance < 1.0f || distance >= 1.0f);
    }
  }
}

TEST(Helper, GetOffset) {
  const struct {
    int32_t index;
    Vec3 offset;
  } cases[] = {{0, {0, 0, 1}}, {1, {0, 0, -1}}, {2, {1, 0, 0}}, {3, {-1, 0, 0}}, {4, {0, 0, 0}}, {-1, {0, 0, 0}}};
  for (const auto& c : cases) EXPECT_EQ(Helper::GetOffset(c.index), c.offset) << c.index;
}

TEST(Helper, GetRotationTurnsOnePhysicsStepTheShortWay) {
  const struct {
    float rotation, target, speed, expected;
  } cases[] = {
      {10, 350, 450, 1},     // down through the seam, toward −1
      {350, 10, 450, 359},   // up through the seam, toward 361
      {100, 120, 450, 109},  // 450 °/s for 0.02 s
      {5, 2, 450, 2},        // nearer than a step: stops on the target
      {0, 180, 450, -1},     // exactly 180 takes the seam-crossing way, and may leave [0, 360)
      {180, 0, 450, 189},    // likewise upward, toward 361
      {359.5f, 0.2f, 450, 361},
      {42, 42, 450, 42},
      {200, 100, 100, 198},
  };
  for (const auto& c : cases) {
    EXPECT_FLOAT_EQ(Helper::GetRotation(c.rotation, c.target, c.speed), c.expected)
        << c.rotation << " → " << c.target << " at " << c.speed;
  }
}

TEST(Helper, FindObjectInGOWalksDepthFirstIncludingInactive) {
  engine::World world;
  engine::GameObject& root = world.CreateObject("Root");
  engine::GameObject& a = world.CreateObject("A", &root);
  engine::GameObject& hidden = world.CreateObject("Dummy Prop Right", &a);
  hidden.SetActive(false);
  engine::GameObject& b = world.CreateObject("Dummy Prop Right", &root);
  world.CreateObject("Leaf", &b);
  EXPECT_EQ(Helper::FindObjectInGO(root, "Dummy Prop Right"), &hidden);  // a's subtree comes first
  EXPECT_EQ(Helper::FindObjectInGO(root, "Root"), &root);
  EXPECT_EQ(Helper::FindObjectInGO(b, "Dummy Prop Right"), &b);
  EXPECT_EQ(Helper::FindObjectInGO(root, "dummy prop right"), nullptr);  // exact, case and all
  EXPECT_EQ(Helper::FindObjectInGO(root, "Missing"), nullptr);
}

TEST(Helper, FormatInteger) {
  const struct {
    int32_t value;
    const char* text;
  } cases[] = {{0, "0"},         {9999, "9999"},       {-25000, "-25000"}, {10000, "10.0k"},
               {25340, "25.3k"}, {123456, "123.5k"},   {99999, "100.0k"},  {10049, "10.0k"},
               {10051, "10.1k"},
               {2147483647, "2147483.8k"}};  // as a 32-bit float, 2147483647 / 1000 is 2147483.75
  for (const auto& c : cases) EXPECT_EQ(Helper::FormatInteger(c.value), c.text) << c.value;
}
