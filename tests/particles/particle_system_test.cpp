// Particle simulation: playback time and loops, emission by rate and bursts at any frame rate,
// stopping with a fade, world versus local simulation, forces, lifetime curves, determinism.

#include "engine/render/particle_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace {

using engine::ParticleSystem;
using engine::ParticleSystemDefinition;
using engine::Vec3;
using engine::Vec4;

// Moves its object by a fixed velocity every frame (before particles simulate).
class Mover : public engine::Component {
 public:
  explicit Mover(Vec3 velocity) : velocity_(velocity) {}
  void OnFrame() override {
    Object().transform.SetPosition(Object().transform.Position() + velocity_ * FrameTime());
  }

 private:
  Vec3 velocity_;
};

// Particles that stand still where they are born and live long, so that counts are easy to read.
ParticleSystemDefinition Still() {
  ParticleSystemDefinition d;
  d.startSpeedMin = d.startSpeedMax = 0.0f;
  d.startLifetimeMin = d.startLifetimeMax = 100.0f;
  d.emissionRate = 0.0f;
  d.maxParticles = 10000;
  return d;
}

struct Scene {
  explicit Scene(uint64_t seed = 1) : world(seed) {}
  ParticleSystem& Add(const ParticleSystemDefinition& d, Vec3 at = Vec3(0.0f)) {
    auto& o = world.CreateObject("effect");
    o.transform.SetPosition(at);
    return o.AddComponent<ParticleSystem>(d);
  }
  void Run(double seconds, float fps) {
    const int frames = static_cast<int>(std::lround(seconds * fps));
    for (int i = 0; i < frames; ++i) world.RunFrame(1.0f / fps);
  }
  engine::World world;
};

const float kRates[] = {30.0f, 60.0f, 144.0f};

TEST(ParticleSystemTest, LoopingPlaybackTimeWrapsAtItsDuration) {
  for (float fps : kRates) {
    SCOPED_TRACE(fps);
    Scene s;
    ParticleSystemDefinition d = Still();
    d.duration = 1.5f;
    ParticleSystem& p = s.Add(d);
    int wraps = 0;
    float last = p.Time();
    for (int i = 0; i < static_cast<int>(std::lround(4.0 * fps)); ++i) {
      s.world.RunFrame(1.0f / fps);
      const float t = p.Time();
      ASSERT_GE(t, 0.0f);
      ASSERT_LT(t, 1.5f);
      if (t < last) ++wraps;
      last = t;
    }
    EXPECT_EQ(wraps, 2);
    EXPECT_NEAR(p.Time(), 1.0f, 1e-3f);  // 4 s into 1.5 s loops
    EXPECT_TRUE(p.IsPlaying());
  }
}

TEST(ParticleSystemTest, StartDelayHoldsTheClockAtZero) {
  Scene s;
  ParticleSystemDefinition d = Still();
  d.duration = 1.0f;
  d.startDelay = 0.5f;
  d.bursts = {{0.0f, 4}};
  ParticleSystem& p = s.Add(d);
  s.Run(0.4, 60.0f);
  EXPECT_EQ(p.Time(), 0.0f);
  EXPECT_EQ(p.AliveCount(), 0u);
  EXPECT_TRUE(p.IsPlaying());
  s.Run(0.35, 60.0f);
  EXPECT_NEAR(p.Time(), 0.25f, 1e-3f);
  EXPECT_EQ(p.AliveCount(), 4u);
  s.Run(1.0, 60.0f);  // the delay is not repeated on later loops
  EXPECT_NEAR(p.Time(), 0.25f, 1e-3f);
  EXPECT_EQ(p.AliveCount(), 8u);
}

// Particles due inside a frame are born at their moment: the same count at any frame rate, and
// ages spaced exactly one emission interval apart.
TEST(ParticleSystemTest, RateEmitsEvenlyAtAnyFrameRate) {
  for (float fps : kRates) {
    SCOPED_TRACE(fps);
    Scene s;
    ParticleSystemDefinition d = Still();
    d.duration = 10.0f;
    d.emissionRate = 20.0f;
    ParticleSystem& p = s.Add(d);
    s.Run(5.0 / 6.0, fps);
    ASSERT_EQ(p.AliveCount(), 16u);  // due at 0.05, 0.10, ... 0.80
    std::vector<float> ages;
    for (const auto& particle : p.Particles()) ages.push_back(particle.age);
    std::sort(ages.begin(), ages.end());
    for (size_t i = 0; i < ages.size(); ++i) {
      EXPECT_NEAR(ages[i], 5.0f / 6.0f - 0.05f * static_cast<float>(16 - i), 1e-4f) << i;
    }
  }
}

