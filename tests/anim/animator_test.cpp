// State machine behaviour of the Animator: transitions on conditions and exit times, triggers,
// any-state transitions, layers, property curves, speed, switching off and the time scale.

#include <gtest/gtest.h>

#include <functional>

#include "tests/anim/anim_fixture.h"

namespace {

using engine::Animator;
using engine::Vec3;
using test::AngleDelta;

class AnimatorTest : public test::AnimFixture {};

TEST_F(AnimatorTest, BoolCrossFadesBetweenStatesBothWays) {
  Animator& a = MakeHero();
  Run(0.2f);
  EXPECT_EQ(a.CurrentStateName(), "Idle");
  a.SetBool("Run", true);
  Run(3.0f / 60.0f);  // half of the 0.1 s blend
  EXPECT_EQ(a.CurrentStateName(), "Run");
  EXPECT_TRUE(a.IsInTransition());
  // Run leans the body 10 degrees, Idle leaves it at rest (0): halfway through the blend, 5.
  EXPECT_NEAR(Part(a, "Body").transform.LocalEulerAngles().x, 5.0f, 0.01f);
  Run(0.1f);
  EXPECT_FALSE(a.IsInTransition());
  EXPECT_NEAR(Part(a, "Body").transform.LocalEulerAngles().x, 10.0f, 0.01f);

  a.SetBool("Run", false);
  Run(0.2f);
  EXPECT_EQ(a.CurrentStateName(), "Idle");
  EXPECT_LT(AngleDelta(Part(a, "Body").transform.LocalEulerAngles().x, 0.0f), 0.01f);
}

// A trigger starts one cast however often it is set before the controller reads it, is consumed by
// the transition, and a later trigger starts a second cast.
TEST_F(AnimatorTest, TriggerIsConsumedOnceByTheTransitionThatTestsIt) {
  Animator& a = MakeHero();
  a.SetTrigger("CastFireball");
  a.SetTrigger("CastFireball");
  EXPECT_TRUE(a.IsTriggerSet("CastFireball"));
  Run(0.1f);
  EXPECT_EQ(a.CurrentStateName(), "Cast");
  EXPECT_FALSE(a.IsTriggerSet("CastFireball"));
  Run(1.0f);
  EXPECT_EQ(a.CurrentStateName(), "Idle");
  EXPECT_EQ(log->Count("CastRelease"), 1);

  a.SetTrigger("CastFireball");
  Run(0.5f);
  EXPECT_EQ(log->Count("CastRelease"), 2);
  a.SetTrigger("CastFireball");
  a.ResetTrigger("CastFireball");
  Run(1.0f);
  EXPECT_EQ(log->Count("CastRelease"), 2);
}

// A trigger nothing in the current state tests waits until a state that does.
TEST_F(AnimatorTest, UnusedTriggerWaitsForAStateThatTestsIt) {
  Animator& a = MakeHero();
  a.SetTrigger("StartSpawn");
  Run(0.1f);
  ASSERT_EQ(a.CurrentStateName(), "Spawn");
  a.SetTrigger("CastFireball");  // Spawn has no transition on it
  Run(0.5f);
  EXPECT_EQ(a.CurrentStateName(), "Spawn");
  EXPECT_TRUE(a.IsTriggerSet("CastFireball"));
  Run(0.5f);  // Spawn ends at 1 s, Idle answers the trigger at once
  EXPECT_EQ(a.CurrentStateName(), "Cast");
}

// Exit times land on the same moment at any frame rate: the time left over in the frame that
// reaches the exit carries into the next state.
TEST_F(AnimatorTest, ExitTimeLandsTheSameAtAnyFrameRate) {
  for (float fps : {30.0f, 60.0f, 144.0f}) {
    SCOPED_TRACE(fps);
    engine::World w(7);
    w.AddSystem(std::make_unique<engine::AnimationLibrary>(w, engine::Resources(EMBERWAKE_ANIM_TEST_DATA)));
    auto& hero = w.CreateObject("hero");
    w.CreateObject("Body", &hero).transform.SetLocalPosition({0, 1, 0});
    auto& a = hero.AddComponent<Animator>(
        w.FindSystem<engine::AnimationLibrary>()->Controller("Animations/hero.json"));
    a.SetSpeed(1.3f);  // so that the exit falls inside a frame rather than on a frame's end
    a.SetTrigger("CastFireball");
    const int frames =
        static_cast<int>(std::lround(5.0 / 6.0 * fps));  // a whole number of frames at each rate
    for (int i = 0; i < frames; ++i) {
      w.RunFrame(1.0f / fps);
      if (i == frames / 3 - 1) {
        EXPECT_EQ(a.CurrentStateName(), "Cast") << "a third of the way";
      }
    }
    // Cast (0.5 s at 1.3 times its speed) ended a while ago; Idle (1.2 s) has played since.
    EXPECT_EQ(a.CurrentStateName(), "Idle");
    EXPECT_NEAR(a.NormalizedTime(), (5.0f / 6.0f - 0.5f / 1.3f) * 1.3f / 1.2f, 1e-4f);
  }
}

// An exit time and a condition must both be met: on a clip that does not loop the transition goes
// as soon as the condition holds past the exit time; on a looping one, at the next crossing.
TEST_F(AnimatorTest, ExitTimeWithConditionWaitsForBoth) {
  auto parsed = engine::AnimatorController::Parse(R"({
    "parameters": [{"name": "Done", "type": "bool"}, {"name": "Go", "type": "trigger"}],
    "layers": [{"states": [
      {"name": "Attack", "clip": {"length": 0.5}, "transitions": [
        {"to": "Loop", "exitTime": 1, "when": [{"bool": "Done", "equals": true}]}]},
      {"name": "Loop", "clip": {"length": 1, "loop": true}, "transitions": [
        {"to": "Attack", "exitTime": 0.5, "when": [{"trigger": "Go"}]}]}
    ]}]})",
                                                  "exit.json", nullptr);
  ASSERT_TRUE(parsed.controller) << parsed.error;
  auto& a = world.CreateObject("o").AddComponent<Animator>(parsed.controller);
  Run(0.25f);
  a.SetBool("Done", true);
  Run(0.2f);
  EXPECT_EQ(a.CurrentStateName(), "Attack");  // the condition holds, the exit time is not yet reached
  Run(0.1f);
  EXPECT_EQ(a.CurrentStateName(), "Loop");
  EXPECT_NEAR(a.NormalizedTime(), 0.05f, 1e-4f);  // entered at 0.5 s exactly

  a.SetBool("Done", false);
  Run(0.6f);  // Loop at 0.65: this loop's crossing of 0.5 is behind
  a.SetTrigger("Go");
  Run(0.5f);
  EXPECT_EQ(a.CurrentStateName(), "Loop");
  EXPECT_TRUE(a.IsTriggerSet("Go"));
  Run(0.4f);  // crosses 1.5
  EXPECT_EQ(a.CurrentStateName(), "Attack");
  EXPECT_FALSE(a.IsTriggerSet("Go"));

  a.Play("Attack", 0, 0.0f);
  Run(1.0f);  // held at its end without the condition
  EXPECT_EQ(a.CurrentStateName(), "Attack");
  a.SetBool("Done", true);
  Run(1.0f / 60.0f);
  EXPECT_EQ(a.CurrentStateName(), "Loop");
}

