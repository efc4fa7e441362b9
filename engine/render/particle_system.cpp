#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/gap_list.h"
#include "engine/core/log.h"

namespace engine {

namespace {

constexpr float kTwoPi = 6.2831853f;
// Bursts of at most this many loops are fired in one frame (a very short looping system).
constexpr double kMaxLoopsPerFrame = 64.0;

// Keys must be in ascending time order, since the first key at or after t ends the search; outside
// them the nearest end value holds. With keys (0, 0.5), (0.2, 1), (1, 0) and t = 0.6 the result is
// 1 + (0 - 1) * (0.4 / 0.8) = 0.5.
float SampleKeys(const std::vector<FloatKey>& keys, float t) {
  if (keys.empty()) return 1.0f;
  if (t <= keys.front().time) return keys.front().value;
  for (size_t i = 1; i < keys.size(); ++i) {
    if (t <= keys[i].time) {
      const FloatKey& a = keys[i - 1];
      const FloatKey& b = keys[i];
      const float span = b.time - a.time;
      return span > 0.0f ? a.value + (b.value - a.value) * ((t - a.time) / span) : b.value;
    }
  }
  return keys.back().value;
}

Vec4 SampleKeys(const std::vector<ColorKey>& keys, float t) {
  if (keys.empty()) return Vec4(1.0f);
  if (t <= keys.front().time) return keys.front().color;
  for (size_t i = 1; i < keys.size(); ++i) {
    if (t <= keys[i].time) {
      const ColorKey& a = keys[i - 1];
      const ColorKey& b = keys[i];
      const float span = b.time - a.time;
      return span > 0.0f ? glm::mix(a.color, b.color, (t - a.time) / span) : b.color;
    }
  }
  return keys.back().color;
}

// Per-second loss turned into this step's factor: (1 - drag)^dt.
float DragFactor(float drag, float dt) {
  if (drag <= 0.0f) return 1.0f;
  // Above 1 the base of the power would be negative, and a fractional exponent would then give
  // NaN.
  if (drag >= 1.0f) return 0.0f;
  return std::pow(1.0f - drag, dt);
}

}  // namespace

ParticleSystem::ParticleSystem(ParticleSystemDefinition definition)
    : ParticleSystem(std::make_shared<const ParticleSystemDefinition>(std::move(definition))) {}

ParticleSystem::ParticleSystem(std::shared_ptr<const ParticleSystemDefinition> definition)
    : shared_(definition ? std::move(definition) : std::make_shared<const ParticleSystemDefinition>()),
      definition_(*shared_) {}

void ParticleSystem::Play() {
  if (emitting_) return;
  emitting_ = true;
  playTime_ = 0.0;
  emissionCarry_ = 0.0f;
  fadingOut_ = false;
  stoppedFor_ = 0.0f;
  hasPreviousEmitter_ = false;
  if (!awake_ && listSlot_ != SIZE_MAX) GetWorld().System<ParticleSystems>().Wake(*this);
}

void ParticleSystem::Stop(bool clear) {
  if (emitting_) {
    emitting_ = false;
    fadingOut_ = true;
    stoppedFor_ = 0.0f;
  }
  if (clear) Clear();
}

void ParticleSystem::Clear() { particles_.clear(); }

// Stays true after Stop until the last particle is gone, which keeps OnAnimate stepping the fade.
bool ParticleSystem::IsPlaying() const { return emitting_ || !particles_.empty(); }

float ParticleSystem::Time() const {
  const double duration = definition_.duration;
  const double elapsed = std::max(0.0, playTime_ - static_cast<double>(definition_.startDelay));
  if (!(duration > 0.0)) return 0.0f;
  if (definition_.looping) return static_cast<float>(std::fmod(elapsed, duration));
  return static_cast<float>(std::min(elapsed, duration));
}

float ParticleSystem::CurrentSize(const Particle& p) const {
  const float t = p.lifetime > 0.0f ? p.age / p.lifetime : 1.0f;
  return p.startSize * SampleKeys(definition_.sizeOverLifetime, t) * worldScale_;
}

Vec4 ParticleSystem::CurrentColor(const Particle& p) const {
  const float t = p.lifetime > 0.0f ? p.age / p.lifetime : 1.0f;
  Vec4 color = p.startColor * SampleKeys(definition_.colorOverLifetime, t);
  if (fadingOut_) {
    // Falls from 1 at the moment of Stop to 0 at the particle's death.
    const float remaining = std::max(0.0f, p.lifetime - p.age);
    // Age and stoppedFor_ advance by the same dt, so this sum stays at the life left when Stop was
    // called. A particle with 0.6 s left then has 0.3 / (0.3 + 0.3) = 0.5 of its alpha 0.3 s
    // later.
    const float whole = remaining + stoppedFor_;
    color.w *= whole > 0.0f ? remaining / whole : 0.0f;
  }
  return color;
}

void ParticleSystem::Integrate(Particle& p, float dt, float dragFactor, const Vec3& gravity) const {
  // Velocity changes first, so the move below uses the new value. dragFactor must have been
  // computed for this same dt.
  p.velocity = (p.velocity + gravity * dt) * dragFactor;
  p.position += p.velocity * dt;
  p.rotation += definition_.angularVelocity * dt;
  p.age += dt;
}

void ParticleSystem::EmitAt(double emissionTime, double frameStart, double frameEnd) {
  const ParticleSystemDefinition& d = definition_;
  if (particles_.size() >= static_cast<size_t>(std::max(0, d.maxParticles))) return;

  // The shape gives a local start point and direction.
  Vec3 local(0.0f);
  Vec3 direction(0.0f, 0.0f, 1.0f);
  auto randomUnit = [this] {
    const float z = random_.Range(-1.0f, 1.0f);
    const float phi = random_.Range(0.0f, kTwoPi);
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return Vec3(r * std::cos(phi), r * std::sin(phi), z);
  };
  switch (d.shape) {
    case EmitterShape::kPoint:
      direction = randomUnit();
      break;
    case EmitterShape::kSphere: {
      direction = randomUnit();
      local = direction * (d.shapeRadius * std::cbrt(random_.Value()));
      break;
    }
    case EmitterShape::kCone: {
      const float r = d.shapeRadius * std::sqrt(random_.Value());
      const float theta = random_.Range(0.0f, kTwoPi);
      local = Vec3(r * std::cos(theta), r * std::sin(theta), 0.0f);
      // Uniform over the cap of directions within coneAngle of +z.
      const float cosMax = std::cos(std::clamp(d.coneAngle, 0.0f, 180.0f) * kDegToRad);
      const float z = random_.Range(cosMax, 1.0f);
      const float phi = random_.Range(0.0f, kTwoPi);
      const float s = std::sqrt(std::max(0.0f, 1.0f - z * z));
      direction = Vec3(s * std::cos(phi), s * std::sin(phi), z);
      break;
    }
    case EmitterShape::kBox:
      local = Vec3(random_.Range(-d.shapeExtents.x, d.shapeExtents.x),
                   random_.Range(-d.shapeExtents.y, d.shapeExtents.y),
                   random_.Range(-d.shapeExtents.z, d.shapeExtents.z));
      break;
  }

  Particle p;
  p.lifetime = std::max(0.001f, random_.Range(d.startLifetimeMin, d.startLifetimeMax));
  const float speed = random_.Range(d.startSpeedMin, d.startSpeedMax);
  p.startSize = random_.Range(d.startSizeMin, d.startSizeMax);
  p.rotation = random_.Range(d.startRotationMin, d.startRotationMax);
  p.startColor = glm::mix(d.startColorA, d.startColorB, random_.Value());

  if (d.worldSpace) {
    // From where the emitter was at that moment of the frame, facing as it does now.
    const double span = frameEnd - frameStart;
    const float f = span > 0.0 ? static_cast<float>((emissionTime - frameStart) / span) : 1.0f;
    const Vec3 origin =
        hasPreviousEmitter_ ? glm::mix(previousEmitter_, emitterPosition_, f) : emitterPosition_;
    p.position = origin + emitterRotation_ * (emitterScale_ * local);
    p.velocity = emitterRotation_ * direction * speed;
  } else {
    p.position = local;
    p.velocity = direction * speed;
  }

  const float age = static_cast<float>(std::max(0.0, frameEnd - emissionTime));
  if (age >= p.lifetime) return;  // born and gone within the frame
  Integrate(p, age, DragFactor(d.drag, age), gravity_);
  if (particles_.capacity() == 0) {
    const auto capacity = static_cast<size_t>(std::clamp(d.maxParticles, 1, 100000));
    particles_ = GetWorld().System<ParticleSystems>().TakeStorage(capacity);
  }
  particles_.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
  if (!(dt > 0.0f) || !std::isfinite(dt)) return;
  const ParticleSystemDefinition& d = definition_;

  // Where the emitter is this frame.
  const Transform& transform = Object().transform;
  emitterPosition_ = transform.Position();
  emitterRotation_ = transform.Rotation();
  emitterScale_ = transform.LossyScale();
  worldScale_ =
      std::max({std::fabs(emitterScale_.x), std::fabs(emitterScale_.y), std::fabs(emitterScale_.z)});
  // Local particles move in the object's axes, so world gravity is rotated into them; scale is not
  // undone.
  gravity_ = d.worldSpace ? d.gravity : glm::inverse(emitterRotation_) * d.gravity;

  // Age and move the particles alive.
  const float drag = DragFactor(d.drag, dt);
  bool anyDied = false;
  for (Particle& p : particles_) {
    if (p.age + dt >= p.lifetime) {
      // An age equal to the lifetime marks the particle for the erase below.
      p.age = p.lifetime;
      anyDied = true;
      continue;
    }
    Integrate(p, dt, drag, gravity_);
  }
  // Compacting in a second pass keeps each move away from the stores just made to the same
  // particle, which would otherwise stall the copy.
  if (anyDied) {
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.age >= p.lifetime; }),
                     particles_.end());
  }
  if (fadingOut_) stoppedFor_ += dt;

  if (emitting_) {
    const double duration = std::max(1e-4, static_cast<double>(d.duration));
    const double delay = std::max(0.0, static_cast<double>(d.startDelay));
    const double before = playTime_ - delay;
    playTime_ += dt;
    const double after = playTime_ - delay;
    // Emission time runs from 0 at the end of the start delay; this frame covers [from, to).
    double from = std::max(0.0, before);
    double to = std::max(0.0, after);
    bool ends = false;
    // Only the emission window is cut at the duration. frameEnd keeps the real end of the frame,
    // so a particle born just before the cut is still aged in full.
    if (!d.looping && to >= duration) {
      to = duration;
      ends = true;
    }
    // The frame in emission time, for placing particles born part-way through it.
    const double frameStart = before;
    const double frameEnd = after;
    if (to > from) {
      // Rate: the next particle is due once the carry reaches one.
      if (d.emissionRate > 0.0f) {
        const double rate = d.emissionRate;
        double carry = emissionCarry_;
        // With rate 10, carry 0 and a frame from 0 to 0.25, births fall at 0.1 and 0.2 and next
        // stops at 0.3. The carry becomes 1 - 0.05 * 10 = 0.5, from which the following frame
        // again finds 0.3.
        double next = from + (1.0 - carry) / rate;
        while (next < to) {
          EmitAt(next, frameStart, frameEnd);
          next += 1.0 / rate;
        }
        carry = 1.0 - (next - to) * rate;
        emissionCarry_ = static_cast<float>(std::clamp(carry, 0.0, 1.0));
      }
      // Bursts whose moment in some loop falls in [from, to).
      if (!d.bursts.empty()) {
        // With duration 1 and a frame from 0.9 to 1.1, loops 0 and 1 are tried, and a burst at
        // time 0 fires once, at 1.0.
        const double firstLoop =
            std::max(std::floor(from / duration), std::floor(to / duration) - kMaxLoopsPerFrame);
        const double lastLoop = d.looping ? std::floor(to / duration) : 0.0;
        for (double loop = firstLoop; loop <= lastLoop; loop += 1.0) {
          for (const Burst& burst : d.bursts) {
            const double at = loop * duration + burst.time;
            // A burst exactly on a frame edge belongs to the later frame, so it does not fire
            // twice.
            if (at < from || at >= to) continue;
            for (int i = 0; i < burst.count; ++i) EmitAt(at, frameStart, frameEnd);
          }
        }
      }
    }
    // fadingOut_ stays false here: after a natural end, particles live on without the extra fade
    // that Stop brings.
    if (ends) emitting_ = false;
  }

  // Stored last, because EmitAt needs the previous frame's position until emission is done.
  previousEmitter_ = emitterPosition_;
  hasPreviousEmitter_ = true;
}

