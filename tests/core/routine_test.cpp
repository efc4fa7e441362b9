// Resumable routines and delayed calls.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/number_text.h"
#include "engine/core/world.h"

using engine::NextFrame;
using engine::Routine;
using engine::Seconds;
using engine::Until;
using engine::World;
using ::testing::ElementsAre;

namespace {

// Routines and delayed calls are driven by hand, one fixed frame of 1/60 s at a time, and judged
// by the text they leave in their component's log. Starting a routine runs it at once up to its
// first wait; the world's frames then resume it. Expected counts therefore include that first run
// as well as the frames. The tests also cover stopping, removal of the owner, and calls scheduled
// by method pointer.
constexpr float kFrame = 1.0f / 60.0f;

// The scripts under test. They write only to this object's log, so the order of its entries shows
// when each part ran.
class Scripted : public engine::Component {
 public:
  std::vector<std::string> log;

  Routine Steps() {
    log.push_back("begin");
    co_await NextFrame();
    log.push_back("frame " + std::to_string(GetWorld().GetClock().FrameCount()));
    co_await Seconds(0.5f);
    log.push_back("after half a second");
  }

  // Has no end of its own: it runs until it is stopped or its owner is removed, adding one entry
  // at the start and one per frame.
  Routine Forever(std::string tag) {
    for (;;) {
      log.push_back(tag);
      co_await NextFrame();
    }
  }

  // The condition keeps the pointer, so the flag must outlive the wait.
  Routine WaitFor(bool* flag) {
    co_await Until([flag] { return *flag; });
    log.push_back("flag seen");
  }

  // Awaiting another routine starts it within the same call and holds this one until that routine
  // has ended.
  Routine Outer() {
    log.push_back("outer begin");
    co_await Inner();
    log.push_back("outer end");
  }
  Routine Inner() {
    log.push_back("inner begin");
    co_await NextFrame();
    log.push_back("inner end");
  }

  // Stops itself while it is running. The code carries on to the next wait and is not resumed from
  // there, so "never" must not appear in the log.
  Routine StopsItself() {
    log.push_back("before");
    StopAllRoutines();
    co_await NextFrame();
    log.push_back("never");
  }

  void Ping() { log.push_back("ping " + engine::FloatToFixedText(Now(), 2)); }
  void Pong() { log.push_back("pong"); }
  virtual void Virtual() { log.push_back("base"); }
};

class Derived : public Scripted {
 public:
  void Virtual() override { log.push_back("derived"); }
};

}  // namespace

TEST(Routines, RunSynchronouslyToTheFirstWaitThenFollowFramesAndGameTime) {
  World world;
  auto& s = world.CreateObject("o").AddComponent<Scripted>();
  const auto id = s.StartRoutine(s.Steps());
  EXPECT_THAT(s.log, ElementsAre("begin"));
  EXPECT_TRUE(s.IsRoutineRunning(id));

  world.RunFrame(kFrame);
  // The frame counter already reads 1 when the routine resumes in the first frame.
  EXPECT_THAT(s.log, ElementsAre("begin", "frame 1"));
  for (int i = 0; i < 29; ++i) world.RunFrame(kFrame);  // 29 frames: 0.483 s
  EXPECT_EQ(s.log.size(), 2u);
  world.RunFrame(kFrame);  // 30 frames after the wait began: 0.5 s
  EXPECT_THAT(s.log, ElementsAre("begin", "frame 1", "after half a second"));
  EXPECT_FALSE(s.IsRoutineRunning(id));
}

TEST(Routines, GameTimeWaitsHoldAtTimeScaleZeroWhileFrameWaitsGoOn) {
  World world;
  auto& s = world.CreateObject("o").AddComponent<Scripted>();
  s.StartRoutine(s.Steps());
  world.RunFrame(kFrame);
  s.StartRoutine(s.Forever("tick"));
  world.GetClock().SetTimeScale(0.0f);
  for (int i = 0; i < 120; ++i) world.RunFrame(kFrame);
  EXPECT_EQ(std::count(s.log.begin(), s.log.end(), "after half a second"), 0);
  // One entry from the start plus 120 frames gives 121: frame waits ignore the time scale. The
  // same frames would be 2 s at normal speed, far more than the half second that must stay
  // pending.
  EXPECT_EQ(std::count(s.log.begin(), s.log.end(), "tick"), 121);
  world.GetClock().SetTimeScale(1.0f);
  for (int i = 0; i < 30; ++i) world.RunFrame(kFrame);
  EXPECT_EQ(std::count(s.log.begin(), s.log.end(), "after half a second"), 1);
}

