// The shipped effects, built into a headless world: the parts the game looks for, and the timing
// the game relies on when it removes them (durations and start-lifetime bounds).

#include "content/effect_templates.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/effect_library.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/platform/resources.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/point_light.h"
#include "engine/render/sprite.h"
#include "match/match_vocabulary.h"

using engine::GameObject;
using engine::ParticleSystem;
using engine::Vec3;

namespace {

// The fixed step of every simulated frame. The tests count time in it: 60 frames make one second.
constexpr float kFrame = 1.0f / 60.0f;

// The library is loaded once and shared by a suite's tests, while gtest makes a new fixture, and
// so a new world, for each test. Objects left behind by one test can't reach the next.
class ShippedEffects : public ::testing::Test {
 protected:
  // gtest calls this once per suite. The parameterised suite below inherits it, so the files are
  // loaded again for that suite and library_ is replaced.
  static void SetUpTestSuite() {
    library_ = content::EffectLibrary::Load(engine::Resources(engine::Resources::FindAssetsDir("")));
  }

  // Builds the template anew on each call and places an instance of it in the world. Asking twice
  // for a name gives two separate objects.
  GameObject& Make(const std::string& name, const Vec3& at = Vec3(0.0f)) {
    return world.Instantiate(content::BuildEffectTemplate(library_, name), at, engine::Quat(1, 0, 0, 0));
  }
  static std::vector<ParticleSystem*> Systems(GameObject& root) {
    return root.GetComponentsInChildren<ParticleSystem>(true);
  }
  // The counts are unsigned and can't cancel out, so a sum of 0 means that none of the systems
  // found has a live particle.
  static size_t Alive(GameObject& root) {
    size_t n = 0;
    for (ParticleSystem* s : Systems(root)) n += s->AliveCount();
    return n;
  }
  void Run(float seconds) {
    // Rounds up to whole frames, so the simulated time isn't cut short: 0.01 s still runs one
    // frame, and 0.5 s runs 30. Zero or a negative time runs none.
    for (int i = 0; i < static_cast<int>(std::ceil(seconds / kFrame)); ++i) world.RunFrame(kFrame);
  }

