// How game components use particle systems: a trap switched by an effect's playback time, and a
// projectile whose trail is left behind to fade when it ends.

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/particle_system.h"

namespace {

using engine::GameObject;
using engine::ParticleSystem;
using engine::ParticleSystemDefinition;
using engine::Ref;

// The arena trap: its objects are there during the first 1.5 s of each loop of the effect.
class Trap : public engine::Component {
 public:
  Trap(ParticleSystem& clock, GameObject& container) : clock_(&clock), container_(&container) {}
  void OnFrame() override {
    if (!clock_) return;
    const float t = clock_->Time();
    if (active && t > 1.5f) {
      container_->SetActive(false);
      active = false;
    } else if (!active && t < 1.5f) {
      container_->SetActive(true);
      active = true;
    }
  }
  bool active = false;

 private:
  Ref<ParticleSystem> clock_;
  Ref<GameObject> container_;
};

// A projectile with a trail child: when it ends, the trail moves to the effects container, stops
// emitting, and is removed once its last particle can have faded.
class Projectile : public engine::Component {
 public:
  void End(GameObject& effects) {
    GameObject& trail = *Object().FindChild("Trail");
    trail.SetParent(&effects);  // keeps its place in the world
    auto* system = trail.GetComponent<ParticleSystem>();
    system->Stop();
    GetWorld().Remove(trail, system->Duration() + system->StartLifetimeMax());
    GetWorld().Remove(Object());
  }
};

TEST(ParticleUsageExample, TrapFollowsItsEffectsClock) {
  engine::World world(1);
  ParticleSystemDefinition loop;
  loop.duration = 4.0f;  // the trap: 1.5 s on, 2.5 s off
  auto& effect = world.CreateObject("TrapEffect").AddComponent<ParticleSystem>(loop);
  auto& container = world.CreateObject("TrapContainer");
  auto& trap = world.CreateObject("Match").AddComponent<Trap>(effect, container);
  int switches = 0;
  bool last = trap.active;
  for (int i = 0; i < 60 * 9; ++i) {
    world.RunFrame(1.0f / 60.0f);
    switches += trap.active != last ? 1 : 0;
    last = trap.active;
  }
  EXPECT_EQ(switches, 5);  // on at 0, off at 1.5, on at 4, off at 5.5, on at 8
  EXPECT_TRUE(container.ActiveSelf());
}

TEST(ParticleUsageExample, TrailFadesOutAfterTheProjectileEnds) {
  engine::World world(1);
  auto& effects = world.CreateObject("Effects");
  auto& fireball = world.CreateObject("Fireball");
  auto& projectile = fireball.AddComponent<Projectile>();
  ParticleSystemDefinition trail;
  trail.duration = 0.5f;
  trail.emissionRate = 40.0f;
  trail.startLifetimeMin = 0.2f;
  trail.startLifetimeMax = 0.4f;
  trail.colorOverLifetime = {{0.0f, engine::Vec4(1.0f)}, {1.0f, engine::Vec4(1.0f, 0.3f, 0.0f, 0.0f)}};
  auto& trailObject = world.CreateObject("Trail", &fireball);
  Ref<ParticleSystem> system = &trailObject.AddComponent<ParticleSystem>(trail);
  for (int i = 0; i < 30; ++i) world.RunFrame(1.0f / 60.0f);
  ASSERT_GT(system->AliveCount(), 0u);

  projectile.End(effects);
  world.RunFrame(1.0f / 60.0f);
  EXPECT_TRUE(system);               // the trail outlives the fireball...
  EXPECT_TRUE(system->IsPlaying());  // ...still showing its last particles
  EXPECT_FALSE(system->IsEmitting());
  for (int i = 0; i < 30; ++i) world.RunFrame(1.0f / 60.0f);
  EXPECT_FALSE(system->IsPlaying());  // every particle gone within the longest lifetime
  for (int i = 0; i < 30; ++i) world.RunFrame(1.0f / 60.0f);
  EXPECT_FALSE(system);  // and the trail object with it
}

}  // namespace
