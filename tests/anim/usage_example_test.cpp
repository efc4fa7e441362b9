// How a game component uses an animation controller: it takes the Animator from its own object,
// sets parameters from its frame handler, and answers the clips' events with named operations.

#include <gtest/gtest.h>

#include "engine/anim/animation_library.h"
#include "engine/anim/animator.h"
#include "engine/core/world.h"

namespace {

// A walking character in miniature: it plays its spawn animation, walks while `moving`, and leaves
// a footprint at every step the run clip marks.
class Walker : public engine::Component {
 public:
  void OnCreate() override {
    animator = Object().GetComponent<engine::Animator>();
    RegisterOperation("SpawnCompleted", [this] { spawning = false; });
    RegisterOperation("ActivateShieldVisual", [this] { shieldShown = true; });
    RegisterOperation("RightStepEvent", [this] { Footprint(+1); });
    RegisterOperation("LeftStepEvent", [this] { Footprint(-1); });
    RegisterOperation("CastRelease", [] {});
  }
  void OnStart() override { animator->SetTrigger("StartSpawn"); }
  void OnFrame() override { animator->SetBool("Run", moving && !spawning); }

  void Footprint(int side) {
    auto& print = GetWorld().CreateObject(side > 0 ? "print R" : "print L");
    print.transform.SetPosition(Object().transform.Position());
    ++footprints;
  }

  engine::Animator* animator = nullptr;
  bool spawning = true;
  bool shieldShown = false;
  bool moving = false;
  int footprints = 0;
};

TEST(AnimationUsageExample, CharacterSpawnsWalksAndLeavesFootprints) {
  engine::World world(1);
  // The game reads from its assets folder through the Platform; the test reads its own fixtures.
  auto& library = world.AddSystem(
      std::make_unique<engine::AnimationLibrary>(world, engine::Resources(EMBERWAKE_ANIM_TEST_DATA)));

  auto& hero = world.CreateObject("hero");
  world.CreateObject("Body", &hero);
  hero.AddComponent<engine::Animator>(library.Controller("Animations/hero.json"));
  auto& walker = hero.AddComponent<Walker>();

  for (int i = 0; i < 30; ++i) world.RunFrame(1.0f / 60.0f);
  EXPECT_TRUE(walker.shieldShown);  // 0.3 s into the spawn animation
  EXPECT_TRUE(walker.spawning);
  for (int i = 0; i < 45; ++i) world.RunFrame(1.0f / 60.0f);
  EXPECT_FALSE(walker.spawning);  // the spawn animation's last event ended it

  walker.moving = true;
  for (int i = 0; i < 120; ++i) world.RunFrame(1.0f / 60.0f);
  EXPECT_EQ(walker.animator->CurrentStateName(), "Run");
  EXPECT_EQ(walker.footprints, 7);  // steps at 0.15 s and 0.45 s of each 0.6 s loop: 7 in 2 s
  walker.moving = false;
  for (int i = 0; i < 60; ++i) world.RunFrame(1.0f / 60.0f);
  EXPECT_EQ(walker.animator->CurrentStateName(), "Idle");
  EXPECT_EQ(walker.footprints, 7);
}

}  // namespace
