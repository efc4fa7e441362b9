// The frame order and the handler lifecycle that the game relies on.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/world.h"
#include "tests/core/recorder.h"

using engine::GameObject;
using engine::ObjectTemplate;
using engine::World;
using test::Journal;
using test::Only;
using test::Recorder;
using ::testing::ElementsAre;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A template whose root and child both record.
ObjectTemplate TwoLevelTemplate(Journal& journal) {
  return ObjectTemplate("pair", [&journal](GameObject& root) {
    root.AddComponent<Recorder>(journal, "root");
    auto& child = root.GetWorld().CreateObject("child", &root);
    child.AddComponent<Recorder>(journal, "child");
  });
}

// Sees its sibling component and its child from inside the creation handler.
class SeesTreeOnCreate : public engine::Component {
 public:
  void OnCreate() override {
    sawSibling = Object().GetComponent<Recorder>() != nullptr;
    sawChild = Object().FindChild("child") != nullptr;
  }
  bool sawSibling = false;
  bool sawChild = false;
};

}  // namespace

TEST(FrameOrder, CreationRunsInsideInstantiateAfterTheWholeTreeExists) {
  Journal journal;  // outlives the world: removal handlers still write to it
  World world;
  auto tmpl = ObjectTemplate("t", [&journal](GameObject& root) {
    root.AddComponent<SeesTreeOnCreate>();
    root.AddComponent<Recorder>(journal, "root");
    root.GetWorld().CreateObject("child", &root);
  });
  GameObject& made = world.Instantiate(tmpl, engine::Vec3(1, 2, 3), engine::QuatFromYaw(90));
  auto* seer = made.GetComponent<SeesTreeOnCreate>();
  EXPECT_TRUE(seer->sawSibling);
  EXPECT_TRUE(seer->sawChild);
  EXPECT_THAT(journal, ElementsAre("root:create", "root:enable"));  // nothing else until a frame runs
  EXPECT_NEAR(made.transform.Position().x, 1.0f, 1e-6f);
  EXPECT_NEAR(made.transform.Yaw(), 90.0f, 1e-3f);
}

TEST(FrameOrder, StartPrecedesFirstFrameAndEveryPhaseRunsInOrder) {
  Journal journal;  // outlives the world: removal handlers still write to it
  World world;
  world.Instantiate(TwoLevelTemplate(journal));
  journal.clear();
  world.RunFrame(0.02f);  // exactly one physics step is due
  EXPECT_THAT(journal, ElementsAre("root:start", "child:start", "root:step", "child:step", "root:frame",
                                   "child:frame", "root:late", "child:late"));
}

TEST(FrameOrder, ObjectMadeDuringAFrameStartsBeforeItsFirstFrameHandlerNextFrame) {
  Journal journal;  // outlives the world: removal handlers still write to it
  World world;
  auto& spawner = world.CreateObject("spawner").AddComponent<Recorder>(journal, "spawner");
  bool spawned = false;
  spawner.onFrame = [&] {
    if (spawned) return;
    spawned = true;
    world.CreateObject("late").AddComponent<Recorder>(journal, "late");
  };
  world.RunFrame(kFrame);
  // Created (and enabled) at once, but no start and no frame handler in the frame that made it.
  EXPECT_THAT(Only(journal, "late"), ElementsAre("create", "enable"));
  world.RunFrame(kFrame);
  EXPECT_THAT(Only(journal, "late"), ElementsAre("create", "enable", "start", "frame", "late"));
}

TEST(FrameOrder, PhysicsStepsFollowGameTimeAndStopAtTimeScaleZero) {
  Journal journal;  // outlives the world: removal handlers still write to it
  World world;
  world.CreateObject("o").AddComponent<Recorder>(journal, "o");
  const auto steps = [&] { return std::count(journal.begin(), journal.end(), "o:step"); };

  // 60 frames of 1/60 s are one second: exactly 50 steps of 0.02 s.
  for (int i = 0; i < 60; ++i) world.RunFrame(kFrame);
  EXPECT_EQ(steps(), 50);
  EXPECT_NEAR(world.Now(), 1.0f, 1e-5f);

  // A 144 Hz display: about 0.347 steps per frame, never two in one frame.
  journal.clear();
  for (int i = 0; i < 144; ++i) world.RunFrame(1.0f / 144.0f);
  EXPECT_EQ(steps(), 50);

  world.GetClock().SetTimeScale(0.0f);
  journal.clear();
  for (int i = 0; i < 60; ++i) world.RunFrame(kFrame);
  EXPECT_EQ(steps(), 0);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "o:frame"), 60);  // frames go on
  EXPECT_NEAR(world.Now(), 2.0f, 1e-5f);
  EXPECT_EQ(world.FrameTime(), 0.0f);

  // Half speed: 0.5 s of game time in 60 frames.
  world.GetClock().SetTimeScale(0.5f);
  journal.clear();
  for (int i = 0; i < 60; ++i) world.RunFrame(kFrame);
  EXPECT_EQ(steps(), 25);
}