  static std::shared_ptr<const content::EffectLibrary> library_;
  engine::World world{7};
};

std::shared_ptr<const content::EffectLibrary> ShippedEffects::library_;

TEST_F(ShippedEffects, EveryEffectBuildsWithItsName) {
  for (const std::string& name : content::EffectNames()) {
    SCOPED_TRACE(name);
    GameObject& root = Make(name);
    EXPECT_EQ(root.Name(), name);
    // An effect may carry its parts on the root or in children, so either will do. Only an empty
    // object with neither fails.
    EXPECT_GT(root.ChildCount() + root.Components().size(), 0u);
  }
}

TEST_F(ShippedEffects, FireballHasBodyColliderTrailsAndGlow) {
  GameObject& fireball = Make("fireball");
  const auto* body = fireball.GetComponent<engine::RigidBody>();
  ASSERT_NE(body, nullptr);
  EXPECT_FALSE(body->UsesGravity());
  EXPECT_FALSE(body->IsKinematic());
  const auto* collider = fireball.GetComponent<engine::SphereCollider>();
  ASSERT_NE(collider, nullptr);
  EXPECT_FALSE(collider->IsTrigger());
  EXPECT_GT(collider->Radius(), 0.2f);
  // The whole hierarchy must be on the fireball layer, not just the root that holds the collider.
  fireball.ForEachInHierarchy([](GameObject& o) { EXPECT_EQ(o.Layer(), Layers::kFireball) << o.Name(); });
  for (const char* trailName : content::kFireballTrails) {
    SCOPED_TRACE(trailName);
    GameObject* trail = fireball.FindChild(trailName);
    ASSERT_NE(trail, nullptr);
    const auto* system = trail->GetComponent<ParticleSystem>();
    ASSERT_NE(system, nullptr);
    EXPECT_TRUE(system->Definition().looping);
    EXPECT_TRUE(system->Definition().worldSpace);  // detached, it leaves its particles where they were
  }
  GameObject* core = fireball.FindChild("core");
  ASSERT_NE(core, nullptr);
  EXPECT_NE(core->GetComponent<engine::MeshRenderer>(), nullptr);
  EXPECT_NE(core->GetComponent<engine::PointLight>(), nullptr);
  // Clean-up keeps a child of this name: the trails and the looks must not be called so.
  EXPECT_EQ(fireball.FindChild("AudioSource"), nullptr);
}

TEST_F(ShippedEffects, DetachedTrailFadesWithinDurationPlusLifetime) {
  GameObject& fireball = Make("fireball");
  Run(0.5f);
  for (const char* trailName : content::kFireballTrails) {
    GameObject* trail = fireball.FindChild(trailName);
    ASSERT_NE(trail, nullptr);
    auto* system = trail->GetComponent<ParticleSystem>();
    ASSERT_GT(system->AliveCount(), 0u) << trailName;
    // The trails leave the fireball before it is removed, so that they stay in the world and fade
    // on their own. Stopping them matters as well: they loop, and would otherwise go on making
    // particles.
    trail->SetParent(nullptr);
    system->Stop();
  }
  world.Remove(fireball);
  float longest = 0.0f;
  // Looking the trails up again by name, now in the world, shows that they outlived the fireball.
  for (GameObject* trail : {world.FindObject("flameTrail"), world.FindObject("emberTrail")}) {
    ASSERT_NE(trail, nullptr);
    const auto* s = trail->GetComponent<ParticleSystem>();
    // The bound for one trail is its duration plus its longest particle life, say 1 + 0.5 = 1.5 s.
    // The larger of the two trails' sums is the time to wait for both.
    longest = std::max(longest, s->Duration() + s->StartLifetimeMax());
  }
  Run(longest);
  for (GameObject* trail : {world.FindObject("flameTrail"), world.FindObject("emberTrail")}) {
    EXPECT_EQ(trail->GetComponent<ParticleSystem>()->AliveCount(), 0u) << trail->Name();
  }
}

// One-shot effects are removed after a fixed time: whatever they make must be gone by then.
struct OneShot {
  const char* name;
  float removedAfter;  // < 0: after the root system's duration
};

// The fixture already derives from Test, so the parameter comes in through WithParamInterface;
// TestWithParam would bring a second Test base.
class OneShotEffect : public ShippedEffects, public ::testing::WithParamInterface<OneShot> {};

TEST_P(OneShotEffect, IsOverBeforeItIsRemoved) {
  GameObject& root = Make(GetParam().name);
  const auto* rootSystem = root.GetComponent<ParticleSystem>();
  // A negative removedAfter picks the root system's duration, so those rows need a system on the
  // root. The death effects have none there, which is why their row states a time. Zero would
  // count as a stated time.
  const float removal = GetParam().removedAfter >= 0 ? GetParam().removedAfter : rootSystem->Duration();
  for (ParticleSystem* s : Systems(root)) {
    EXPECT_FALSE(s->Definition().looping);
    s->Play();  // the ones that wait for the game are played by it at once
  }
  world.RunFrame(kFrame);
  // Guards the check at the end: without it, an effect that never made a particle would pass as
  // being over.
  EXPECT_GT(Alive(root), 0u);
  // One frame has already run, so this stops about one frame short of the removal. For the
  // explosion, removed after 1 s, that is roughly 59 of 60 frames.
  Run(removal - 2 * kFrame);
  EXPECT_EQ(Alive(root), 0u) << "still alive when removed";
}

// The effect's name becomes the end of the test's name. gtest allows letters, digits and
// underscores there, and each name may appear once.
INSTANTIATE_TEST_SUITE_P(Removals, OneShotEffect,
                         ::testing::Values(OneShot{"muzzleFlash", -1}, OneShot{"hit", -1},
                                           OneShot{"explosion", 1.0f}, OneShot{"shieldStopEffect", -1},
                                           OneShot{"deathEffects", 2.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShippedEffects, ExplosionReachesItsRadius) {
  // The fire (particles and the flat shock ring) should end about where the damage does, at 3.
  GameObject& explosion = Make("explosion");
  float widest = 0.0f;
  // Sixty frames cover the full second after which the explosion is removed. The widest reach of
  // any frame is kept, since the fire grows and fades at different times.
  for (int i = 0; i < 60; ++i) {
    world.RunFrame(kFrame);
    for (ParticleSystem* s : Systems(explosion)) {
      if (s->Definition().blend != engine::ParticleBlend::kAdditive) continue;  // smoke may drift on
      for (const engine::Particle& p : s->Particles()) {
        // Height is left out, so this is the reach along the ground from the origin, where Make
        // puts the effect. Half the size is added for the particle's edge: one of size 1 at x =
        // 2.4, z = 0 reaches 2.9.
        const float reach = glm::length(Vec3(p.position.x, 0, p.position.z)) + 0.5f * s->CurrentSize(p);
        widest = std::max(widest, reach);
      }
    }
    for (engine::MeshRenderer* r : explosion.GetComponentsInChildren<engine::MeshRenderer>()) {
      if (!r->Enabled()) continue;
      // This measures a mesh's size and not where it stands, so it counts on the meshes being
      // centred on the effect. Disabled renderers are passed over above, since they aren't drawn.
      const Vec3 extents = r->mesh->GetBounds().Extents() * r->Object().transform.LossyScale();
      widest = std::max(widest, std::max(extents.x, extents.z));
    }
  }
  // The band lies around the damage radius of 3 and leaves more room outside it (0.8) than inside
  // (0.2).
  EXPECT_GT(widest, 2.8f);
  EXPECT_LT(widest, 3.8f);
}

TEST_F(ShippedEffects, EffectsTheGamePlaysWaitForIt) {
  for (const char* name : {"burnEffects", "deathEffects", "avatarAura", "shieldStopEffect"}) {
    SCOPED_TRACE(name);
    GameObject& root = Make(name);
    Run(0.2f);
    // Nothing here calls Play, so any live particle means that a system started by itself.
    EXPECT_EQ(Alive(root), 0u);
  }
  // The burn and death effects are played child by child: each child is one system.
  for (const char* name : {"burnEffects", "deathEffects"}) {
    GameObject& root = Make(name);
    EXPECT_EQ(root.GetComponent<ParticleSystem>(), nullptr);
    // Without this a childless effect would pass, as the loop below would have nothing to check.
    ASSERT_GE(root.ChildCount(), 2u);
    for (const auto& child : root.Children())
      EXPECT_NE(child->GetComponent<ParticleSystem>(), nullptr) << name;
  }
}

TEST_F(ShippedEffects, PlayingTheRootPlaysTheWholeAura) {
  GameObject& aura = Make("avatarAura");
  auto* root = aura.GetComponent<ParticleSystem>();
  ASSERT_NE(root, nullptr);
  const auto systems = Systems(aura);
  // At least two systems are needed to see that others follow the root; with one, the test would
  // show nothing.
  ASSERT_GE(systems.size(), 2u);
  root->Play();
  Run(0.3f);
  for (ParticleSystem* s : systems) EXPECT_GT(s->AliveCount(), 0u);
  root->Stop();
  Run(0.1f);
  // Stopping the root must stop emission in all the systems, while particles already made may live
  // on.
  for (ParticleSystem* s : systems) EXPECT_FALSE(s->IsEmitting());
  float longest = 0.0f;
  for (ParticleSystem* s : systems) longest = std::max(longest, s->StartLifetimeMax());
  // Emission has ended by now, so the longest particle life is enough for the last of them to go.
  // The 0.1 s already run is spare.
  Run(longest);
  EXPECT_EQ(Alive(aura), 0u);
}

// Walks the trap through two loops frame by frame, reading the loop's time from the root's system
// and comparing it with what the geyser and the two circles show. Mismatches are counted and
// judged once per loop, so a fault gives one message instead of one per frame.
TEST_F(ShippedEffects, TrapEruptsOnlyInTheFirstSecondAndAHalfOfEachLoop) {
  GameObject& trap = Make("trap");
  const auto* clock = trap.GetComponent<ParticleSystem>();
  ASSERT_NE(clock, nullptr);
  EXPECT_TRUE(clock->Definition().looping);
  EXPECT_GE(clock->Duration(), 4.0f);
  EXPECT_LE(clock->Duration(), 6.0f);
  for (ParticleSystem* s : Systems(trap)) {
    EXPECT_TRUE(s->Definition().looping);
    // A child with another duration would drift against the root a little more with each loop.
    EXPECT_FLOAT_EQ(s->Duration(), clock->Duration());  // the children stay in step with the clock
  }
  const auto* geyser = trap.FindChild("geyser")->GetComponent<ParticleSystem>();
  const auto* runes = trap.FindChild("runeCircle")->GetComponent<engine::MeshRenderer>();
  const auto* warning = trap.FindChild("warningCircle")->GetComponent<engine::MeshRenderer>();
  ASSERT_NE(runes, nullptr);
  ASSERT_NE(warning, nullptr);
  // The second loop shows that the effect starts over properly and doesn't just work once.
  for (int loop = 0; loop < 2; ++loop) {
    int onWhileOn = 0, onWhileOff = 0, runesWrong = 0, warningWrong = 0;
    for (int i = 0; i < static_cast<int>(clock->Duration() / kFrame); ++i) {
      world.RunFrame(kFrame);
      const float t = clock->Time();
      // The comparison adds 1 or 0 for each frame. The edges of the eruption are left out, and
      // from 1.5 s, when the runes go off, to 2.2 s nothing is asked of the geyser, which gives
      // its last particles time to die.
      if (t > 0.1f && t < 1.4f) onWhileOn += geyser->AliveCount() > 0;
      if (t > 2.2f) onWhileOff += geyser->AliveCount() > 0;
      // The rune circle shows the trap's on-time; the warning circle closes in before it.
      if (std::fabs(t - 1.5f) > 0.05f) runesWrong += runes->Enabled() != (t < 1.5f);
      // Frames within 0.05 s of the switch, three on either side, aren't judged, so it doesn't
      // matter on which one the circle flips. At 3.52 s either state passes; at 3.6 s the warning
      // must be on, and at 3.4 s off.
      if (std::fabs(t - 3.5f) > 0.05f) warningWrong += warning->Enabled() != (t > 3.5f);
    }
    // The window from 0.1 to 1.4 s holds about 78 frames, so more than 60 of them must show the
    // geyser while a few may be empty.
    EXPECT_GT(onWhileOn, 60) << "loop " << loop;
    EXPECT_EQ(onWhileOff, 0) << "loop " << loop;
    EXPECT_EQ(runesWrong, 0) << "loop " << loop;
    EXPECT_EQ(warningWrong, 0) << "loop " << loop;
  }
}

// The warning reads from the top-down camera before the eruption: a ring that is bright from its
// first moment, a red disc that swells under it, and a second beat of the ring just before.
TEST_F(ShippedEffects, TrapWarnsBoldlyBeforeItErupts) {
  GameObject& trap = Make("trap");
  const auto* clock = trap.GetComponent<ParticleSystem>();
  ASSERT_NE(clock, nullptr);
  const char* const parts[] = {"warningCircle", "warningDisc", "warningBeat"};
  for (const char* part : parts) ASSERT_NE(trap.FindChild(part), nullptr) << part;
  const auto* ring = trap.FindChild("warningCircle")->GetComponent<engine::MeshRenderer>();
  const auto* disc = trap.FindChild("warningDisc")->GetComponent<engine::MeshRenderer>();
  const auto* beat = trap.FindChild("warningBeat")->GetComponent<engine::MeshRenderer>();
  ASSERT_TRUE(ring && disc && beat);
  float dimmestRing = 1.0f;
  int discShown = 0, beatShown = 0, warningFrames = 0;
  for (int i = 0; i < static_cast<int>(clock->Duration() / kFrame); ++i) {
    world.RunFrame(kFrame);
    const float t = clock->Time();
    if (t < 3.6f || t > 4.9f) continue;
    ++warningFrames;
    if (ring->Enabled()) dimmestRing = std::min(dimmestRing, ring->tint.w);
    discShown += disc->Enabled();
    beatShown += beat->Enabled() && t > 4.3f;
  }
  ASSERT_GT(warningFrames, 60);
  EXPECT_GE(dimmestRing, 0.5f) << "a faint ring is missed";
  EXPECT_EQ(discShown, warningFrames);
  EXPECT_GT(beatShown, 20);
}

TEST_F(ShippedEffects, FootprintLiesAlongTheHeading) {
  GameObject& print = Make("footprint");
  const auto* sprite = print.GetComponent<engine::Sprite>();
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->shape, engine::SpriteShape::kFootprint);
  EXPECT_EQ(sprite->blend, engine::SpriteBlend::kAlpha);
  // As the game lays it: the character's angles + (90, 0, 0), scaled by 0.075.
  for (float heading : {0.0f, 90.0f, 225.0f}) {
    print.transform.SetLocalEulerAngles(Vec3(90, heading, 0));
    const Vec3 toes = print.transform.Up();
    const Vec3 ahead = engine::DirectionOfYaw(heading);
    // Both vectors have unit length, so the dot product is the cosine of the angle between them;
    // above 0.999 they lie within about 2.6 degrees of each other.
    EXPECT_GT(glm::dot(toes, ahead), 0.999f) << heading;
    EXPECT_NEAR(print.transform.Forward().y, -1.0f, 1e-4f);  // the quad lies flat
  }
  // The size in the file is the one before the game's scaling. A final length between 0.15 and
  // 0.45 means a size.y between 2 and 6.
  const float length = sprite->size.y * 0.075f;
  EXPECT_GT(length, 0.15f);
  EXPECT_LT(length, 0.45f);
}

TEST_F(ShippedEffects, SwordAndShieldHaveTheirLooks) {
  GameObject& sword = Make("avatarSword");
  EXPECT_GE(sword.GetComponentsInChildren<engine::MeshRenderer>(true).size(), 3u);
  GameObject& shield = Make("shield");
  ASSERT_NE(shield.GetComponent<ParticleSystem>(), nullptr);
  EXPECT_TRUE(shield.GetComponent<ParticleSystem>()->Definition().looping);
  EXPECT_NE(shield.FindChild("bubble")->GetComponent<engine::MeshRenderer>(), nullptr);
}

TEST_F(ShippedEffects, BusyMatchStaysWithinAFewThousandParticles) {
  // A heavy moment of a twelve-character match, counted at every system's capacity: everyone
  // burning and empowered, a third of them just spawned, two dying, twenty fireballs in flight with
  // ten casts and ten hits, four explosions, the trap and twelve patches of lava glow.
  const auto capacity = [&](const std::string& name) {
    // Adds up the most particles each system may hold, not the live ones, so no frame has to run
    // and the result doesn't depend on timing. The instance is made just to be read.
    int n = 0;
    for (ParticleSystem* s : Systems(Make(name))) n += s->Definition().maxParticles;
    return n;
  };
  // The factors follow the scene described above: 12 characters, 4 as a third of them, 2 dying, 20
  // fireballs, 10 casts and 10 hits. A new effect counts towards the limit only once it is added
  // here.
  const int total = 12 * (capacity("burnEffects") + capacity("avatarAura") + capacity("avatarSword")) +
                    4 * (capacity("shield") + capacity("shieldStopEffect")) + 2 * capacity("deathEffects") +
                    20 * capacity("fireball") + 10 * (capacity("muzzleFlash") + capacity("hit")) +
                    4 * capacity("explosion") + capacity("trap") + 12 * capacity("lavaGlow");
  EXPECT_LT(total, 4000);
  // Puts the total into gtest's report file, so its growth can be followed while the test still
  // passes.
  RecordProperty("particle_capacity", total);
}

}  // namespace
