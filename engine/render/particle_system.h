#pragma once
// ParticleSystem: a component that emits and simulates particles. The simulation is pure data and
// runs the same with and without a window; the renderer draws Particles() as camera-facing quads.
//
// Timing follows the game clock: the system advances by the frame time in step 5 of the frame (the
// ParticleSystems world system calls Simulate), so a time scale of 0 freezes it. Time() is the
// playback time within the current loop, in [0, Duration()) while looping; game code may use it as
// a clock. Each system draws its own random numbers from a stream seeded from the World's Random
// when it is created, so a run with the same seed emits the same particles.
//
// Emission is spread over the frame: a particle due part-way through a frame is born at that
// moment (aged and moved for the rest of the frame, from where the emitter was then), so trails of
// fast emitters stay even at any frame rate. Bursts fire when the loop time crosses their time.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/core/world.h"

namespace engine {

// A value over a particle's normalised age (0 at birth, 1 at death), linear between keys.
struct FloatKey {
  float time = 0.0f;
  float value = 1.0f;
};
struct ColorKey {
  float time = 0.0f;
  Vec4 color{1.0f};  // rgba, 0..1; multiplied with the particle's start colour
};

enum class EmitterShape : uint8_t {
  kPoint,   // from the origin, in random directions
  kSphere,  // from inside a sphere of `shapeRadius`, outward
  kCone,    // from a disc of `shapeRadius` along local +z, spread up to `coneAngle` degrees
  kBox,     // from inside a box of half-size `shapeExtents`, along local +z
};

enum class ParticleBlend : uint8_t { kAdditive, kAlpha };

// How the particle looks when drawn; the renderer has one small texture per kind.
enum class ParticleLook : uint8_t { kSoftDisc, kFlame, kSpark, kSmoke, kRing, kStar };

struct Burst {
  float time = 0.0f;  // seconds into each loop
  int count = 10;
};

// Everything that shapes a system; plain data with defaults, tuned from assets/.
struct ParticleSystemDefinition {
  float duration = 1.0f;  // seconds of one loop (> 0)
  bool looping = true;
  bool playOnStart = true;  // starts playing when the component is created
  float startDelay = 0.0f;
  float startLifetimeMin = 1.0f;  // each particle's lifetime is drawn from [min, max]
  float startLifetimeMax = 1.0f;  // the upper bound: how long a particle can outlive emission
  float startSpeedMin = 1.0f;
  float startSpeedMax = 1.0f;
  float startSizeMin = 0.5f;
  float startSizeMax = 0.5f;
  float startRotationMin = 0.0f;  // degrees, about the view axis
  float startRotationMax = 0.0f;
  float angularVelocity = 0.0f;   // degrees per second
  Vec4 startColorA{1.0f};         // each particle's start colour lies between A and B
  Vec4 startColorB{1.0f};
  float emissionRate = 10.0f;     // particles per second while emitting
  std::vector<Burst> bursts;
  int maxParticles = 200;
  EmitterShape shape = EmitterShape::kCone;
  float shapeRadius = 0.1f;
  float coneAngle = 25.0f;
  Vec3 shapeExtents{0.5f};
  Vec3 gravity{0.0f};  // world units per second², world space
  float drag = 0.0f;   // fraction of velocity lost per second
  std::vector<FloatKey> sizeOverLifetime;   // empty: constant 1
  std::vector<ColorKey> colorOverLifetime;  // empty: constant white
  bool worldSpace = true;  // particles stay where they were emitted; false: they move with the object
  ParticleBlend blend = ParticleBlend::kAdditive;
  ParticleLook look = ParticleLook::kSoftDisc;
  float stretch = 0.0f;  // > 0: quads are stretched along their velocity by this factor (sparks)
};

struct Particle {
  Vec3 position{0.0f};  // world space if the system simulates in world space, else local
  Vec3 velocity{0.0f};
  Vec4 startColor{1.0f};
  float startSize = 1.0f;
  float rotation = 0.0f;  // degrees
  float age = 0.0f;
  float lifetime = 1.0f;
};

class ParticleSystem : public Component {
 public:
  explicit ParticleSystem(ParticleSystemDefinition definition = {});
  // Shares a definition made once (an effect's, which every instance of the effect plays).
  explicit ParticleSystem(std::shared_ptr<const ParticleSystemDefinition> definition);

  const ParticleSystemDefinition& Definition() const { return definition_; }