namespace {
// Moves along x at a fixed speed, as movement code does, from the step or from the frame handler,
// and notes the times each handler reads.
class Walker : public engine::Component {
 public:
  static constexpr float kSpeed = 3.0f;
  explicit Walker(bool inStep) : inStep_(inStep) {}
  void OnPhysicsStep() override {
    stepTimes.push_back(FrameTime());
    stepWorldTimes.push_back(GetWorld().FrameTime());
    stepNows.push_back(Now());
    stepFrameNows.push_back(GetWorld().GetClock().FrameNow());
    if (inStep_) x += kSpeed * FrameTime();
  }
  void OnFrame() override {
    frameTimes.push_back(FrameTime());
    frameNows.push_back(Now());
    if (!inStep_) x += kSpeed * FrameTime();
  }
  float x = 0.0f;
  std::vector<float> stepTimes, stepWorldTimes, stepNows, stepFrameNows, frameTimes, frameNows;

 private:
  bool inStep_;
};
}  // namespace

TEST(FrameOrder, StepHandlersReadTheStepLengthAndFrameHandlersTheFrameTime) {
  const struct {
    float frame;
    float timeScale;
  } cases[] = {{1.0f / 60.0f, 1.0f}, {1.0f / 144.0f, 1.0f}, {1.0f / 30.0f, 1.0f}, {1.0f / 60.0f, 0.5f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "frame " << c.frame << " s, time scale " << c.timeScale);
    World world;
    world.GetClock().SetTimeScale(c.timeScale);
    auto& inStep = world.CreateObject("stepper").AddComponent<Walker>(true);
    auto& inFrame = world.CreateObject("framer").AddComponent<Walker>(false);
    const int frames = static_cast<int>(std::lround(2.0f / c.frame));  // two seconds of real time
    for (int i = 0; i < frames; ++i) world.RunFrame(c.frame);

    ASSERT_FALSE(inStep.stepTimes.empty());
    for (size_t i = 0; i < inStep.stepTimes.size(); ++i) {
      ASSERT_EQ(inStep.stepTimes[i], engine::Clock::kPhysicsStep) << "step " << i;
      ASSERT_EQ(inStep.stepWorldTimes[i], engine::Clock::kPhysicsStep) << "step " << i;
      ASSERT_NEAR(inStep.stepNows[i], 0.02f * static_cast<float>(i + 1), 1e-5f) << "the step's own time";
    }
    for (float t : inFrame.frameTimes) ASSERT_NEAR(t, c.frame * c.timeScale, 1e-7f);
    // A step's time never passes its frame's, which the step reads as FrameNow: the time of the
    // frame handlers that follow it.
    size_t frame = 0;
    for (size_t i = 0; i < inStep.stepNows.size(); ++i) {
      while (frame < inStep.frameNows.size() && inStep.frameNows[frame] < inStep.stepFrameNows[i]) ++frame;
      ASSERT_LT(frame, inStep.frameNows.size());
      ASSERT_EQ(inStep.stepFrameNows[i], inStep.frameNows[frame]) << "step " << i;
      ASSERT_LE(inStep.stepNows[i], inStep.stepFrameNows[i]) << "step " << i;
    }
    // Whichever handler moves it, the walker covers speed × game time.
    const float gameTime = 2.0f * c.timeScale;
    EXPECT_NEAR(inStep.x, Walker::kSpeed * gameTime, 1e-3f);
    EXPECT_NEAR(inFrame.x, Walker::kSpeed * gameTime, 1e-3f);
    EXPECT_NEAR(world.FrameTime(), c.frame * c.timeScale, 1e-7f);  // after the steps: the frame again
  }
}

