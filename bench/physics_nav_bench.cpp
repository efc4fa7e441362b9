// Physics and navigation under a match-like load: a 30 × 30 floor with four obstacle boxes,
// 12 character spheres (11 of them walking bots with navigation agents, one moved like the
// player), 30 fireball spheres moved with MovePosition, and 40 ray casts per physics step (three
// line-of-sight rays per bot and seven dodge rays), with a fireball ending and a new one cast every
// third frame. Every frame holds exactly one physics step.
//
// Beside it, the libraries alone under the same load (Bullet with the same bodies, moves and
// rays; DetourCrowd with the same agents), to show what our own code adds, and the navmesh build.
//
// The figure to read is median_us: the median time of one frame, in microseconds.

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <recastnavigation/DetourCrowd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "content/character_content.h"
#include "engine/anim/animator.h"
#include "engine/core/clock.h"
#include "engine/core/contact.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/navigation.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/particle_system.h"
#include "match/match_vocabulary.h"

namespace {

using engine::GameObject;
using engine::Vec3;

constexpr float kHalfArena = 14.0f;
constexpr int kBots = 11;
constexpr int kFireballs = 30;
constexpr float kStep = engine::Clock::kPhysicsStep;

const Vec3 kObstacles[] = {Vec3(-6, 1, -6), Vec3(6, 1, -6), Vec3(-6, 1, 6), Vec3(6, 1, 6)};

engine::NavMeshSource ArenaSource() {
  engine::NavMeshSource source;
  source.name = "bench arena";
  source.walkable.push_back(engine::NavShape::Box(Vec3(0, -0.5f, 0), Vec3(30, 1, 30)));
  for (const Vec3& o : kObstacles) source.obstacles.push_back(engine::NavShape::Box(o, Vec3(2, 2, 2)));
  return source;
}

// Wanders like a bot: its marker runs ahead of it in a direction drawn anew every two seconds,
// so the agent re-plans every few steps as the game's bots do. Casts three sight rays per step.
class BotBrain : public engine::Component {
 public:
  BotBrain(GameObject& marker, bool dodgeRay) : marker_(marker), dodgeRay_(dodgeRay) {}
  void OnPhysicsStep() override {
    auto& world = GetWorld();
    if (Now() >= nextTurn_) {
      heading_ = world.GetRandom().Range(0.0f, 360.0f);
      nextTurn_ = Now() + 2.0f;
    }
    const Vec3 me = Object().transform.Position();
    Vec3 goal = me + engine::DirectionOfYaw(heading_) * 6.0f;
    if (std::abs(goal.x) > kHalfArena || std::abs(goal.z) > kHalfArena) heading_ += 180.0f;
    goal = glm::clamp(goal, Vec3(-kHalfArena), Vec3(kHalfArena));
    marker_.transform.SetPosition(goal);

    auto& physics = world.System<engine::PhysicsWorld>();
    const Vec3 eye = me + Vec3(0, 1, 0);
    const Vec3 right = Object().transform.Right() * 0.5f;
    const Vec3 look = engine::DirectionOfYaw(heading_ + 30.0f);
    const uint32_t sight = engine::LayerBit(Layers::kCharacter) | engine::LayerBit(Layers::kObstacle);
    for (const Vec3& origin : {eye, eye + right, eye - right}) {
      if (physics.RayCast(origin, look, 9.6f, sight)) ++hits;
    }
    if (dodgeRay_ && physics.RayCast(eye, look, 0.6f, engine::LayerBit(Layers::kDodgeBlock))) ++hits;
  }
  int hits = 0;

 private:
  GameObject& marker_;
  bool dodgeRay_;
  float heading_ = 0.0f;
  float nextTurn_ = 0.0f;
};

// Runs in a circle, moved each step as the player's character is.
class PlayerMover : public engine::Component {
 public:
  void OnPhysicsStep() override {
    angle_ += 40.0f * kStep;
    const Vec3 p = Object().transform.Position();
    Object().GetComponent<engine::RigidBody>()->MovePosition(p +
                                                             engine::DirectionOfYaw(angle_) * 4.0f * kStep);
  }