TEST(ParticleSystemTest, BurstsFireOnEveryLoopOrOnce) {
  for (bool looping : {true, false}) {
    for (float fps : kRates) {
      SCOPED_TRACE(std::string(looping ? "looping " : "once ") + std::to_string(fps));
      Scene s;
      ParticleSystemDefinition d = Still();
      d.duration = 1.0f;
      d.looping = looping;
      d.bursts = {{0.0f, 5}, {0.4f, 3}};
      ParticleSystem& p = s.Add(d);
      s.Run(2.5, fps);
      EXPECT_EQ(p.AliveCount(), looping ? 24u : 8u);  // loops starting at 0, 1 and 2
    }
  }
}

// Moments that fall exactly on a frame's end belong to one frame only.
TEST(ParticleSystemTest, EmissionOnAFrameBoundaryHappensOnce) {
  Scene s;
  ParticleSystemDefinition d = Still();
  d.duration = 1.0f;
  d.bursts = {{0.0f, 1}, {0.5f, 10}};
  d.emissionRate = 4.0f;  // due at 0.25, 0.5, 0.75, ...
  ParticleSystem& p = s.Add(d);
  for (int i = 0; i < 8; ++i) p.Simulate(0.25f);  // steps that are exact in binary
  EXPECT_EQ(p.AliveCount(), 2u * 1u + 2u * 10u + 7u);
}

TEST(ParticleSystemTest, MaxParticlesCapsEmission) {
  Scene s;
  ParticleSystemDefinition d = Still();
  d.emissionRate = 100.0f;
  d.bursts = {{0.0f, 30}};
  d.maxParticles = 40;
  ParticleSystem& p = s.Add(d);
  s.Run(1.0, 60.0f);
  EXPECT_EQ(p.AliveCount(), 40u);
}

// Stopping ends emission; the particles alive fade to nothing over what is left of their lives, and
// the system counts as playing until the last has gone (within the start lifetime's upper bound).
TEST(ParticleSystemTest, StopFadesOutWithinTheLongestLifetime) {
  Scene s;
  ParticleSystemDefinition d;
  d.emissionRate = 50.0f;
  d.startLifetimeMin = 0.5f;
  d.startLifetimeMax = 1.0f;
  ParticleSystem& p = s.Add(d);
  s.Run(1.0, 60.0f);
  ASSERT_GT(p.AliveCount(), 30u);
  p.Stop();
  EXPECT_FALSE(p.IsEmitting());
  EXPECT_TRUE(p.IsPlaying());
  for (const auto& particle : p.Particles()) EXPECT_FLOAT_EQ(p.CurrentColor(particle).w, 1.0f);

  size_t lastCount = p.AliveCount();
  float lastMaxAlpha = 1.0f;
  double waited = 0.0;
  while (p.IsPlaying()) {
    s.world.RunFrame(1.0f / 60.0f);
    waited += 1.0 / 60.0;
    ASSERT_LE(p.AliveCount(), lastCount) << "nothing new is emitted";
    lastCount = p.AliveCount();
    float maxAlpha = 0.0f;
    for (const auto& particle : p.Particles()) maxAlpha = std::max(maxAlpha, p.CurrentColor(particle).w);
    EXPECT_LE(maxAlpha, lastMaxAlpha + 1e-6f);
    if (p.AliveCount() > 0) {
      EXPECT_LT(maxAlpha, 1.0f);
      lastMaxAlpha = maxAlpha;
    }
    ASSERT_LE(waited, p.StartLifetimeMax() + 0.02);
  }
  EXPECT_EQ(p.AliveCount(), 0u);
  EXPECT_LT(lastMaxAlpha, 0.1f) << "the last particle was nearly transparent before it went";

  p.Play();
  s.Run(0.5, 60.0f);
  ASSERT_GT(p.AliveCount(), 0u);
  p.Stop(/*clear=*/true);
  EXPECT_EQ(p.AliveCount(), 0u);
  EXPECT_FALSE(p.IsPlaying());
}