void ParticleSystem::AdvanceWithoutParticles(float dt) {
  if (!(dt > 0.0f) || !std::isfinite(dt)) return;
  particles_.clear();
  if (fadingOut_) stoppedFor_ += dt;
  if (!emitting_) return;
  playTime_ += dt;
  const double duration = std::max(1e-4, static_cast<double>(definition_.duration));
  const double delay = std::max(0.0, static_cast<double>(definition_.startDelay));
  if (!definition_.looping && playTime_ - delay >= duration) emitting_ = false;
}

void ParticleSystem::OnCreate() {
  // Each system takes one draw from the shared stream, so its seed depends on the order of
  // creation.
  seed_ = GetWorld().EffectsRandom().NextU32();
  random_.Seed(seed_);
  GetWorld().System<ParticleSystems>().Register(*this);
}

void ParticleSystem::OnEnable() {
  if (definition_.playOnStart) Play();
}

void ParticleSystem::OnDisable() { Stop(/*clear=*/true); }

void ParticleSystem::OnRemove() {
  if (ParticleSystems* system = GetWorld().FindSystem<ParticleSystems>()) {
    system->Unregister(*this);
    if (particles_.capacity() > 0) system->GiveStorage(std::move(particles_));
  }
}

std::vector<Particle> ParticleSystems::TakeStorage(size_t capacity) {
  std::vector<Particle> storage;
  // The most recently given storage that is large enough.
  for (size_t i = spareStorage_.size(); i-- > 0;) {
    if (spareStorage_[i].capacity() < capacity) continue;
    storage = std::move(spareStorage_[i]);
    spareStorage_.erase(spareStorage_.begin() + static_cast<ptrdiff_t>(i));
    break;
  }
  storage.reserve(capacity);
  return storage;
}