TEST(FrameOrder, LongStallIsClampedSoFewStepsRun) {
  Journal journal;  // outlives the world: removal handlers still write to it
  World world;
  world.CreateObject("o").AddComponent<Recorder>(journal, "o");
  world.RunFrame(5.0f);  // a window dragged for five seconds
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "o:step"), 5);
  EXPECT_NEAR(world.Now(), 0.1f, 1e-6f);
}

TEST(FrameOrder, SwitchedOffObjectSkipsHandlersAndDefersItsCreation) {
  Journal journal;  // outlives the world: removal handlers still write to it
  World world;
  auto tmpl = ObjectTemplate("t", [&journal](GameObject& root) {
    auto& hidden = root.GetWorld().CreateObject("hidden", &root);
    hidden.SetActive(false);
    hidden.AddComponent<Recorder>(journal, "hidden");
  });
  GameObject& root = world.Instantiate(tmpl);
  world.RunFrame(kFrame);
  EXPECT_TRUE(journal.empty());  // never active: not even created

  root.FindChild("hidden")->SetActive(true);
  EXPECT_THAT(journal, ElementsAre("hidden:create", "hidden:enable"));
  world.RunFrame(kFrame);
  root.SetActive(false);  // the parent switches the subtree off
  world.RunFrame(kFrame);
  EXPECT_THAT(Only(journal, "hidden"), ElementsAre("create", "enable", "start", "frame", "late", "disable"));
}

TEST(FrameOrder, DisabledComponentStopsFrameHandlersButKeepsItsObject) {
  Journal journal;  // outlives the world: removal handlers still write to it
  World world;
  auto& r = world.CreateObject("o").AddComponent<Recorder>(journal, "o");
  world.RunFrame(kFrame);
  r.SetEnabled(false);
  world.RunFrame(kFrame);
  r.SetEnabled(true);
  world.RunFrame(kFrame);
  EXPECT_THAT(Only(journal, "o"), ElementsAre("create", "enable", "start", "frame", "late", "disable", "enable",
                                              "frame", "late"));
}

TEST(FrameOrder, RemovalTakesEffectAtTheEndOfTheFrame) {
  Journal journal;  // outlives the world: removal handlers still write to it
  World world;
  GameObject& a = world.Instantiate(TwoLevelTemplate(journal));
  engine::Ref<GameObject> ref(a);
  engine::Ref<Recorder> childRecorder(a.FindChild("child")->GetComponent<Recorder>());
  world.RunFrame(kFrame);
  journal.clear();

  auto& killer = world.CreateObject("killer").AddComponent<Recorder>(journal, "killer");
  killer.onFrame = [&] {
    if (ref) world.Remove(*ref);
    EXPECT_TRUE(ref);  // still there for the rest of the frame
  };
  world.RunFrame(kFrame);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(childRecorder);  // a component of a removed child reads as none too
  EXPECT_THAT(Only(journal, "root"), ElementsAre("frame", "late", "disable", "remove"));
  EXPECT_THAT(Only(journal, "child"), ElementsAre("frame", "late", "disable", "remove"));
  EXPECT_EQ(world.ObjectCount(), 1u);
}

TEST(FrameOrder, TimedRemovalCountsGameTime) {
  World world;
  GameObject& o = world.CreateObject("o");
  engine::Ref<GameObject> ref(o);
  world.Remove(o, 1.0f);
  for (int i = 0; i < 59; ++i) world.RunFrame(kFrame);
  EXPECT_TRUE(ref);
  world.GetClock().SetTimeScale(0.0f);
  for (int i = 0; i < 100; ++i) world.RunFrame(kFrame);
  EXPECT_TRUE(ref);
  world.GetClock().SetTimeScale(1.0f);
  world.RunFrame(kFrame);
  EXPECT_FALSE(ref);
}

namespace {
class OrderedSystem : public engine::WorldSystem {
 public:
  OrderedSystem(World& w, Journal& j, std::string name, int order)
      : WorldSystem(w), journal_(j), name_(std::move(name)), order_(order) {}
  int Order() const override { return order_; }
  void OnInput() override { journal_.push_back(name_ + ":input"); }
  void OnRender() override { journal_.push_back(name_ + ":render"); }