TEST(ParticleSystemTest, OneShotStopsEmittingAtItsDuration) {
  Scene s;
  ParticleSystemDefinition d;
  d.duration = 0.5f;
  d.looping = false;
  d.emissionRate = 20.0f;
  d.startLifetimeMin = d.startLifetimeMax = 0.3f;
  ParticleSystem& p = s.Add(d);
  s.Run(0.6, 60.0f);
  EXPECT_FALSE(p.IsEmitting());
  EXPECT_EQ(p.Time(), 0.5f);
  EXPECT_TRUE(p.IsPlaying());
  s.Run(0.25, 60.0f);
  EXPECT_FALSE(p.IsPlaying());
}

// World-space particles stay where they were born when the emitter moves; local ones move with it.
TEST(ParticleSystemTest, WorldVersusLocalSimulation) {
  for (bool world : {true, false}) {
    SCOPED_TRACE(world ? "world" : "local");
    Scene s;
    ParticleSystemDefinition d = Still();
    d.worldSpace = world;
    d.shape = engine::EmitterShape::kPoint;
    d.bursts = {{0.0f, 3}};
    ParticleSystem& p = s.Add(d, Vec3(5, 0, 0));
    s.Run(0.1, 60.0f);
    ASSERT_EQ(p.AliveCount(), 3u);
    p.Object().transform.SetPosition(Vec3(20, 0, 3));
    s.Run(0.1, 60.0f);
    for (const auto& particle : p.Particles()) {
      const Vec3 expected = world ? Vec3(5, 0, 0) : Vec3(0.0f);
      EXPECT_NEAR(glm::length(particle.position - expected), 0.0f, 1e-5f);
    }
  }
}

// A fast emitter lays its particles evenly along its path, whatever the frame rate.
TEST(ParticleSystemTest, MovingEmitterLeavesAnEvenTrail) {
  for (float fps : kRates) {
    SCOPED_TRACE(fps);
    Scene s;
    ParticleSystemDefinition d = Still();
    d.shape = engine::EmitterShape::kPoint;
    d.emissionRate = 60.0f;
    ParticleSystem& p = s.Add(d);
    p.Object().AddComponent<Mover>(Vec3(30, 0, 0));
    s.Run(0.5, fps);
    std::vector<float> xs;
    for (const auto& particle : p.Particles()) xs.push_back(particle.position.x);
    std::sort(xs.begin(), xs.end());
    ASSERT_GE(xs.size(), 28u);
    // The first frame has no earlier position to come from; from the second on, 0.5 apart.
    for (size_t i = 1; i + 1 < xs.size(); ++i) {
      if (xs[i] < 30.0f / fps * 1.01f) continue;
      EXPECT_NEAR(xs[i + 1] - xs[i], 0.5f, 1e-3f) << i;
    }
  }
}

TEST(ParticleSystemTest, GravityAndDragAreFrameRateIndependent) {
  for (float fps : kRates) {
    SCOPED_TRACE(fps);
    Scene s;
    ParticleSystemDefinition falling = Still();
    falling.gravity = Vec3(0, -10, 0);
    falling.shape = engine::EmitterShape::kPoint;  // born exactly at the origin, whatever the seed
    falling.duration = 10.0f;
    falling.bursts = {{0.0f, 1}};
    ParticleSystemDefinition slowing = Still();
    slowing.startSpeedMin = slowing.startSpeedMax = 8.0f;
    slowing.coneAngle = 0.0f;
    slowing.drag = 0.5f;
    slowing.duration = 10.0f;
    slowing.bursts = {{0.0f, 1}};
    ParticleSystem& a = s.Add(falling);
    ParticleSystem& b = s.Add(slowing);
    s.Run(1.0, fps);
    ASSERT_EQ(a.AliveCount(), 1u);
    ASSERT_EQ(b.AliveCount(), 1u);
    EXPECT_NEAR(a.Particles()[0].velocity.y, -10.0f, 1e-3f);
    EXPECT_NEAR(a.Particles()[0].position.y, -5.0f, 10.0f / fps);  // ½ g t², to one step's error
    EXPECT_NEAR(b.Particles()[0].velocity.z, 4.0f, 1e-3f);         // loses half its speed per second
  }
}