TEST_F(AnimatorTest, AnyStateTransitionsHonourToSelf) {
  Animator& a = MakeHero();
  a.SetBool("Run", true);
  Run(0.3f);
  a.SetTrigger("TakeDamage");
  Run(0.1f);
  EXPECT_EQ(a.CurrentStateName(), "Hit");
  const float before = a.NormalizedTime();
  a.SetTrigger("TakeDamage");  // Hit may replay itself
  Run(1.0f / 60.0f);
  EXPECT_EQ(a.CurrentStateName(), "Hit");
  EXPECT_LT(a.NormalizedTime(), before);
  Run(0.5f);
  EXPECT_EQ(a.CurrentStateName(), "Run");  // Hit ended into Idle, and Run is still on

  // Spawn may not replay itself; the second trigger is spent, not kept for later.
  a.SetTrigger("StartSpawn");
  Run(0.5f);
  ASSERT_EQ(a.CurrentStateName(), "Spawn");
  const float spawnTime = a.NormalizedTime();
  a.SetTrigger("StartSpawn");
  Run(1.0f / 60.0f);
  EXPECT_GT(a.NormalizedTime(), spawnTime);
  EXPECT_FALSE(a.IsTriggerSet("StartSpawn"));
  Run(1.0f);
  EXPECT_NE(a.CurrentStateName(), "Spawn");
}