 private:
  Journal& journal_;
  std::string name_;
  int order_;
};
struct Canvas : OrderedSystem {
  using OrderedSystem::OrderedSystem;
};
struct Renderer : OrderedSystem {
  using OrderedSystem::OrderedSystem;
};
struct Input : OrderedSystem {
  using OrderedSystem::OrderedSystem;
};
}  // namespace

TEST(FrameOrder, SystemsRunInTheirOrderWhateverOrderTheyWereMadeIn) {
  Journal journal;
  World world;
  world.AddSystem(std::make_unique<Canvas>(world, journal, "canvas", engine::WorldSystem::kCanvasOrder));
  world.AddSystem(std::make_unique<Renderer>(world, journal, "render", engine::WorldSystem::kRenderOrder));
  world.AddSystem(std::make_unique<Input>(world, journal, "input", engine::WorldSystem::kInputOrder));
  world.RunFrame(kFrame);
  EXPECT_THAT(journal, ElementsAre("input:input", "render:input", "canvas:input", "input:render", "render:render", "canvas:render"))
      << "every system's input hook runs before any render hook, each step in Order()";
  EXPECT_NE(world.FindSystem<Renderer>(), nullptr);
}

namespace {
Journal* madeJournal = nullptr;
// A system made on first use by another system's hook (World::System inside OnInput).
template <int N>
struct MadeLater : OrderedSystem {
  explicit MadeLater(World& w) : OrderedSystem(w, *madeJournal, "made" + std::to_string(N), engine::WorldSystem::kInputOrder) {}
};
struct Maker : OrderedSystem {
  using OrderedSystem::OrderedSystem;
  void OnInput() override {
    OrderedSystem::OnInput();
    MakeAll(std::make_integer_sequence<int, 12>());
  }
  template <int... N>
  void MakeAll(std::integer_sequence<int, N...>) {
    (world_.System<MadeLater<N>>(), ...);
  }
};
}  // namespace

TEST(FrameOrder, SystemMadeInsideAHookJoinsFromTheNextHook) {
  Journal journal;
  madeJournal = &journal;
  World world;
  world.AddSystem(std::make_unique<Maker>(world, journal, "maker", engine::WorldSystem::kDefaultOrder));
  world.AddSystem(std::make_unique<Canvas>(world, journal, "canvas", engine::WorldSystem::kCanvasOrder));
  // A dozen systems made in the middle of the walk over the list (they sort before the maker).
  world.RunFrame(kFrame);
  ASSERT_FALSE(journal.empty());
  EXPECT_EQ(journal.front(), "maker:input");
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "canvas:input"), 1);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "maker:input"), 1);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "made0:input"), 0) << "made during the input step";
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "made11:render"), 1) << "runs from the next step on";
  journal.clear();
  world.RunFrame(kFrame);
  EXPECT_EQ(journal.front(), "made0:input");
}

namespace {

// Each counts the handlers it has; the others it leaves to the base class.
struct StepAndLateOnly : engine::Component {
  void OnPhysicsStep() override { ++steps; }
  void OnLateFrame() override { ++lates; }
  int steps = 0;
  int lates = 0;
};
struct FrameOnly : engine::Component {
  void OnFrame() override { ++frames; }
  int frames = 0;
};
struct InheritsItsFrameHandler : FrameOnly {};

}  // namespace

TEST(FrameOrder, EveryHandlerAClassHasRunsEveryFrameWhateverHandlersItLacks) {
  World world;
  GameObject& object = world.CreateObject("mixed");
  auto& stepAndLate = object.AddComponent<StepAndLateOnly>();
  auto& frame = object.AddComponent<FrameOnly>();
  auto& inherited = object.AddComponent<InheritsItsFrameHandler>();
  for (int i = 0; i < 3; ++i) world.RunFrame(0.02f);  // one physics step each
  EXPECT_EQ(stepAndLate.steps, 3);
  EXPECT_EQ(stepAndLate.lates, 3);
  EXPECT_EQ(frame.frames, 3);
  EXPECT_EQ(inherited.frames, 3);
  // A component made later of a class already seen runs from its first frame on.
  auto& later = world.CreateObject("later").AddComponent<FrameOnly>();
  world.RunFrame(0.02f);
  EXPECT_EQ(later.frames, 1);
}

