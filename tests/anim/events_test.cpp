// Animation events: once per crossing at any frame rate, on loop wraps, when a state is played from
// a normalised time, when a handler replays the layer, and after Reset.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/anim/anim_fixture.h"

namespace {

using engine::Animator;
using engine::AnimatorController;

class EventsTest : public test::AnimFixture {
 protected:
  Animator& MakeFromText(const char* text, std::vector<std::string> events, test::Widget** widget = nullptr) {
    auto parsed = AnimatorController::Parse(text, "inline.json", nullptr);
    EXPECT_TRUE(parsed.controller) << parsed.error;
    auto& o = world.CreateObject("panel");
    auto& w = world.CreateObject("Panel", &o).AddComponent<test::Widget>();
    if (widget) *widget = &w;
    log = &o.AddComponent<test::EventLog>(std::move(events));
    return o.AddComponent<Animator>(parsed.controller);
  }
};

struct FrameCase {
  const char* name;
  std::vector<float> frames;  // repeated until `count` frames have run
  int count;
  float rate;  // speed × RunSpeed
};

// The run clip (0.6 s, looping) steps right at 0.15 s and left at 0.45 s. Whatever the frames,
// every crossing fires exactly once, in order, in the frame that reaches it.
TEST_F(EventsTest, StepEventsFireOncePerCrossingAtAnyFrameRate) {
  const FrameCase cases[] = {
      {"30 fps", {1.0f / 30.0f}, 90, 1.0f},
      {"60 fps", {1.0f / 60.0f}, 180, 1.0f},
      {"144 fps", {1.0f / 144.0f}, 432, 1.0f},
      {"uneven", {1.0f / 30.0f, 1.0f / 144.0f, 0.05f}, 100, 1.0f},
      {"more than a loop per frame", {1.0f / 30.0f}, 90, 20.0f},
  };
  for (const FrameCase& c : cases) {
    SCOPED_TRACE(c.name);
    engine::World w(3);
    w.AddSystem(std::make_unique<engine::AnimationLibrary>(w, engine::Resources(EMBERWAKE_ANIM_TEST_DATA)));
    auto& hero = w.CreateObject("hero");
    auto& events = hero.AddComponent<test::EventLog>(test::kHeroEvents);
    auto& a = hero.AddComponent<Animator>(
        w.FindSystem<engine::AnimationLibrary>()->Controller("Animations/hero.json"));
    a.SetBool("Run", true);
    a.SetSpeed(c.rate > 1.0f ? 2.0f : 1.0f);
    a.SetFloat("RunSpeed", c.rate > 1.0f ? c.rate / 2.0f : 1.0f);
    std::vector<float> frameEnds;
    for (int i = 0; i < c.count; ++i) {
      w.RunFrame(c.frames[static_cast<size_t>(i) % c.frames.size()]);
      frameEnds.push_back(w.Now());
    }
    const double played = static_cast<double>(w.Now()) * c.rate;  // seconds of the run clip
    int expected = 0;
    for (const char* op : {"RightStepEvent", "LeftStepEvent"}) {
      const double at = std::string(op) == "RightStepEvent" ? 0.15 : 0.45;
      const int crossings = static_cast<int>(std::floor((played - at) / 0.6)) + 1;
      expected += crossings;
      EXPECT_EQ(events.Count(op), crossings) << op;
      if (c.rate != 1.0f) continue;
      // Each in the first frame whose end reaches it (either frame when it lies on a frame's end).
      const std::vector<float> times = events.Times(op);
      for (size_t k = 0; k < times.size(); ++k) {
        const float nominal = static_cast<float>(at + 0.6 * static_cast<double>(k));
        EXPECT_GE(times[k], nominal - 1e-4f) << op << " #" << k;
        auto firstReaching = std::lower_bound(frameEnds.begin(), frameEnds.end(), nominal + 1e-4f);
        ASSERT_NE(firstReaching, frameEnds.end());
        EXPECT_LE(times[k], *firstReaching + 1e-4f) << op << " #" << k;
      }
    }
    ASSERT_EQ(static_cast<int>(events.entries.size()), expected);
    for (size_t i = 0; i < events.entries.size(); ++i) {
      EXPECT_EQ(events.entries[i].operation, i % 2 == 0 ? "RightStepEvent" : "LeftStepEvent") << i;
    }
  }
}

// An event at time 0 of a looping clip fires when the state starts and at every wrap.
TEST_F(EventsTest, LoopWrapFiresTheStartEventAgain) {
  const char* text = R"({"layers": [{"states": [{"name": "Pulse",
      "clip": {"length": 0.25, "loop": true, "events": [{"time": 0, "operation": "Tick"}]}}]}]})";
  for (float fps : {30.0f, 60.0f, 144.0f}) {
    SCOPED_TRACE(fps);
    engine::World w(1);
    auto& o = w.CreateObject("o");
    auto& events = o.AddComponent<test::EventLog>(std::vector<std::string>{"Tick"});
    o.AddComponent<Animator>(AnimatorController::Parse(text, "pulse.json", nullptr).controller);
    const int frames = static_cast<int>(std::lround(0.9f * fps));
    for (int i = 0; i < frames; ++i) w.RunFrame(1.0f / fps);
    EXPECT_EQ(events.Count("Tick"), 4);  // 0, 0.25, 0.5, 0.75
  }
}