  // Starts emitting from the beginning of a loop (keeps particles already alive). Does nothing while
  // it is already emitting.
  void Play();
  // Stops emitting; particles alive fade out over their remaining lifetime. With clear, they go at once.
  void Stop(bool clear = false);
  void Clear();
  // Emitting, or still has particles alive.
  bool IsPlaying() const;
  bool IsEmitting() const { return emitting_; }
  // Playback time within the current loop, in [0, Duration()); without looping it stops at
  // Duration(). 0 during the start delay; kept where it was when emission stops.
  float Time() const;
  float Duration() const { return definition_.duration; }
  float StartLifetimeMax() const { return definition_.startLifetimeMax; }
  size_t AliveCount() const { return particles_.size(); }
  const std::vector<Particle>& Particles() const { return particles_; }

  // Size and colour of a particle now (size × size-over-lifetime × the object's world scale, its
  // largest axis as of the last Simulate; start colour × colour-over-lifetime, and after Stop the
  // alpha also falls to 0 over each particle's remaining lifetime).
  float CurrentSize(const Particle& p) const;
  Vec4 CurrentColor(const Particle& p) const;

  // Advances by `dt` seconds of game time: ages and moves particles, emits new ones.
  void Simulate(float dt);
  // Advances playback by `dt` as Simulate does (the loop, the start delay, a non-looping system's
  // end, a stop's fade) with no particles made or moved: for runs that draw nothing.
  void AdvanceWithoutParticles(float dt);

  uint32_t Seed() const { return seed_; }

  void OnCreate() override;
  // Plays when switched on if playOnStart; switched off, it stops and clears its particles.
  void OnEnable() override;
  void OnDisable() override;
  void OnRemove() override;

 private:
  // Emits one particle born at `emissionTime` (seconds since play) within the frame that covers
  // emission times [frameStart, frameEnd).
  void EmitAt(double emissionTime, double frameStart, double frameEnd);
  void Integrate(Particle& p, float dt, float dragFactor, const Vec3& gravity) const;

  std::shared_ptr<const ParticleSystemDefinition> shared_;
  const ParticleSystemDefinition& definition_;  // *shared_
  // Taken at the first emission, from the storage of a removed system where there is one (a run
  // that draws nothing never takes any); handed back at removal.
  std::vector<Particle> particles_;
  double playTime_ = 0.0;       // seconds since Play, including the start delay
  float emissionCarry_ = 0.0f;  // fractional particles owed by the rate
  bool emitting_ = false;
  uint32_t seed_ = 0;           // per-system random stream, taken from the world's engine at creation
  Random random_{0};
  bool fadingOut_ = false;      // stopped by Stop(): alive particles fade
  float stoppedFor_ = 0.0f;     // seconds since Stop()
  float worldScale_ = 1.0f;     // the object's largest world scale axis at the last Simulate
  // Where the emitter was at the end of the last frame, to place particles born part-way through.
  Vec3 previousEmitter_{0.0f};
  bool hasPreviousEmitter_ = false;
  // This frame's emitter placement, for EmitAt.
  Quat emitterRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  Vec3 emitterPosition_{0.0f};
  Vec3 emitterScale_{1.0f};
  Vec3 gravity_{0.0f};  // in the space particles live in
  friend class ParticleSystems;
  size_t listSlot_ = SIZE_MAX;  // place in ParticleSystems' list while registered
  bool awake_ = false;          // on ParticleSystems' list of the systems it steps
};

// Steps every playing ParticleSystem in step 5 of the frame. In a run where nothing is drawn
// (headless), SetMakesParticles(false) keeps every system's playback going without particles:
// nothing the game decides on depends on them, and their random draws come from the effects'
// own stream.
//
// A scene keeps many more systems than play at once (every pooled effect has its own): besides the
// list of all, in the order they were made, it keeps the list of those played since they last
// stopped, and steps only these.
class ParticleSystems : public WorldSystem {
 public:
  using WorldSystem::WorldSystem;
  void Register(ParticleSystem& system);
  void Unregister(ParticleSystem& system);
  // Every registered system, in the order they were made.
  const std::vector<ParticleSystem*>& All() const;
  void SetMakesParticles(bool makes) { makesParticles_ = makes; }
  // Particle storage of removed systems, for the next ones to fill: effects come and go all match.
  std::vector<Particle> TakeStorage(size_t capacity);
  void GiveStorage(std::vector<Particle> storage);
  bool MakesParticles() const { return makesParticles_; }
  void OnAnimate() override;

 private:
  friend class ParticleSystem;
  void Wake(ParticleSystem& system);
  void CloseGaps() const;

  // nullptr where one was unregistered, until the list is closed up (by All(), or once half of it
  // is gaps).
  mutable std::vector<ParticleSystem*> systems_;
  mutable size_t gaps_ = 0;
  std::vector<ParticleSystem*> awake_;
  std::vector<std::vector<Particle>> spareStorage_;
  bool makesParticles_ = true;
};

}  // namespace engine