 private:
  float angle_ = 0.0f;
};

// Flies straight with MovePosition and turns back at the walls and at whatever it touches.
class FireballMover : public engine::Component {
 public:
  explicit FireballMover(float yaw) : heading_(engine::DirectionOfYaw(yaw)) {}
  void OnPhysicsStep() override {
    Vec3 p = Object().transform.Position();
    if (std::abs(p.x) > kHalfArena) heading_.x = -std::copysign(std::abs(heading_.x), p.x);
    if (std::abs(p.z) > kHalfArena) heading_.z = -std::copysign(std::abs(heading_.z), p.z);
    Object().GetComponent<engine::RigidBody>()->MovePosition(p + heading_ * 8.0f * kStep);
  }
  void OnContact(const engine::Contact&) override {
    heading_ = -heading_;
    ++contacts;
  }
  int contacts = 0;

 private:
  Vec3 heading_;
};

// Drives a character's animator the way play does: runs and stops, casts, takes hits.
class AnimationDriver : public engine::Component {
 public:
  explicit AnimationDriver(int phase) : phase_(phase) {}
  void OnCreate() override {
    animator_ = Object().GetComponent<engine::Animator>();
    for (const char* op : {"RightStepEvent", "LeftStepEvent", "ActivateShieldVisual", "SpawnCompleted"}) {
      RegisterOperation(op, [] {});
    }
  }
  void OnFrame() override {
    const int f = ++frame_ + phase_ * 17;
    animator_->SetBool("Run", (f / 90) % 3 != 0);
    if (f % 47 == 0) animator_->SetTrigger("CastFireball");
    if (f % 131 == 0) animator_->SetTrigger("TakeDamage");
  }

 private:
  engine::Animator* animator_ = nullptr;
  int phase_ = 0;
  int frame_ = 0;
};

// A fire-like effect of about 50 live particles.
engine::ParticleSystemDefinition FireEffect() {
  engine::ParticleSystemDefinition d;
  d.duration = 2.0f;
  d.emissionRate = 50.0f;
  d.startLifetimeMin = 0.8f;
  d.startLifetimeMax = 1.2f;
  d.startSpeedMin = 0.5f;
  d.startSpeedMax = 2.0f;
  d.gravity = {0.0f, 1.5f, 0.0f};
  d.sizeOverLifetime = {{0.0f, 0.3f}, {0.3f, 1.0f}, {1.0f, 0.0f}};
  d.colorOverLifetime = {{0.0f, engine::Vec4(1.0f)}, {1.0f, engine::Vec4(1.0f, 0.3f, 0.0f, 0.0f)}};
  return d;
}

struct MatchLoad {
  engine::World world{7};
  std::vector<BotBrain*> brains;
  std::vector<FireballMover*> fireballs;
  bool effects = false;