TEST_F(EventsTest, AnEventNobodyAnswersIsReportedOnce) {
  test::LogCatcher catcher;
  auto& o = world.CreateObject("o");
  o.AddComponent<Animator>(AnimatorController::Parse(R"({"layers": [{"states": [{"name": "Pulse",
      "clip": {"length": 0.25, "loop": true, "events": [{"time": 0.1, "operation": "Tick"}]}}]}]})",
                                                     "pulse.json", nullptr)
                               .controller);
  Run(1.0f);
  EXPECT_EQ(catcher.CountContaining("no component handles the event \"Tick\""), 1);
}

TEST_F(EventsTest, EventAtTheEndOfAHeldClipFiresOnce) {
  Animator& a = MakeFromText(R"({"layers": [{"states": [{"name": "Appear", "clip": {"length": 0.5,
      "events": [{"time": 0.5, "operation": "CharacterActivated"}]}}]}]})",
                             {"CharacterActivated"});
  Run(2.0f);
  EXPECT_EQ(log->Count("CharacterActivated"), 1);
  EXPECT_GT(a.NormalizedTime(), 1.0f);  // keeps counting while holding the last pose
  // A play head that stands still on an event passes it once, not once a frame.
  a.SetSpeed(0.0f);
  a.Play("Appear", 0, 1.0f);
  Run(1.0f);
  EXPECT_EQ(log->Count("CharacterActivated"), 2);
}

const char* kPanel = R"({
  "layers": [{"states": [
    {"name": "TalentsIdle", "clip": {"length": 1, "loop": true}},
    {"name": "Picked1", "clip": {"length": 0.05, "events": [
      {"time": 0.02, "operation": "TalentAnimationOverFast"}, {"time": 0.05, "operation": "TalentAnimationOver"}]}},
    {"name": "TalentsDeactive", "clip": {"length": 0.4,
      "curves": [{"path": "Panel", "property": "opacity", "interpolation": "linear", "keys": [[0, 1], [0.4, 0]]}],
      "events": [{"time": 0, "operation": "DeactiveStarted"}, {"time": 0.4, "operation": "DeactiveEnded"}]}}
  ]}]})";

struct PlayCase {
  const char* state;
  float normalizedTime;
  std::vector<std::string> firstFrame;  // events in the first frame, in order
  std::vector<std::string> overall;     // every event of the next second, in order
  float opacityAfterFirstFrame;         // < 0: not checked
};

TEST_F(EventsTest, PlayFromANormalisedTimeFiresOnlyWhatLiesAhead) {
  const float frame = 1.0f / 60.0f;
  const PlayCase cases[] = {
      {"TalentsDeactive",
       0.0f,
       {"DeactiveStarted"},
       {"DeactiveStarted", "DeactiveEnded"},
       1.0f - frame / 0.4f},
      // "From its end": the event at the end fires once and the final pose shows at once.
      {"TalentsDeactive", 1.0f, {"DeactiveEnded"}, {"DeactiveEnded"}, 0.0f},
      {"TalentsDeactive", 0.5f, {}, {"DeactiveEnded"}, 0.5f - frame / 0.4f},
      {"Picked1", 0.5f, {}, {"TalentAnimationOver"}, -1.0f},  // 0.025 s in: the 0.02 s event is behind
  };
  for (const PlayCase& c : cases) {
    SCOPED_TRACE(std::string(c.state) + " from " + std::to_string(c.normalizedTime));
    engine::World w(1);
    auto& o = w.CreateObject("panel");
    auto& widget = w.CreateObject("Panel", &o).AddComponent<test::Widget>();
    auto& events = o.AddComponent<test::EventLog>(std::vector<std::string>{
        "TalentAnimationOverFast", "TalentAnimationOver", "DeactiveStarted", "DeactiveEnded"});
    auto& a = o.AddComponent<Animator>(AnimatorController::Parse(kPanel, "panel.json", nullptr).controller);
    w.RunFrame(frame);
    events.entries.clear();
    a.Play(c.state, 0, c.normalizedTime);
    w.RunFrame(frame);
    auto fired = [&] {
      std::vector<std::string> out;
      for (const auto& e : events.entries) out.push_back(e.operation);
      return out;
    };
    EXPECT_EQ(fired(), c.firstFrame);
    if (c.opacityAfterFirstFrame >= 0.0f) {
      EXPECT_NEAR(widget.opacity, c.opacityAfterFirstFrame, 1e-4f);
    }
    for (int i = 0; i < 60; ++i) w.RunFrame(frame);
    EXPECT_EQ(fired(), c.overall);
  }
}