// A local-space system feels gravity in world terms even when its object is turned.
TEST(ParticleSystemTest, LocalSimulationTurnsGravityIntoItsFrame) {
  Scene s;
  ParticleSystemDefinition d = Still();
  d.worldSpace = false;
  d.gravity = Vec3(0, -10, 0);
  d.bursts = {{0.0f, 1}};
  ParticleSystem& p = s.Add(d);
  p.Object().transform.SetEulerAngles(Vec3(0, 0, 90));
  s.Run(0.5, 60.0f);
  const Vec3 worldVelocity = p.Object().transform.TransformDirection(p.Particles()[0].velocity);
  EXPECT_NEAR(worldVelocity.y, -5.0f, 1e-3f);
  EXPECT_NEAR(worldVelocity.x, 0.0f, 1e-3f);
}

TEST(ParticleSystemTest, SizeAndColourFollowTheirCurvesAndTheObjectScale) {
  Scene s;
  ParticleSystemDefinition d = Still();
  d.startLifetimeMin = d.startLifetimeMax = 1.0f;
  d.startSizeMin = d.startSizeMax = 0.5f;
  d.startColorA = d.startColorB = Vec4(1.0f, 0.8f, 0.2f, 1.0f);
  d.sizeOverLifetime = {{0.0f, 0.0f}, {1.0f, 2.0f}};
  d.colorOverLifetime = {{0.0f, Vec4(1.0f)}, {1.0f, Vec4(1.0f, 0.0f, 0.0f, 0.0f)}};
  d.bursts = {{0.0f, 1}};
  ParticleSystem& p = s.Add(d);
  p.Object().transform.SetLocalScale(Vec3(3.0f, 1.0f, 1.0f));
  s.Run(0.5, 60.0f);
  const auto& particle = p.Particles()[0];
  EXPECT_NEAR(particle.age, 0.5f, 1e-4f);
  EXPECT_NEAR(p.CurrentSize(particle), 0.5f * 1.0f * 3.0f, 1e-3f);
  const Vec4 c = p.CurrentColor(particle);
  EXPECT_NEAR(c.x, 1.0f, 1e-4f);
  EXPECT_NEAR(c.y, 0.4f, 1e-3f);
  EXPECT_NEAR(c.z, 0.1f, 1e-3f);
  EXPECT_NEAR(c.w, 0.5f, 1e-3f);
}

TEST(ParticleSystemTest, SameSeedSameParticles) {
  auto run = [](uint64_t seed) {
    Scene s(seed);
    ParticleSystemDefinition d;
    d.shape = engine::EmitterShape::kSphere;
    d.shapeRadius = 1.0f;
    d.startSpeedMin = 1.0f;
    d.startSpeedMax = 3.0f;
    d.startLifetimeMax = 2.0f;
    d.emissionRate = 30.0f;
    ParticleSystem& a = s.Add(d);
    ParticleSystem& b = s.Add(d);
    s.Run(0.5, 60.0f);
    EXPECT_NE(a.Seed(), b.Seed());
    std::vector<float> out;
    for (const auto& particle : a.Particles()) {
      out.insert(out.end(),
                 {particle.position.x, particle.position.y, particle.velocity.z, particle.lifetime});
    }
    return out;
  };
  EXPECT_EQ(run(5), run(5));
  EXPECT_NE(run(5), run(6));
}

TEST(ParticleSystemTest, TimeScaleZeroAndSwitchingOff) {
  Scene s;
  ParticleSystemDefinition d;
  d.emissionRate = 30.0f;
  ParticleSystem& p = s.Add(d);
  s.Run(0.5, 60.0f);
  const float time = p.Time();
  const size_t count = p.AliveCount();
  const Vec3 first = p.Particles()[0].position;
  s.world.GetClock().SetTimeScale(0.0f);
  s.Run(0.5, 60.0f);
  EXPECT_EQ(p.Time(), time);
  EXPECT_EQ(p.AliveCount(), count);
  EXPECT_EQ(p.Particles()[0].position, first);
  s.world.GetClock().SetTimeScale(1.0f);

  // Switched off it stops and clears; on again it plays from the start (playOnStart).
  p.Object().SetActive(false);
  EXPECT_EQ(p.AliveCount(), 0u);
  EXPECT_FALSE(p.IsPlaying());
  s.Run(0.2, 60.0f);
  p.Object().SetActive(true);
  EXPECT_TRUE(p.IsEmitting());
  EXPECT_EQ(p.Time(), 0.0f);
  s.Run(0.2, 60.0f);
  EXPECT_GT(p.AliveCount(), 0u);
}