void ParticleSystems::GiveStorage(std::vector<Particle> storage) {
  // Enough for the effects of a busy arena; beyond, the storage goes back to the heap.
  constexpr size_t kMostKept = 256;
  if (spareStorage_.size() >= kMostKept) return;
  storage.clear();
  spareStorage_.push_back(std::move(storage));
}

void ParticleSystems::Register(ParticleSystem& system) {
  if (system.listSlot_ != SIZE_MAX) return;
  system.listSlot_ = systems_.size();
  systems_.push_back(&system);
  if (system.IsPlaying()) Wake(system);
}

void ParticleSystems::Unregister(ParticleSystem& system) {
  if (system.listSlot_ == SIZE_MAX) return;
  systems_[system.listSlot_] = nullptr;
  system.listSlot_ = SIZE_MAX;
  ++gaps_;
  if (system.awake_) {
    system.awake_ = false;
    awake_.erase(std::find(awake_.begin(), awake_.end(), &system));
  }
  // A run that never asks for the list (nothing drawn) closes it up once half of it is gaps.
  if (gaps_ >= 64 && gaps_ * 2 >= systems_.size()) CloseGaps();
}

void ParticleSystems::Wake(ParticleSystem& system) {
  system.awake_ = true;
  awake_.push_back(&system);
}

void ParticleSystems::CloseGaps() const {
  engine::CloseGaps(systems_, [](ParticleSystem& s, size_t slot) { s.listSlot_ = slot; });
  gaps_ = 0;
}

const std::vector<ParticleSystem*>& ParticleSystems::All() const {
  if (gaps_ > 0) CloseGaps();
  return systems_;
}

void ParticleSystems::OnAnimate() {
  const float dt = world_.FrameTime();
  if (dt <= 0.0f) return;
  // Each system draws from its own stream and moves only its own particles: the order they are
  // stepped in is free. One found no longer playing goes to sleep until its next Play.
  const size_t count = awake_.size();
  size_t kept = 0;
  for (size_t i = 0; i < count; ++i) {
    ParticleSystem* s = awake_[i];
    if (!s->IsPlaying()) {
      s->awake_ = false;
      continue;
    }
    awake_[kept++] = s;
    if (!s->IsActiveAndEnabled()) continue;
    if (makesParticles_) {
      s->Simulate(dt);
    } else {
      s->AdvanceWithoutParticles(dt);
    }
  }
  awake_.erase(awake_.begin() + static_cast<ptrdiff_t>(kept), awake_.begin() + static_cast<ptrdiff_t>(count));
}

}  // namespace engine