// The upper layer overrides only what its state animates, in proportion to its weight; when it
// goes back to its empty state the property rests again.
TEST_F(AnimatorTest, OverrideLayerReplacesOnlyWhatItAnimates) {
  Animator& a = MakeHero();
  a.SetBool("IsFlying", true);
  Run(0.3f);
  EXPECT_EQ(a.CurrentStateName(1), "Fly");
  EXPECT_NEAR(Part(a, "Body/ArmL").transform.LocalEulerAngles().z, 60.0f, 0.01f);
  // The base layer's idle still drives the right arm and the body.
  EXPECT_GT(AngleDelta(Part(a, "Body/ArmR").transform.LocalEulerAngles().x, 0.0f), 0.5f);
  EXPECT_GT(Part(a, "Body").transform.LocalPosition().y, 1.0f);

  a.SetLayerWeight(1, 0.5f);
  Run(1.0f / 60.0f);
  EXPECT_NEAR(Part(a, "Body/ArmL").transform.LocalEulerAngles().z, 30.0f, 0.01f);

  a.SetBool("IsFlying", false);
  Run(1.0f / 60.0f);
  EXPECT_EQ(a.CurrentStateName(1), "Empty");
  EXPECT_LT(AngleDelta(Part(a, "Body/ArmL").transform.LocalEulerAngles().z, 0.0f), 0.01f);
}

TEST_F(AnimatorTest, AdditiveLayerAddsTheChangeFromItsFirstKey) {
  const char* text = R"({
    "layers": [
      {"states": [{"name": "Stand", "clip": {"length": 1, "loop": true, "curves": [
        {"path": "Body", "property": "localPosition.y", "interpolation": "linear", "keys": [[0, 2], [1, 2]]}]}}]},
      {"blending": "additive", "weight": 0.5, "states": [{"name": "Breathe", "clip": {"length": 1, "loop": true,
        "curves": [{"path": "Body", "property": "localPosition.y", "interpolation": "linear",
                    "keys": [[0, 5], [0.5, 5.4], [1, 5]]}]}}]}
    ]})";
  auto parsed = engine::AnimatorController::Parse(text, "additive.json", nullptr);
  ASSERT_TRUE(parsed.controller) << parsed.error;
  auto& o = world.CreateObject("o");
  world.CreateObject("Body", &o);
  auto& a = o.AddComponent<Animator>(parsed.controller);
  Run(0.25f, 0.05f);
  // 2 from the base, plus half of (5.2 - 5).
  EXPECT_NEAR(o.FindChild("Body")->transform.LocalPosition().y, 2.1f, 1e-4f);
  a.SetLayerWeight(1, 0.0f);
  Run(0.05f, 0.05f);
  EXPECT_NEAR(o.FindChild("Body")->transform.LocalPosition().y, 2.0f, 1e-4f);
}

// The overhead bar's controller: triggers, booleans and a state played on layer 4, all driving
// widget floats as well as a transform.
TEST_F(AnimatorTest, CurvesDriveWidgetFloatsOnEveryLayer) {
  auto& bar = world.CreateObject("bar");
  test::Widget* widgets[5];
  const char* names[5] = {"DamageText", "Tag", "Flame", "Marker", "Cooldown"};
  for (int i = 0; i < 5; ++i) widgets[i] = &world.CreateObject(names[i], &bar).AddComponent<test::Widget>();
  widgets[4]->fillAmount = 0.25f;  // rest value, restored when the indicator is done
  auto& a = bar.AddComponent<Animator>(Library().Controller("Animations/overhead_hud.json"));
  ASSERT_EQ(a.LayerCount(), 5);

  a.SetTrigger("DamageText");
  a.SetBool("isBurning", true);
  a.SetTrigger("SetPlayer");
  a.Play("CooldownIndicator", 4, 0.0f);
  Run(0.2f, 0.05f);
  EXPECT_NEAR(widgets[0]->opacity, 20.0f / 27.0f, 1e-4f);  // damage number fading, eased (smooth curve)
  EXPECT_EQ(widgets[1]->opacity, 0.0f);                    // not tagged
  EXPECT_GT(widgets[2]->opacity, 0.4f);                    // flame flickering
  EXPECT_EQ(widgets[3]->opacity, 1.0f);                    // player marker
  EXPECT_NEAR(widgets[4]->fillAmount, 0.5f, 1e-4f);
  EXPECT_NEAR(bar.FindChild("Cooldown")->transform.LocalScale().x, 1.4f, 1e-4f);

  a.SetBool("isTagged", true);
  Run(0.5f, 0.05f);
  EXPECT_EQ(widgets[1]->opacity, 1.0f);
  EXPECT_EQ(a.CurrentStateName(0), "Empty");
  EXPECT_EQ(widgets[0]->opacity, 0.0f);
  EXPECT_EQ(a.CurrentStateName(4), "Empty");
  EXPECT_EQ(widgets[4]->fillAmount, 0.25f);
  EXPECT_EQ(bar.FindChild("Cooldown")->transform.LocalScale().x, 1.0f);
}