TEST(ParticleSystemTest, PlayWhileEmittingDoesNotRestart) {
  Scene s;
  ParticleSystemDefinition d = Still();
  d.playOnStart = false;
  d.bursts = {{0.0f, 2}};
  ParticleSystem& p = s.Add(d);
  s.Run(0.2, 60.0f);
  EXPECT_FALSE(p.IsPlaying());
  p.Play();
  s.Run(0.3, 60.0f);
  p.Play();  // the burn flames are asked to play again while they burn
  s.Run(0.3, 60.0f);
  EXPECT_EQ(p.AliveCount(), 2u);
  EXPECT_NEAR(p.Time(), 0.6f, 1e-3f);
  EXPECT_EQ(s.world.System<engine::ParticleSystems>().All().size(), 1u);
}

}  // namespace

// A run that draws nothing keeps every system's clock as a drawn run does, with no particles: the
// loop wraps, the start delay holds, a one-shot ends at its duration.
TEST(ParticleSystemTest, WithoutParticlesPlaybackKeepsItsClock) {
  for (bool makes : {true, false}) {
    SCOPED_TRACE(makes ? "with particles" : "without particles");
    Scene s;
    s.world.System<engine::ParticleSystems>().SetMakesParticles(makes);
    ParticleSystemDefinition loop = Still();
    loop.duration = 1.5f;
    loop.startDelay = 0.5f;
    loop.emissionRate = 10.0f;
    ParticleSystemDefinition once = Still();
    once.duration = 0.5f;
    once.looping = false;
    once.bursts = {{0.0f, 3}};
    ParticleSystem& looping = s.Add(loop);
    ParticleSystem& oneShot = s.Add(once);
    s.Run(0.4, 60.0f);
    EXPECT_EQ(looping.Time(), 0.0f);
    EXPECT_TRUE(oneShot.IsEmitting());
    s.Run(0.6, 60.0f);
    EXPECT_FALSE(oneShot.IsEmitting());
    EXPECT_EQ(oneShot.Time(), 0.5f);
    s.Run(1.5, 60.0f);  // 2.5 s: 2 s past the delay, into the second loop
    EXPECT_NEAR(looping.Time(), 0.5f, 1e-3f);
    EXPECT_TRUE(looping.IsEmitting());
    EXPECT_EQ(looping.AliveCount() == 0, !makes);
  }
}

// Systems that end go to sleep and wake on their next Play, wherever that Play comes from: while
// switched off, before the system's object is created, or after a removal of others around it.
// The list of all systems stays in the order they were made.
TEST(ParticleSystemTest, EndedSystemsPlayAgainAndTheListKeepsItsOrder) {
  Scene s;
  ParticleSystemDefinition d = Still();
  d.playOnStart = false;
  d.looping = false;
  d.duration = 0.1f;
  d.bursts = {{0.0f, 1}};
  d.startLifetimeMin = d.startLifetimeMax = 0.2f;
  ParticleSystem& first = s.Add(d);
  ParticleSystem& doomed = s.Add(d);
  ParticleSystem& off = s.Add(d);
  first.Play();
  doomed.Play();
  s.Run(0.5, 60.0f);
  ASSERT_FALSE(first.IsPlaying());
  first.Play();
  off.Object().SetActive(false);
  off.Play();
  doomed.Play();
  s.world.Remove(doomed.Object());  // while it plays
  s.Run(1.0 / 60.0, 60.0f);
  EXPECT_EQ(first.AliveCount(), 1u);
  EXPECT_EQ(off.AliveCount(), 0u);
  off.Object().SetActive(true);
  off.Play();  // switching off stopped it
  engine::GameObject& late = s.world.CreateObject("late");
  s.world.BeginBuild();
  ParticleSystem& built = s.world.CreateObject("built", &late).AddComponent<ParticleSystem>(d);
  built.Play();  // before its creation handler
  s.world.EndBuild();
  s.Run(1.0 / 60.0, 60.0f);
  EXPECT_EQ(off.AliveCount(), 1u);
  EXPECT_EQ(built.AliveCount(), 1u);
  const auto& all = s.world.System<engine::ParticleSystems>().All();
  EXPECT_EQ(all, (std::vector<ParticleSystem*>{&first, &off, &built}));
}