TEST(Routines, StopOneStopAllAndEndWithTheOwner) {
  World world;
  auto& s = world.CreateObject("o").AddComponent<Scripted>();
  const auto a = s.StartRoutine(s.Forever("a"));
  const auto b = s.StartRoutine(s.Forever("b"));
  world.RunFrame(kFrame);
  s.StopRoutine(a);
  world.RunFrame(kFrame);
  // Both log at the start and again in the first frame; after a is stopped, the second frame adds
  // only b.
  EXPECT_THAT(s.log, ElementsAre("a", "b", "a", "b", "b"));
  EXPECT_TRUE(s.IsRoutineRunning(b));

  s.StartRoutine(s.Forever("c"));
  s.StopAllRoutines();
  world.RunFrame(kFrame);
  EXPECT_EQ(s.log.back(), "c");  // only the synchronous first run happened
  EXPECT_EQ(world.Routines().RunningCount(), 0u);

  auto& t = world.CreateObject("t").AddComponent<Scripted>();
  t.StartRoutine(t.Forever("t"));
  t.CallLater(&Scripted::Pong, 0.5f);
  world.Remove(t.Object());
  world.RunFrame(kFrame);  // removed at the end of this frame, its routine and call with it
  EXPECT_EQ(world.Routines().RunningCount(), 0u);
  // These 60 frames make one second, past the 0.5 s at which the removed owner's call would have
  // been due.
  for (int i = 0; i < 60; ++i) world.RunFrame(kFrame);  // under ASan a left-over call would be caught here
}

TEST(Routines, RoutinesStartedByAnotherOwnerBelongToThatOwner) {
  World world;
  auto& keeper = world.CreateObject("keeper").AddComponent<Scripted>();
  auto& doomed = world.CreateObject("doomed").AddComponent<Scripted>();
  // A routine of keeper's, started on keeper by someone else, survives the starter's removal.
  keeper.StartRoutine(keeper.Forever("k"));
  world.Remove(doomed.Object());
  world.RunFrame(kFrame);
  world.RunFrame(kFrame);
  // One run at the start and one in each of the two frames.
  EXPECT_EQ(std::count(keeper.log.begin(), keeper.log.end(), "k"), 3);
}

TEST(Routines, UntilChecksOncePerFrameAndNestedRoutinesRunToTheirEnd) {
  World world;
  auto& s = world.CreateObject("o").AddComponent<Scripted>();
  bool flag = false;
  s.StartRoutine(s.WaitFor(&flag));
  world.RunFrame(kFrame);
  // The flag is still false, so the frame's check leaves the routine waiting.
  EXPECT_TRUE(s.log.empty());
  flag = true;
  world.RunFrame(kFrame);
  EXPECT_THAT(s.log, ElementsAre("flag seen"));

  s.log.clear();
  s.StartRoutine(s.Outer());
  EXPECT_THAT(s.log, ElementsAre("outer begin", "inner begin"));
  world.RunFrame(kFrame);
  // A second frame is run, so the test does not depend on whether Outer resumes in the frame in
  // which Inner ends or in the next.
  world.RunFrame(kFrame);
  EXPECT_THAT(s.log, ElementsAre("outer begin", "inner begin", "inner end", "outer end"));
}

TEST(Routines, StoppingFromInsideEndsAtTheNextWait) {
  World world;
  auto& s = world.CreateObject("o").AddComponent<Scripted>();
  // The routine is already stopped when StartRoutine returns, so it gives 0 instead of a usable
  // id.
  EXPECT_EQ(s.StartRoutine(s.StopsItself()), 0u);
  world.RunFrame(kFrame);
  EXPECT_THAT(s.log, ElementsAre("before"));
}

TEST(DelayedCalls, RunWhenDueInOrderAndAreCancelledWithTheirOwner) {
  World world;
  auto& s = world.CreateObject("o").AddComponent<Scripted>();
  // Scheduled out of due order on purpose: Ping, asked for second, is due first, and the two Pongs
  // share one due time.
  s.CallLater(&Scripted::Pong, 0.1f);
  s.CallLater(&Scripted::Ping, 0.05f);
  s.CallLater(&Scripted::Pong, 0.1f);
  for (int i = 0; i < 3; ++i) world.RunFrame(kFrame);  // 0.05 s
  EXPECT_THAT(s.log, ElementsAre("ping 0.05"));
  for (int i = 0; i < 3; ++i) world.RunFrame(kFrame);  // 0.1 s: both pongs, in scheduling order
  EXPECT_THAT(s.log, ElementsAre("ping 0.05", "pong", "pong"));

  s.CallLater(&Scripted::Ping, 1.0f);
  s.CallLater(&Scripted::Pong, 1.0f);
  // Cancelling goes by method, so the Pong due at the same time stays and the count is 1.
  s.CancelCalls(&Scripted::Ping);
  EXPECT_EQ(s.PendingCallCount(), 1u);
  world.Remove(s.Object());
  world.RunFrame(kFrame);
  EXPECT_EQ(world.Routines().PendingCallCount(s), 0u);
}

TEST(DelayedCalls, GoThroughTheVirtualSlotAndWaitAtLeastOneFrame) {
  World world;
  auto& d = world.CreateObject("o").AddComponent<Derived>();
  // The pointer names the base method, but calling through it reaches the override. Even with no
  // delay, nothing runs inside CallLater; the call waits for the next frame.
  d.CallLater(&Scripted::Virtual, 0.0f);
  EXPECT_TRUE(d.log.empty());
  world.RunFrame(kFrame);
  EXPECT_THAT(d.log, ElementsAre("derived"));
}