TEST_F(AnimatorTest, MissingTargetsAndParametersAreReportedOnce) {
  test::LogCatcher catcher;
  auto& o = world.CreateObject("bar");
  world.CreateObject("DamageText", &o);  // no widget on it, and the other children are missing
  auto& a = o.AddComponent<Animator>(Library().Controller("Animations/overhead_hud.json"));
  a.SetBool("noSuchFlag", true);
  a.SetBool("noSuchFlag", true);
  a.SetBool("SetPlayer", true);  // a trigger, not a bool
  EXPECT_FALSE(a.GetBool("noSuchFlag"));
  a.Play("NoSuchState");
  a.SetTrigger("DamageText");
  Run(0.5f);
  EXPECT_EQ(catcher.CountContaining("SetBool(\"noSuchFlag\")"), 1);
  EXPECT_EQ(catcher.CountContaining("another kind"), 1);
  EXPECT_EQ(catcher.CountContaining("NoSuchState"), 1);
  EXPECT_EQ(catcher.CountContaining("has the property \"opacity\""), 1);
  EXPECT_EQ(catcher.CountContaining("no child \"Cooldown\""), 1);
  EXPECT_EQ(a.CurrentStateName(0), "Show");  // the rest of the controller runs on
}

TEST_F(AnimatorTest, SwitchedOffItNeitherAdvancesNorMovesTheModel) {
  Animator& a = MakeHero();
  a.SetBool("Run", true);
  Run(0.3f);
  const float time = a.NormalizedTime();
  a.SetEnabled(false);
  Part(a, "LegL").transform.SetLocalEulerAngles({45, 0, 0});
  const int steps = log->Count("RightStepEvent");
  Run(1.0f);
  EXPECT_FLOAT_EQ(a.NormalizedTime(), time);
  EXPECT_NEAR(Part(a, "LegL").transform.LocalEulerAngles().x, 45.0f, 1e-3f);
  EXPECT_EQ(log->Count("RightStepEvent"), steps);
  a.SetEnabled(true);
  Run(1.0f / 60.0f);
  EXPECT_GT(a.NormalizedTime(), time);
  EXPECT_GT(AngleDelta(Part(a, "LegL").transform.LocalEulerAngles().x, 45.0f), 1.0f);
}

TEST_F(AnimatorTest, TimeScaleZeroFreezesEverything) {
  Animator& a = MakeHero();
  Run(0.2f);
  world.GetClock().SetTimeScale(0.0f);
  const float time = a.NormalizedTime();
  a.SetTrigger("CastFireball");
  Run(1.0f);
  EXPECT_EQ(a.NormalizedTime(), time);
  EXPECT_EQ(a.CurrentStateName(), "Idle");
  world.GetClock().SetTimeScale(1.0f);
  Run(0.1f);
  EXPECT_EQ(a.CurrentStateName(), "Cast");
}

TEST_F(AnimatorTest, SpeedAndSpeedParameterScaleTheRate) {
  Animator& a = MakeHero();
  a.SetSpeed(2.0f);
  a.SetTrigger("CastFireball");
  Run(0.2f);
  EXPECT_NEAR(a.NormalizedTime(), 0.8f, 1e-4f);  // 0.2 s × 2 of a 0.5 s clip
  Run(0.1f);
  EXPECT_EQ(a.CurrentStateName(), "Idle");

  a.SetSpeed(1.0f);
  a.SetBool("Run", true);
  a.SetFloat("RunSpeed", 2.0f);
  Run(1.2f);
  // Two steps per 0.6 s clip, run twice as fast: 8 crossings in 1.2 s.
  EXPECT_EQ(log->Count("RightStepEvent") + log->Count("LeftStepEvent"), 8);
  a.SetSpeed(-3.0f);
  EXPECT_EQ(a.Speed(), 0.0f);
}

}  // namespace

