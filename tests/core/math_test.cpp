// The angle and vector conventions every Part's formulas rely on.

#include <gtest/gtest.h>

#include "engine/core/math.h"
#include "engine/core/number_text.h"

using namespace engine;

TEST(Math, EulerAnglesRoundTripInZxyOrderAndReadBackInRange) {
  const Vec3 cases[] = {{0, 0, 0}, {0, 180, 0}, {270, 0, 0}, {30, 200, 10}, {10, 350, 300}, {0, 359.5f, 0}};
  for (const Vec3& e : cases) {
    const Vec3 back = EulerFromQuat(QuatFromEuler(e));
    const Quat a = QuatFromEuler(e), b = QuatFromEuler(back);
    EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-5f) << e.x << " " << e.y << " " << e.z;
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(back[i], 0.0f);
      EXPECT_LT(back[i], 360.0f);
    }
  }
  // Negative angles fold into [0, 360).
  EXPECT_NEAR(EulerFromQuat(QuatFromEuler(-90, 0, 0)).x, 270.0f, 1e-3f);
  EXPECT_NEAR(EulerFromQuat(QuatFromYaw(-1)).y, 359.0f, 1e-3f);
  // Pitch 90 turns the forward axis straight down; yaw 90 turns it to +x.
  const Vec3 down = QuatFromEuler(90, 0, 0) * Vec3(0, 0, 1);
  EXPECT_NEAR(down.y, -1.0f, 1e-5f);
  const Vec3 east = QuatFromEuler(0, 90, 0) * Vec3(0, 0, 1);
  EXPECT_NEAR(east.x, 1.0f, 1e-5f);
}

TEST(Math, YawNormalisingAndMoving) {
  EXPECT_NEAR(YawOf(Vec3(1, 0, 0)), 90.0f, 1e-4f);
  EXPECT_NEAR(YawOf(Vec3(0, 0, -1)), 180.0f, 1e-4f);
  EXPECT_NEAR(YawOf(Vec3(-1, 0, 0)), 270.0f, 1e-4f);
  EXPECT_EQ(Normalized(Vec3(0.000001f, 0, 0)), Vec3(0.0f));
  EXPECT_NEAR(glm::length(Normalized(Vec3(3, 4, 0))), 1.0f, 1e-6f);
  EXPECT_EQ(MoveTowards(Vec3(0), Vec3(0, -1.2f, 0), 5.0f), Vec3(0, -1.2f, 0));
  EXPECT_NEAR(MoveTowards(Vec3(0), Vec3(0, -1.2f, 0), 0.1f).y, -0.1f, 1e-6f);
  const Quat up = FromToRotation(Vec3(0, 1, 0), Vec3(1, 0, 0));
  EXPECT_NEAR((up * Vec3(0, 1, 0)).x, 1.0f, 1e-5f);
}

TEST(NumberText, IsLocaleFreeAndShortest) {
  EXPECT_EQ(FloatToShortestText(0.1f), "0.1");
  EXPECT_EQ(FloatToShortestText(1.3f), "1.3");
  EXPECT_EQ(FloatToFixedText(25.34f, 1), "25.3");
  EXPECT_EQ(FloatToFixedText(123.456f, 1), "123.5");
  EXPECT_EQ(IntToText(-9999), "-9999");
  EXPECT_EQ(ParseDouble("1.3"), 1.3);
  EXPECT_FALSE(ParseDouble("1,3"));
  EXPECT_FALSE(ParseInt("12abc"));
  EXPECT_FALSE(ParseInt(""));
  EXPECT_EQ(ParseInt("+7"), 7);
}