  // With `withAnimationAndEffects`, the characters are the game's catalogue characters (with their
  // animation controllers), every fireball carries a trail and ten more effects burn in the arena:
  // 12 animation controllers and 40 playing particle systems, the whole match-like load.
  explicit MatchLoad(bool withAnimationAndEffects = false) : effects(withAnimationAndEffects) {
    auto& physics = world.System<engine::PhysicsWorld>();
    engine::CollisionMatrix matrix;
    matrix.SetCollides(Layers::kFireball, Layers::kFireball, false);
    matrix.SetCollides(Layers::kFireball, Layers::kSafeFloor, false);
    matrix.SetCollides(Layers::kCharacter, Layers::kSafeFloor, false);  // characters are kept on the floor
    physics.SetCollisionMatrix(matrix);
    world.System<engine::Navigation>().BuildNavMesh(ArenaSource());

    GameObject& floor = world.CreateObject("floor");
    floor.SetLayer(Layers::kSafeFloor);
    floor.transform.SetPosition(Vec3(0, -0.5f, 0));
    floor.AddComponent<engine::BoxCollider>(Vec3(30, 1, 30));
    for (const Vec3& o : kObstacles) {
      GameObject& box = world.CreateObject("obstacle");
      box.SetLayer(Layers::kObstacle);
      box.transform.SetPosition(o);
      box.AddComponent<engine::BoxCollider>(Vec3(2, 2, 2));
    }
    for (int i = 0; i <= kBots; ++i) {
      const Vec3 at = engine::DirectionOfYaw(i * 30.0f) * 10.0f;
      if (effects) {
        AddCatalogueCharacter(i, at);
        continue;
      }
      GameObject& c = world.CreateObject(i < kBots ? "bot" : "player");
      c.SetLayer(Layers::kCharacter);
      c.transform.SetPosition(at);
      engine::RigidBodyDefinition def;
      def.useGravity = false;
      def.freezeRotation = true;
      def.keepOnFloor = true;
      def.linearDamping = 4.0f;
      c.AddComponent<engine::RigidBody>(def);
      c.AddComponent<engine::SphereCollider>(0.5f).SetCenter(Vec3(0, 0.5f, 0));  // origin at the feet
      if (i < kBots) {
        GameObject& marker = world.CreateObject("marker");
        c.AddComponent<engine::NavAgent>().SetTarget(&marker);
        brains.push_back(&c.AddComponent<BotBrain>(marker, i < 7));
      } else {
        c.AddComponent<PlayerMover>();
      }
    }
    for (int i = 0; i < kFireballs; ++i) Launch(i);
    if (effects) {
      for (int i = 0; i < 10; ++i) {
        GameObject& fx = world.CreateObject("arena effect");
        fx.transform.SetPosition(Vec3(-10.0f + 2.0f * i, 0.2f, 12.0f));
        fx.AddComponent<engine::ParticleSystem>(FireEffect());
      }
    }
    for (int i = 0; i < 100; ++i) world.RunFrame(kStep);  // paths planned, everything moving
  }

  // The game's own character templates: model, effects, the character controller, body, sphere
  // and (for bots) the navigation agent, switched on as a bot's spawn end does.
  void AddCatalogueCharacter(int i, const Vec3& at) {
    auto& catalogue = world.System<content::CharacterContent>();
    const content::CharacterTemplates& look =
        *catalogue.FindCharacter(catalogue.Characters()[static_cast<size_t>(i) % catalogue.Characters().size()].id);
    GameObject& c = world.Instantiate(i < kBots ? look.bot : look.player, at, engine::QuatFromYaw(180.0f));
    c.AddComponent<AnimationDriver>(i);
    if (i < kBots) {
      GameObject& marker = world.CreateObject("marker");
      auto* agent = c.GetComponent<engine::NavAgent>();
      agent->SetTarget(&marker);
      agent->SetEnabled(true);
      brains.push_back(&c.AddComponent<BotBrain>(marker, i < 7));
    } else {
      c.AddComponent<PlayerMover>();
    }
  }

  void Launch(int i) {
    GameObject& f = world.CreateObject("fireball");
    f.SetLayer(Layers::kFireball);
    f.transform.SetPosition(Vec3(-12.0f + 0.8f * (i % kFireballs), 0.8f, (i % 2 ? 3.0f : -3.0f)));
    engine::RigidBodyDefinition def;
    def.useGravity = false;
    f.AddComponent<engine::RigidBody>(def);
    f.AddComponent<engine::SphereCollider>(0.3f);
    fireballs.push_back(&f.AddComponent<FireballMover>(i * 37.0f));
    if (effects) {
      engine::ParticleSystemDefinition trail = FireEffect();
      trail.emissionRate = 40.0f;
      trail.startLifetimeMin = 0.3f;
      trail.startLifetimeMax = 0.5f;
      world.CreateObject("trail", &f).AddComponent<engine::ParticleSystem>(trail);
    }
  }

  // As in a match, fireballs end and new ones are cast: one of each every third frame (about 17 a
  // second), keeping 30 in flight.
  void Frame() {
    if (++frames % 3 == 0) {
      world.Remove(fireballs.front()->Object());
      fireballs.erase(fireballs.begin());
      Launch(launched++);
    }
    world.RunFrame(kStep);
  }