// A pose that holds still is not written again, but whatever else moved the part in between is
// put right on the next frame, and a pose that changes again is followed.
TEST_F(AnimatorTest, HeldPoseLeavesThePartAloneButWinsOverOtherWrites) {
  const char* text = R"({
    "layers": [{"states": [
      {"name": "Hold", "clip": {"length": 1, "loop": true, "curves": [
        {"path": "Arm", "property": "localPosition", "keys": [[0, [0.5, 1, 0]]]},
        {"path": "Arm", "property": "localEulerAngles", "keys": [[0, [30, 20, 10]]]},
        {"path": "Arm", "property": "localScale", "keys": [[0, [2, 2, 2]]]}]}},
      {"name": "Raise", "clip": {"length": 1, "curves": [
        {"path": "Arm", "property": "localEulerAngles.x", "interpolation": "linear", "keys": [[0, 30], [1, 90]]}]}}
    ]}]})";
  auto parsed = engine::AnimatorController::Parse(text, "hold.json", nullptr);
  ASSERT_TRUE(parsed.controller) << parsed.error;
  auto& o = world.CreateObject("o");
  engine::Transform& arm = world.CreateObject("Arm", &o).transform;
  auto& a = o.AddComponent<Animator>(parsed.controller);
  Run(0.1f);
  const engine::Quat held = engine::QuatFromEuler(30, 20, 10);
  ASSERT_EQ(arm.LocalRotation(), held);
  const uint64_t version = arm.WorldVersion();
  Run(0.1f);
  EXPECT_EQ(arm.WorldVersion(), version);

  // Other code moving the part between two frames, one way each.
  const std::pair<const char*, void (*)(engine::Transform&)> writes[] = {
      {"position",
       [](engine::Transform& t) {
         t.SetLocalPosition({0, 0, 0});
       }},
      {"rotation", [](engine::Transform& t) { t.SetLocalRotation(engine::QuatFromEuler(0, 90, 0)); }},
      {"euler angles",
       [](engine::Transform& t) {
         t.SetLocalEulerAngles({30, 20, 10.5f});
       }},
      {"scale",
       [](engine::Transform& t) {
         t.SetLocalScale({1, 1, 1});
       }},
  };
  for (const auto& [name, write] : writes) {
    SCOPED_TRACE(name);
    write(arm);
    Run(1.0f / 60.0f);
    EXPECT_EQ(arm.LocalPosition(), Vec3(0.5f, 1, 0));
    EXPECT_EQ(arm.LocalRotation(), held);
    EXPECT_EQ(arm.LocalScale(), Vec3(2, 2, 2));
  }

  a.Play("Raise", 0, 0.5f);
  Run(1.0f / 60.0f);
  EXPECT_NEAR(arm.LocalEulerAngles().x, 61.0f, 0.01f);
  EXPECT_EQ(arm.LocalPosition(), Vec3(0.0f));  // back at the rest pose it bound to
}

namespace {

// Wait holds no clip and leaves on any parameter it tests; A returns to it once Go is false.
constexpr const char* kWaiting = R"({
  "parameters": [{"name": "Go", "type": "bool"}, {"name": "Kick", "type": "trigger"},
                 {"name": "Level", "type": "float"}],
  "layers": [{"name": "Base", "states": [
    {"name": "Wait", "transitions": [{"to": "A", "when": [{"bool": "Go", "equals": true}]},
                                     {"to": "B", "when": [{"trigger": "Kick"}]},
                                     {"to": "C", "when": [{"float": "Level", "greater": 0.5}]}]},
    {"name": "A", "transitions": [{"to": "Wait", "when": [{"bool": "Go", "equals": false}]}]},
    {"name": "B"}, {"name": "C"}]}]
})";

}  // namespace

// A state that has waited frame after frame with nothing to take answers the first change of a
// parameter, whichever way it is set, and a state played from outside answers the parameters as
// they already are.
TEST_F(AnimatorTest, AStateThatWaitedAnswersTheNextChange) {
  const auto parsed = engine::AnimatorController::Parse(kWaiting, "waiting.json", {});
  ASSERT_NE(parsed.controller, nullptr) << parsed.error;
  const int go = parsed.controller->FindParameter("Go");
  const int level = parsed.controller->FindParameter("Level");
  const struct {
    const char* name;
    std::function<void(Animator&)> change;
    const char* then;
  } cases[] = {
      {"bool by name", [](Animator& a) { a.SetBool("Go", true); }, "A"},
      {"bool by index", [go](Animator& a) { a.SetBool(go, true); }, "A"},
      {"trigger", [](Animator& a) { a.SetTrigger("Kick"); }, "B"},
      {"float by name", [](Animator& a) { a.SetFloat("Level", 1.0f); }, "C"},
      {"float by index", [level](Animator& a) { a.SetFloat(level, 1.0f); }, "C"},
      {"played from outside", [](Animator& a) { a.Play("A"); }, "Wait"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Animator& a = world.CreateObject("waiter").AddComponent<Animator>(parsed.controller);
    Run(0.1f);
    ASSERT_EQ(a.CurrentStateName(), "Wait");
    c.change(a);
    Run(1.0f / 60.0f);
    EXPECT_EQ(a.CurrentStateName(), c.then);
  }
}
