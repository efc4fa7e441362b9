// How the Animator writes its pose: sampled again whenever anything it is worked out from changes,
// and, for an animator that culls, not written at all where nothing is drawn.

#include <gtest/gtest.h>

#include "tests/anim/anim_fixture.h"

namespace {

using engine::Animator;
using engine::Vec3;

class PoseTest : public test::AnimFixture {
 protected:
  // Arm holds x = 1 in A and 2 in B, and the Upper layer's C (weight 0 at first) holds x = 4. None
  // loops, so once a clip has ended nothing of a layer changes from frame to frame on its own.
  Animator& MakeHolder() {
    const char* text = R"({
      "layers": [
        {"name": "Base", "states": [
          {"name": "A", "clip": {"length": 1, "curves": [
            {"path": "Arm", "property": "localPosition.x", "keys": [[0, 1]]}]}},
          {"name": "B", "clip": {"length": 1, "curves": [
            {"path": "Arm", "property": "localPosition.x", "keys": [[0, 2]]}]}}]},
        {"name": "Upper", "weight": 0, "states": [
          {"name": "C", "clip": {"length": 1, "curves": [
            {"path": "Arm", "property": "localPosition.x", "keys": [[0, 4]]}]}}]}
      ]})";
    auto parsed = engine::AnimatorController::Parse(text, "holder.json", nullptr);
    EXPECT_TRUE(parsed.controller) << parsed.error;
    engine::GameObject& o = world.CreateObject("holder");
    arm = &world.CreateObject("Arm", &o).transform;
    return o.AddComponent<Animator>(parsed.controller);
  }

  engine::Transform* arm = nullptr;
};

// Each change alters one input of the pose and nothing else: the pose must follow it at once, not
// stay as it was sampled for the inputs before.
TEST_F(PoseTest, PoseFollowsEachChangeOfWhatItIsWorkedOutFrom) {
  struct Change {
    const char* what;
    void (*make)(Animator&);
    float x;  // the arm's x on the next frame
  };
  const Change changes[] = {
      {"the state, at the same clip time", [](Animator& a) { a.Play("B", 0, 1.0f); }, 2.0f},
      {"an upper layer's weight", [](Animator& a) { a.SetLayerWeight(1, 0.5f); }, 2.5f},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    Animator& a = MakeHolder();
    Run(1.5f);
    ASSERT_EQ(arm->LocalPosition().x, 1.0f);
    change.make(a);
    Run(1.0f / 60.0f);
    EXPECT_EQ(arm->LocalPosition().x, change.x);
  }
}

class CullingTest : public test::AnimFixture {
 protected:
  engine::Animators& System() { return world.System<engine::Animators>(); }
};

// Where nothing is drawn a culling animator runs its states and events as ever but leaves its
// transforms alone; beside it, one that does not cull poses as ever, and both drive floats.
TEST_F(CullingTest, CullingAnimatorLeavesItsTransformsAloneWhereNothingIsDrawn) {
  System().SetPosesDrawn(false);
  Animator& culled = MakeHero();
  test::EventLog* culledLog = log;
  culled.SetCullsUndrawn(true);
  Animator& posed = MakeHero();
  const Vec3 rest = Part(culled, "Body").transform.LocalEulerAngles();
  culled.SetBool("Run", true);
  posed.SetBool("Run", true);
  Run(1.0f);

  EXPECT_EQ(culled.CurrentStateName(), "Run");
  EXPECT_EQ(culled.NormalizedTime(), posed.NormalizedTime());
  EXPECT_GT(culledLog->Count("RightStepEvent"), 0);
  EXPECT_EQ(culledLog->Count("RightStepEvent"), log->Count("RightStepEvent"));
  EXPECT_EQ(Part(culled, "Body").transform.LocalEulerAngles(), rest);
  EXPECT_NEAR(Part(posed, "Body").transform.LocalEulerAngles().x, 10.0f, 0.01f);

  auto& bar = world.CreateObject("bar");
  for (const char* name : {"DamageText", "Tag", "Flame", "Marker"}) {
    world.CreateObject(name, &bar).AddComponent<test::Widget>();
  }
  auto& widget = world.CreateObject("Cooldown", &bar).AddComponent<test::Widget>();
  auto& hud = bar.AddComponent<Animator>(Library().Controller("Animations/overhead_hud.json"));
  hud.SetCullsUndrawn(true);
  hud.Play("CooldownIndicator", 4, 0.0f);
  Run(0.2f, 0.05f);
  EXPECT_NEAR(widget.fillAmount, 0.5f, 1e-4f);
  EXPECT_EQ(bar.FindChild("Cooldown")->transform.LocalScale().x, 1.0f);
}

// Drawn again, a culled animator writes the whole pose of that moment on its next advance, even
// when nothing of its states changed since it last sampled (a held clip, whose float it kept
// driving all along).
TEST_F(CullingTest, DrawnAgainTheWholePoseComesBackAtOnce) {
  const char* text = R"({"layers": [{"states": [{"name": "Hold", "clip": {"length": 0.5, "curves": [
      {"path": "Arm", "property": "localEulerAngles", "keys": [[0, [30, 20, 10]]]},
      {"path": "Arm", "property": "localPosition", "keys": [[0, [0.5, 1, 0]]]},
      {"property": "opacity", "keys": [[0, 0.75]]}]}}]}]})";
  auto parsed = engine::AnimatorController::Parse(text, "hold.json", nullptr);
  ASSERT_TRUE(parsed.controller) << parsed.error;
  auto& o = world.CreateObject("o");
  auto& widget = o.AddComponent<test::Widget>();
  engine::Transform& arm = world.CreateObject("Arm", &o).transform;
  auto& a = o.AddComponent<Animator>(parsed.controller);
  a.SetCullsUndrawn(true);

  System().SetPosesDrawn(false);
  Run(1.0f);
  EXPECT_EQ(widget.opacity, 0.75f);
  EXPECT_EQ(arm.LocalPosition(), Vec3(0.0f));
  EXPECT_EQ(arm.LocalRotation(), engine::Quat(1, 0, 0, 0));

  System().SetPosesDrawn(true);
  Run(1.0f / 60.0f);
  EXPECT_EQ(arm.LocalPosition(), Vec3(0.5f, 1, 0));
  EXPECT_EQ(arm.LocalRotation(), engine::QuatFromEuler(30, 20, 10));
  // Its world matrix follows as well: the part is drawn where it now is.
  EXPECT_EQ(Vec3(arm.WorldMatrix()[3]), Vec3(0.5f, 1, 0));

  // Culled again, what other code does to the part stands.
  System().SetPosesDrawn(false);
  arm.SetLocalPosition(Vec3(3, 2, 1));
  Run(0.1f);
  EXPECT_EQ(arm.LocalPosition(), Vec3(3, 2, 1));
}

}  // namespace