// The talent panel's first event may play another state: the rest of the pick animation, with its
// second event, then does not play, even when both events fall in one frame.
TEST_F(EventsTest, HandlerThatPlaysAnotherStateCutsTheRestOfTheClip) {
  for (bool replay : {false, true}) {
    SCOPED_TRACE(replay ? "replays" : "lets it run");
    engine::World w(1);
    auto& o = w.CreateObject("panel");
    auto& events = o.AddComponent<test::EventLog>(
        std::vector<std::string>{"TalentAnimationOverFast", "TalentAnimationOver"});
    auto& a = o.AddComponent<Animator>(AnimatorController::Parse(kPanel, "panel.json", nullptr).controller);
    events.onEvent = [&](const std::string& op) {
      if (replay && op == "TalentAnimationOverFast") {
        a.SetSpeed(1.0f);
        a.Play("TalentsIdle");
      }
    };
    w.RunFrame(1.0f / 60.0f);
    a.SetSpeed(4.0f);  // the whole 0.05 s clip passes in one frame
    a.Play("Picked1");
    w.RunFrame(1.0f / 60.0f);
    if (replay) {
      EXPECT_EQ(events.Count("TalentAnimationOverFast"), 1);
      EXPECT_EQ(events.Count("TalentAnimationOver"), 0);
      EXPECT_EQ(a.CurrentStateName(), "TalentsIdle");
      EXPECT_EQ(a.Speed(), 1.0f);
    } else {
      ASSERT_EQ(events.entries.size(), 2u);
      EXPECT_EQ(events.entries[0].operation, "TalentAnimationOverFast");
      EXPECT_EQ(events.entries[1].operation, "TalentAnimationOver");
    }
    for (int i = 0; i < 30; ++i) w.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(events.Count("TalentAnimationOver"), replay ? 0 : 1);
  }
}

// The loading overlay: covering raises StartLoading once; "End" uncovers, "Start" covers again;
// Reset goes back to the initial covering animation, parameters and all.
TEST_F(EventsTest, ResetReturnsToTheInitialStateAndReplaysIt) {
  test::Widget* cover = nullptr;
  Animator& a = MakeFromText(R"({
    "parameters": [{"name": "Start", "type": "trigger"}, {"name": "End", "type": "trigger"},
                   {"name": "Visible", "type": "bool", "default": true}],
    "layers": [{"initialState": "Cover", "states": [
      {"name": "Hidden", "transitions": [{"to": "Cover", "when": [{"trigger": "Start"}]}]},
      {"name": "Cover", "clip": {"length": 0.5,
        "curves": [{"path": "Panel", "property": "opacity", "interpolation": "linear", "keys": [[0, 0], [0.5, 1]]}],
        "events": [{"time": 0.5, "operation": "StartLoading"}]},
       "transitions": [{"to": "Covered", "exitTime": 1}]},
      {"name": "Covered", "clip": {"length": 0.1,
        "curves": [{"path": "Panel", "property": "opacity", "interpolation": "step", "keys": [[0, 1]]}]},
       "transitions": [{"to": "Uncover", "when": [{"trigger": "End"}]}]},
      {"name": "Uncover", "clip": {"length": 0.5,
        "curves": [{"path": "Panel", "property": "opacity", "interpolation": "linear", "keys": [[0, 1], [0.5, 0]]}]},
       "transitions": [{"to": "Hidden", "exitTime": 1}]}
    ]}]})",
                             {"StartLoading"}, &cover);
  Run(1.0f);
  EXPECT_EQ(log->Count("StartLoading"), 1);
  EXPECT_EQ(a.CurrentStateName(), "Covered");
  EXPECT_EQ(cover->opacity, 1.0f);
  a.SetTrigger("End");
  Run(0.6f);
  EXPECT_EQ(a.CurrentStateName(), "Hidden");
  EXPECT_EQ(cover->opacity, 0.0f);
  a.SetTrigger("Start");
  Run(0.25f);
  EXPECT_EQ(a.CurrentStateName(), "Cover");
  EXPECT_EQ(log->Count("StartLoading"), 1);
  a.SetBool("Visible", false);
  a.SetTrigger("End");
  a.Reset();
  EXPECT_EQ(a.CurrentStateName(), "Cover");
  EXPECT_EQ(a.NormalizedTime(), 0.0f);
  EXPECT_TRUE(a.GetBool("Visible"));
  EXPECT_FALSE(a.IsTriggerSet("End"));
  Run(0.25f);
  EXPECT_EQ(log->Count("StartLoading"), 1);  // started over: not yet covered
  Run(0.3f);
  EXPECT_EQ(log->Count("StartLoading"), 2);
  EXPECT_EQ(a.CurrentStateName(), "Covered");
}

}  // namespace