namespace {
struct Named : engine::Component {
  Named(std::vector<std::string>& seen, std::string name) : seen(seen), name(std::move(name)) {}
  void OnFrame() override { seen.push_back(name); }
  std::vector<std::string>& seen;
  std::string name;
};
struct Silent : engine::Component {};
}  // namespace

// Frame handlers run in attachment order while components without handlers, removed ones and new
// ones come and go around them.
TEST(FrameOrder, HandlersKeepAttachmentOrderAsComponentsComeAndGo) {
  World world;
  std::vector<std::string> seen;
  world.CreateObject("a").AddComponent<Named>(seen, "a");
  world.CreateObject("quiet").AddComponent<Silent>();
  GameObject& b = world.CreateObject("b");
  b.AddComponent<Named>(seen, "b");
  world.CreateObject("c").AddComponent<Named>(seen, "c");
  world.RunFrame(0.02f);
  EXPECT_THAT(seen, ::testing::ElementsAre("a", "b", "c"));
  seen.clear();
  world.Remove(b);
  world.CreateObject("quiet 2").AddComponent<Silent>();
  world.CreateObject("d").AddComponent<Named>(seen, "d");
  world.RunFrame(0.02f);  // b goes at the end of this frame; d starts next frame
  world.RunFrame(0.02f);
  EXPECT_THAT(seen, ::testing::ElementsAre("a", "b", "c", "d", "a", "c", "d"));
}

namespace {
// Records its name each frame; the first time it runs it calls `onFirstFrame`.
struct Switcher : engine::Component {
  Switcher(std::vector<std::string>& seen, std::string name) : seen(seen), name(std::move(name)) {}
  void OnFrame() override {
    seen.push_back(name);
    if (onFirstFrame) std::exchange(onFirstFrame, nullptr)();
  }
  std::vector<std::string>& seen;
  std::string name;
  std::function<void()> onFirstFrame;
};
}  // namespace

// A handler that switches components on and off around its own place in the list: one switched on
// further down runs in the same pass, one switched on behind it waits for the next frame, one
// switched off further down does not run, and the handler itself, switched off and on again, is
// not run twice.
TEST(FrameOrder, HandlersSwitchingOthersMidPassKeepThePassInOrder) {
  World world;
  std::vector<std::string> seen;
  auto add = [&](const char* name) -> Switcher& {
    return world.CreateObject(name).AddComponent<Switcher>(seen, name);
  };
  Switcher& behind = add("behind");
  Switcher& self = add("self");
  Switcher& next = add("next");
  Switcher& ahead = add("ahead");
  world.RunFrame(kFrame);  // every one started
  behind.SetEnabled(false);
  ahead.Object().SetActive(false);
  self.onFirstFrame = [&] {
    behind.SetEnabled(true);
    next.SetEnabled(false);
    ahead.Object().SetActive(true);
    self.Object().SetActive(false);
    self.Object().SetActive(true);
  };
  seen.clear();
  world.RunFrame(kFrame);
  world.RunFrame(kFrame);
  EXPECT_THAT(seen, ElementsAre("self", "ahead", "behind", "self", "ahead"));
}

// Destroyed components leave the World's list of components, however many go: the count and
// FindComponent see only the live ones, the first attached first.
TEST(FrameOrder, ManyRemovalsLeaveTheLiveComponentsInAttachmentOrder) {
  World world;
  std::vector<std::string> seen;
  std::vector<GameObject*> objects;
  for (int i = 0; i < 300; ++i) {
    objects.push_back(&world.CreateObject("o"));
    objects.back()->AddComponent<Named>(seen, std::to_string(i));
  }
  const size_t before = world.ComponentCount();
  for (int i = 0; i < 290; ++i) world.Remove(*objects[static_cast<size_t>(i)]);
  world.RunFrame(kFrame);
  EXPECT_EQ(world.ComponentCount(), before - 290);
  ASSERT_NE(world.FindComponent<Named>(), nullptr);
  EXPECT_EQ(world.FindComponent<Named>()->name, "290");
  world.CreateObject("new").AddComponent<Named>(seen, "new");
  world.Remove(*objects[290]);
  seen.clear();
  world.RunFrame(kFrame);
  world.RunFrame(kFrame);
  EXPECT_EQ(world.FindComponent<Named>()->name, "291");
  EXPECT_EQ(seen.size(), 11u + 10u);  // "290" runs the frame it is removed in
  EXPECT_EQ(seen.back(), "new");
}
