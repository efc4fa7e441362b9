// The angle and vector conventions the game rules' formulas rely on.

#include "engine/core/math.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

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

namespace {
// Largest entry of the difference of the two rotation matrices, in doubles: the same rotation
// written as different angle triples (or as q and -q) compares equal.
double RotationGap(const Quat& a, const Quat& b) {
  const glm::dmat3 ma = glm::mat3_cast(glm::normalize(glm::dquat(a)));
  const glm::dmat3 mb = glm::mat3_cast(glm::normalize(glm::dquat(b)));
  double gap = 0.0;
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) gap = std::max(gap, std::abs(ma[c][r] - mb[c][r]));
  return gap;
}
}  // namespace

TEST(Math, EulerReadBackAndSetKeepsTheRotationAtEveryPitch) {
  // The poles and their neighbourhood are where a read-back loses the roll.
  const float pitches[] = {-90.0f, -89.999f, -89.99f, -89.9f, -89.5f, -88.0f,  -45.0f,   0.0f,  30.0f,
                           88.0f,  89.5f,    89.9f,   89.97f, 89.99f, 89.999f, 89.9999f, 90.0f, 90.001f,
                           90.1f,  91.0f,    180.0f,  269.9f, 270.0f, 270.01f, 450.0f};
  const float yaws[] = {0.0f, 30.0f, 135.0f, 200.0f, 359.5f};
  const float rolls[] = {0.0f, 0.5f, 40.0f, 200.0f, 315.0f};
  for (float x : pitches) {
    for (float y : yaws) {
      for (float z : rolls) {
        const Quat q = QuatFromEuler(x, y, z);
        const Vec3 back = EulerFromQuat(q);
        ASSERT_LT(RotationGap(q, QuatFromEuler(back)), 5e-6)
            << "(" << x << ", " << y << ", " << z << ") read back as (" << back.x << ", " << back.y << ", "
            << back.z << ")";
        for (int i = 0; i < 3; ++i) {
          ASSERT_GE(back[i], 0.0f);
          ASSERT_LT(back[i], 360.0f);
        }
      }
    }
  }
}

TEST(Math, EulerAtThePolesPutsTheTurnIntoTheYaw) {
  // Straight down or up, yaw and roll turn about the same axis; the read-back has no roll.
  const struct {
    Vec3 set;
    float pitch;
  } cases[] = {
      {{90, 0, 0}, 90}, {{90, 30, 40}, 90}, {{-90, 30, 40}, 270}, {{270, 200, 10}, 270}, {{90, 0, 359}, 90}};
  for (const auto& c : cases) {
    const Quat q = QuatFromEuler(c.set);
    const Vec3 back = EulerFromQuat(q);
    EXPECT_NEAR(back.x, c.pitch, 1e-3f) << c.set.x << " " << c.set.y << " " << c.set.z;
    EXPECT_EQ(back.z, 0.0f) << c.set.x << " " << c.set.y << " " << c.set.z;
    EXPECT_LT(RotationGap(q, QuatFromEuler(back)), 5e-6) << c.set.x << " " << c.set.y << " " << c.set.z;
  }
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

TEST(Math, QuatFromEulerIsTheProductOfItsAxisRotationsBitForBit) {
  // Seeded runs repeat bit for bit, so however the rotation is worked out it must not move by an
  // ulp, nor a zero component change its sign. The angles: zeros of both signs (an axis that does
  // not turn), tiny ones whose products underflow, some past a turn (negative cosines) and one that
  // is not finite.
  const float angles[] = {0.0f,   -0.0f,  1e-30f, 1e-20f,  -1e-40f, 0.5f,   -3.0f,   33.3f,  45.0f, 90.0f,
                          -90.0f, 135.0f, 180.0f, -180.0f, 270.0f,  360.0f, -540.0f, 720.0f, 1e6f,  INFINITY};
  const auto bits = [](const Quat& q) {
    std::array<uint32_t, 4> out{};
    const float parts[] = {q.w, q.x, q.y, q.z};
    std::memcpy(out.data(), parts, sizeof parts);
    return out;
  };
  for (float x : angles) {
    for (float y : angles) {
      for (float z : angles) {
        const Vec3 r = Vec3(x, y, z) * kDegToRad;
        const Quat product = glm::angleAxis(r.y, Vec3(0, 1, 0)) * glm::angleAxis(r.x, Vec3(1, 0, 0)) *
                             glm::angleAxis(r.z, Vec3(0, 0, 1));
        ASSERT_EQ(bits(QuatFromEuler(x, y, z)), bits(product)) << "(" << x << ", " << y << ", " << z << ")";
      }
    }
  }
}

namespace {
// The same float to the bit (a zero's sign counts), or both not numbers.
bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0 || (a != a && b != b); }
}  // namespace

TEST(Math, YawFromQuatIsTheEulerYawBitForBit) {
  // Headings are read back every physics step and fed into turns whose results seeded runs repeat,
  // so the short way for upright rotations must land on the full read-back's float exactly.
  const auto check = [&](const Quat& q) {
    const float full = EulerFromQuat(q).y, fast = YawFromQuat(q);
    ASSERT_TRUE(SameBits(full, fast))
        << "(" << q.w << ", " << q.x << ", " << q.y << ", " << q.z << "): " << full << " read as " << fast;
  };
  // Upright headings as the game sets them, densely over a turn and past it both ways.
  for (int i = -40000; i <= 40000; ++i) {
    const float yaw = static_cast<float>(i) * 0.0137f;
    check(QuatFromYaw(yaw));
    check(QuatFromEuler(0.0f, yaw, 0.0f));
  }
  // Where an entry the short way reads is zero, and upright rotations not of unit length.
  const float specials[] = {0.0f, -0.0f, 90.0f, 180.0f, 270.0f, -90.0f, 360.0f, 1e-30f, -1e-30f, 1e6f};
  for (float yaw : specials) check(QuatFromYaw(yaw));
  const Quat odd[] = {{0, 0, 0, 0},         {0, 0, 1, 0},   {-1, 0, 0, 0},
                      {1, -0.0f, 0, -0.0f}, {3, 0, -4, 0},  {1e-30f, 0, 1e-30f, 0},
                      {INFINITY, 0, 1, 0},  {NAN, 0, 1, 0}, {0.6f, 0, 0.8f, 0}};
  for (const Quat& q : odd) check(q);
  // Rotations off the vertical axis take the full read-back.
  for (float x : {0.001f, 30.0f, 90.0f}) check(QuatFromEuler(x, 123.0f, 5.0f));
}

TEST(Math, WrapDegreesFoldsAsTheRemainderDoesBitForBit) {
  const auto reference = [](float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0.0f) d += 360.0f;
    if (d >= 360.0f) d -= 360.0f;
    return d;
  };
  const auto check = [&](float degrees) {
    ASSERT_TRUE(SameBits(WrapDegrees(degrees), reference(degrees)))
        << degrees << " folds to " << WrapDegrees(degrees);
  };
  for (int i = -80000; i <= 80000; ++i) check(static_cast<float>(i) * 0.0119f);
  const float edges[] = {0.0f,    -0.0f,  1e-45f,  -1e-45f, -1e-8f, 359.99997f, -359.99997f, 360.0f,
                         -360.0f, 720.0f, -720.0f, 1e9f,    -1e9f,  INFINITY,   -INFINITY,   NAN};
  for (float d : edges) check(d);
  check(std::nextafter(360.0f, 0.0f));
  check(std::nextafter(-360.0f, 0.0f));
  EXPECT_EQ(WrapDegrees(-1e-8f), 0.0f);  // rounds up to 360 on the way, which is folded again
}