  int frames = 0;
  int launched = kFireballs;
};

// Times each iteration by hand and reports the median and the 95th percentile per iteration.
template <class F>
void TimeFrames(benchmark::State& state, F&& frame) {
  std::vector<double> samples;
  samples.reserve(1 << 16);
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    frame();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(seconds);
    samples.push_back(seconds);
  }
  if (samples.empty()) return;
  std::sort(samples.begin(), samples.end());
  state.counters["median_us"] = samples[samples.size() / 2] * 1e6;
  state.counters["p95_us"] = samples[samples.size() * 95 / 100] * 1e6;
}

void BM_MatchFrame(benchmark::State& state) {
  MatchLoad load;
  TimeFrames(state, [&] { load.Frame(); });
  state.counters["touching"] =
      static_cast<double>(load.world.System<engine::PhysicsWorld>().TouchingPairCount());
}
BENCHMARK(BM_MatchFrame)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// The whole match-like load of one frame: physics, navigation, 40 ray casts, 12 animation
// controllers and 40 particle systems.
void BM_FullMatchFrame(benchmark::State& state) {
  MatchLoad load(true);
  TimeFrames(state, [&] { load.Frame(); });
  size_t particles = 0;
  for (auto* s : load.world.System<engine::ParticleSystems>().All()) particles += s->AliveCount();
  state.counters["particle_systems"] =
      static_cast<double>(load.world.System<engine::ParticleSystems>().All().size());
  state.counters["particles"] = static_cast<double>(particles);
  state.counters["animators"] = static_cast<double>(load.world.System<engine::Animators>().Count());
}
BENCHMARK(BM_FullMatchFrame)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// Bullet alone: the same 42 spheres, floor and obstacles, the same moves and 40 rays per step.
void BM_BulletAlone(benchmark::State& state) {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher(&config);
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
  world.setGravity(btVector3(0, 0, 0));
  btBoxShape floorShape(btVector3(15, 0.5f, 15));
  btBoxShape boxShape(btVector3(1, 1, 1));
  btSphereShape characterShape(0.5f);
  btSphereShape fireballShape(0.3f);
  // The same pairs as the match's collision matrix: fireballs meet characters and obstacles only,
  // and nothing meets the floor.
  const int characters = 1 << 6;
  const int fireballs = 1 << 7;
  const int floor = 1 << 8;
  const int obstacles = btBroadphaseProxy::StaticFilter;
  std::vector<std::unique_ptr<btCollisionObject>> statics;
  auto addStatic = [&](btCollisionShape* shape, const btVector3& at, int group, int mask) {
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(shape);
    o->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
    world.addCollisionObject(o.get(), group, mask);
    statics.push_back(std::move(o));
  };
  addStatic(&floorShape, btVector3(0, -0.5f, 0), floor, 0);
  for (const Vec3& o : kObstacles)
    addStatic(&boxShape, btVector3(o.x, o.y, o.z), obstacles, characters | fireballs);
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  std::vector<btVector3> headings;
  auto addBody = [&](btCollisionShape* shape, const btVector3& at, const btVector3& heading, int group,
                     int mask) {
    btVector3 inertia(0, 0, 0);
    shape->calculateLocalInertia(1.0f, inertia);
    auto b = std::make_unique<btRigidBody>(
        btRigidBody::btRigidBodyConstructionInfo(1.0f, nullptr, shape, inertia));
    b->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
    b->setLinearFactor(btVector3(1, 0, 1));
    b->setAngularFactor(0);
    b->forceActivationState(DISABLE_DEACTIVATION);
    world.addRigidBody(b.get(), group, mask);
    bodies.push_back(std::move(b));
    headings.push_back(heading);
  };
  for (int i = 0; i <= kBots; ++i) {
    const Vec3 p = engine::DirectionOfYaw(i * 30.0f) * 10.0f;
    addBody(&characterShape, btVector3(p.x, 0.5f, p.z),
            btVector3(std::sin(i * 1.0f), 0, std::cos(i * 1.0f)) * 3.0f, characters,
            characters | fireballs | obstacles);
  }
  for (int i = 0; i < kFireballs; ++i) {
    const Vec3 d = engine::DirectionOfYaw(i * 37.0f);
    addBody(&fireballShape, btVector3(-12.0f + 0.8f * i, 0.8f, (i % 2 ? 3.0f : -3.0f)),
            btVector3(d.x, 0, d.z) * 8.0f, fireballs, characters | obstacles);
  }
  auto step = [&] {
    for (size_t i = 0; i < bodies.size(); ++i) {
      btTransform t = bodies[i]->getWorldTransform();
      btVector3 p = t.getOrigin();
      if (std::abs(p.x()) > kHalfArena) headings[i].setX(-std::copysign(std::abs(headings[i].x()), p.x()));
      if (std::abs(p.z()) > kHalfArena) headings[i].setZ(-std::copysign(std::abs(headings[i].z()), p.z()));
      t.setOrigin(p + headings[i] * kStep);
      bodies[i]->setWorldTransform(t);
      bodies[i]->setInterpolationWorldTransform(t);
    }
    world.stepSimulation(kStep, 0);
    for (int r = 0; r < 40; ++r) {
      const btVector3 from = bodies[static_cast<size_t>(r % kBots)]->getWorldTransform().getOrigin() +
                             btVector3(0, 0.5f, 0);  // eye height, 1 above the feet
      const btVector3 to =
          from + btVector3(std::sin(r * 0.7f), 0, std::cos(r * 0.7f)) * (r < 33 ? 9.6f : 0.6f);
      btCollisionWorld::ClosestRayResultCallback cb(from, to);
      world.rayTest(from, to, cb);
      benchmark::DoNotOptimize(cb.m_closestHitFraction);
    }
  };
  for (int i = 0; i < 100; ++i) step();
  TimeFrames(state, step);
  for (auto& b : bodies) world.removeRigidBody(b.get());
  for (auto& o : statics) world.removeCollisionObject(o.get());
}
BENCHMARK(BM_BulletAlone)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// DetourCrowd alone: 11 agents on the same mesh, re-planning as often as the bots do.
void BM_CrowdAlone(benchmark::State& state) {
  auto mesh = engine::NavMesh::Build(ArenaSource());
  dtCrowd* crowd = dtAllocCrowd();
  crowd->init(64, 2.0f, mesh->Detour());
  dtCrowdAgentParams params{};
  params.radius = 0.5f;
  params.height = 2.0f;
  params.maxAcceleration = 20.0f;
  params.maxSpeed = 3.0f;
  params.collisionQueryRange = 6.0f;
  params.pathOptimizationRange = 15.0f;
  params.separationWeight = 2.0f;
  params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                       DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
  engine::Random random(7);
  for (int i = 0; i < kBots; ++i) {
    const Vec3 p = engine::DirectionOfYaw(i * 30.0f) * 10.0f;
    const float at[3] = {p.x, 0, p.z};
    crowd->addAgent(at, &params);
  }
  int stepCount = 0;
  auto step = [&] {
    // Each agent re-plans about every eighth step, as a bot's marker moving ahead of it makes it.
    for (int i = 0; i < kBots; ++i) {
      if ((stepCount + i) % 8 != 0) continue;
      const dtCrowdAgent* ag = crowd->getAgent(i);
      const Vec3 goal = glm::clamp(
          Vec3(ag->npos[0], 0, ag->npos[2]) + engine::DirectionOfYaw(random.Range(0.0f, 360.0f)) * 6.0f,
          Vec3(-kHalfArena), Vec3(kHalfArena));
      unsigned int ref = 0;
      auto spot = mesh->NearestPointAnywhere(goal, &ref);
      const float target[3] = {spot->x, spot->y, spot->z};
      crowd->requestMoveTarget(i, ref, target);
    }
    crowd->update(kStep, nullptr);
    ++stepCount;
  };
  for (int i = 0; i < 100; ++i) step();
  TimeFrames(state, step);
  dtFreeCrowd(crowd);
}
BENCHMARK(BM_CrowdAlone)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_NavMeshBuild30x30(benchmark::State& state) {
  TimeFrames(state, [] { benchmark::DoNotOptimize(engine::NavMesh::Build(ArenaSource())); });
}
BENCHMARK(BM_NavMeshBuild30x30)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
