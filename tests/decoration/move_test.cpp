// The waypoint glide: reaching each point in turn, easing per frame, turning toward each point's
// orientation the short way round.

#include "decoration/move.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

using engine::Vec3;

namespace {

// Drives a Move component frame by frame and checks its path against hand-worked numbers. Glider
// places an object and fills in its waypoints and orientations, after which the world's frames do
// the moving. In a frame Move compares its position with the current point, goes on to the next
// index if that is within reach, and then eases a share of 0.005 of the remaining way. The tests
// cover the reach, the easing, the turning and lists that do not match.
constexpr float kFrame = 1.0f / 60.0f;

TEST(MoveV3Equal, IsTrueBelowTheSquareRootOfSix) {
  struct Case {
    Vec3 a, b;
    bool equal;
  };
  const Vec3 diagonal = glm::normalize(Vec3(1, -2, 3));
  // The comparison is strict and on the squared distance: 2.4 gives 5.76, below 6, and 2.5 gives
  // 6.25, above it. The diagonal has length 1, so the same two lengths apply along it.
  const Case cases[] = {
      {Vec3(0), Vec3(0), true},
      {Vec3(0), Vec3(2.4f, 0, 0), true},
      {Vec3(0), Vec3(2.5f, 0, 0), false},
      {Vec3(5, 1, -3), Vec3(5, 1, -3) + diagonal * 2.4f, true},
      {Vec3(5, 1, -3), Vec3(5, 1, -3) + diagonal * 2.5f, false},
      {Vec3(0), Vec3(1, 1, 2), false},  // squared distance exactly 6
      {Vec3(-100, 0, 0), Vec3(100, 0, 0), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Move::V3Equal(c.a, c.b), c.equal) << c.b.x << ", " << c.b.y << ", " << c.b.z;
    EXPECT_EQ(Move::V3Equal(c.b, c.a), c.equal);
  }
}

class MoveTest : public ::testing::Test {
 protected:
  // The lists are filled after AddComponent, so Move has to read them when its frames run, not on
  // creation. The world owns the object; the reference is good as long as the object lives.
  Move& Glider(const Vec3& start, std::vector<Vec3> points, std::vector<Vec3> orients) {
    engine::GameObject& o = world.CreateObject("Glider");
    o.transform.SetPosition(start);
    Move& move = o.AddComponent<Move>();
    move.points = std::move(points);
    move.orients = std::move(orients);
    return move;
  }
  static float AngleTo(const engine::Quat& q, const Vec3& euler) {
    // q and -q are the same rotation, hence the absolute value. Rounding can push the dot product
    // just over 1, where acos would give NaN, hence the min.
    const float d = std::abs(glm::dot(q, engine::QuatFromEuler(euler)));
    return 2.0f * std::acos(std::min(d, 1.0f)) * engine::kRadToDeg;
  }
  engine::World world{1};
};

TEST_F(MoveTest, VisitsThePointsInALoopTakingTheOrientationsOfTheSameIndex) {
  const std::vector<Vec3> points = {Vec3(10, 0, 0), Vec3(10, 0, 10), Vec3(0, 2, 10)};
  const std::vector<Vec3> orients = {Vec3(0, 90, 0), Vec3(0, 180, 0), Vec3(20, 270, 0)};
  Move& move = Glider(Vec3(0), points, orients);
  engine::Transform& transform = move.Object().transform;
  std::vector<int> visited = {0};
  int previous = -1;
  // The gap shrinks to 0.995 of itself each frame, so a leg of 10 comes under the reach of about
  // 2.45 after some 281 frames. The five legs fit well inside 6000, which is there to end the loop
  // if the glider gets stuck.
  for (int frame = 0; frame < 6000 && visited.size() < 6; ++frame) {
    world.RunFrame(kFrame);
    if (previous == -1) previous = move.indexp;
    ASSERT_EQ(move.indexo, move.indexp);
    ASSERT_EQ(move.targetPos, points[static_cast<size_t>(move.indexp)]);
    ASSERT_EQ(move.targetOr, orients[static_cast<size_t>(move.indexo)]);
    // currentPosiition is where the object stood before this frame's step. The transform has
    // already moved toward the new point, so it can't be used to check the reach of the old one.
    if (move.indexp != previous) {
      // It only turns to the next point once the last one is within reach.
      EXPECT_TRUE(Move::V3Equal(move.currentPosiition, points[static_cast<size_t>(previous)]));
      // By then it has mostly turned toward that point's orientation.
      EXPECT_LT(AngleTo(transform.Rotation(), orients[static_cast<size_t>(previous)]), 60.0f);
      visited.push_back(move.indexp);
      previous = move.indexp;
    }
  }
  EXPECT_EQ(visited, (std::vector<int>{0, 1, 2, 0, 1, 2}));
}

TEST_F(MoveTest, EasesByTheSameShareOfTheWayEveryFrame) {
  Move& move = Glider(Vec3(0), {Vec3(100, 0, 0), Vec3(0)}, {Vec3(0, 90, 0), Vec3(0)});
  engine::Transform& transform = move.Object().transform;
  world.RunFrame(kFrame);
  EXPECT_NEAR(transform.Position().x, 0.5f, 1e-4f);
  // The factor counts frames, not seconds: a long frame moves it no further.
  world.RunFrame(0.5f);
  EXPECT_NEAR(transform.Position().x, 100.0f * (1.0f - std::pow(0.995f, 2.0f)), 1e-3f);
  // With the two frames above this makes 100: 0.995^100 is about 0.606, so x comes to about 39.4,
  // and a yaw eased by the same share to about 35.5°.
  for (int i = 0; i < 98; ++i) world.RunFrame(kFrame);
  EXPECT_NEAR(transform.Position().x, 100.0f * (1.0f - std::pow(0.995f, 100.0f)), 0.02f);
  EXPECT_NEAR(transform.Position().y, 0.0f, 1e-5f);
  // The yaw eases toward 90 the same way: after 100 frames it is well on, nowhere near done.
  const float yaw = transform.EulerAngles().y;
  EXPECT_GT(yaw, 25.0f);
  EXPECT_LT(yaw, 50.0f);
}

TEST_F(MoveTest, TurnsTheShortWayRound) {
  Move& move = Glider(Vec3(0), {Vec3(50, 0, 0), Vec3(0)}, {Vec3(0, 350, 0), Vec3(0)});
  engine::Transform& transform = move.Object().transform;
  transform.SetEulerAngles(Vec3(0, 10, 0));
  // The short way is -20°. After 60 frames about 26% of it is done, which leaves the yaw near
  // 4.8°; the long way would have taken it to about 98°.
  for (int i = 0; i < 60; ++i) world.RunFrame(kFrame);
  // From 10° toward 350° through 0°, not through 180°.
  const float yaw = transform.EulerAngles().y;
  EXPECT_LT(yaw, 10.0f);
  EXPECT_GT(yaw, 2.0f);
}

TEST_F(MoveTest, StartingWithinReachOfTheFirstPointHeadsForTheSecondAtOnce) {
  Move& move = Glider(Vec3(1, 0, 1), {Vec3(0), Vec3(0, 0, 20), Vec3(20, 0, 0)},
                      {Vec3(0), Vec3(0, 45, 0), Vec3(0, 90, 0)});
  // The squared distance to the first point is 2, below 6, so the index moves on and the step
  // toward the second point happens in this same frame: z goes from 1 to 1.095 and x from 1 to
  // 0.995.
  world.RunFrame(kFrame);
  EXPECT_EQ(move.indexp, 1);
  EXPECT_EQ(move.indexo, 1);
  EXPECT_EQ(move.targetPos, Vec3(0, 0, 20));
  EXPECT_EQ(move.currentPosiition, Vec3(1, 0, 1));
  const Vec3 p = move.Object().transform.Position();
  EXPECT_NEAR(p.z, 1.0f + 19.0f * 0.005f, 1e-5f);
  EXPECT_NEAR(p.x, 1.0f - 0.005f, 1e-5f);
}

TEST_F(MoveTest, WithoutAWaypointForEachOrientationItStandsStill) {
  struct Case {
    std::vector<Vec3> points, orients;
  };
  const Case cases[] = {
      {{}, {}},
      {{}, {Vec3(0, 90, 0)}},
      {{Vec3(10, 0, 0), Vec3(0, 0, 10)}, {Vec3(0, 90, 0)}},
  };
  for (const Case& c : cases) {
    Move& move = Glider(Vec3(3, 0, 3), c.points, c.orients);
    // Gliders from earlier cases stay in the world but have given their warning already, so the
    // one extra over five frames belongs to the new glider and is not repeated per frame.
    const int warnings = engine::log::WarningCount();
    for (int i = 0; i < 5; ++i) world.RunFrame(kFrame);
    EXPECT_EQ(move.Object().transform.Position(), Vec3(3, 0, 3));
    EXPECT_EQ(engine::log::WarningCount(), warnings + 1);
  }
}

}  // namespace
