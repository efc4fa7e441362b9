// Particle systems as the renderer draws them: camera-facing quads of the particles' size and
// colour, stretched along their flight when asked, in world space or moving with their object.

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/texture_atlas.h"

using engine::ParticleSystem;
using engine::ParticleSystemDefinition;
using engine::QuadVertex;
using engine::Vec3;
using engine::Vec4;

namespace {

// The match camera's view: looking along +z and steeply down.
class ParticleDrawingTest : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so the world starts with this camera alone.
  // Collect dereferences `camera`, which is null until this has run.
  void SetUp() override {
    engine::GameObject& o = world.CreateObject("Camera");
    o.transform.SetPosition(Vec3(0, 26, -14.354f));
    o.transform.SetEulerAngles(Vec3(61.1f, 0, 0));
    camera = &o.AddComponent<engine::Camera>();
  }

  // `def` is a copy whose lifetime, rate, cap, size and speed are overwritten here, so a test's
  // own values for those are lost. Blend, colours, look, stretch and space pass through as the
  // test set them.
  ParticleSystem& System(ParticleSystemDefinition def, const Vec3& at) {
    // Five seconds outlasts the longest run, ten frames or a third of a second, so no particle
    // reaches the end of its life before its quad is checked.
    def.startLifetimeMin = def.startLifetimeMax = 5.0f;
    def.emissionRate = 200.0f;
    // At 200 a second even five frames ask for about 33 particles, so this cap bounds the count.
    def.maxParticles = 20;
    def.startSizeMin = def.startSizeMax = 0.5f;
    def.startSpeedMin = def.startSpeedMax = 2.0f;
    engine::GameObject& o = world.CreateObject("Particles");
    o.transform.SetPosition(at);
    return o.AddComponent<ParticleSystem>(def);
  }

  void Run(int frames) {
    for (int i = 0; i < frames; ++i) world.RunFrame(1.0f / 30.0f);
  }

  // Gathers the quads of the whole world, not of one system, so a test that compares them with a
  // single system's particles must create only that one.
  engine::ParticleQuads Collect() {
    engine::ParticleQuads quads;
    engine::ParticleBatcher::Collect(world, *camera, quads);
    return quads;
  }

  // Each quad is four consecutive vertices, so quad 2 reads 8 to 11. The mean of the corners does
  // not depend on their order.
  static Vec3 Centre(const std::vector<QuadVertex>& v, size_t quad) {
    return (v[quad * 4].position + v[quad * 4 + 1].position + v[quad * 4 + 2].position +
            v[quad * 4 + 3].position) *
           0.25f;
  }

  engine::World world;
  engine::Camera* camera = nullptr;
};

}  // namespace

TEST_F(ParticleDrawingTest, QuadsFaceTheCameraAtEachParticleWithItsSizeAndColour) {
  ParticleSystemDefinition def;
  def.blend = engine::ParticleBlend::kAdditive;
  def.startColorA = def.startColorB = Vec4(1.0f, 0.5f, 0.0f, 1.0f);
  def.look = engine::ParticleLook::kFlame;
  ParticleSystem& fire = System(def, Vec3(1, 0, 2));
  Run(10);
  ASSERT_GT(fire.AliveCount(), 0u);

  const auto quads = Collect();
  EXPECT_TRUE(quads.alpha.empty());
  // Must hold before the loop, which indexes four vertices per particle: 20 particles need 80.
  ASSERT_EQ(quads.additive.size(), fire.AliveCount() * 4);
  EXPECT_EQ(quads.count, static_cast<int>(fire.AliveCount()));
  const Vec3 forward = camera->Object().transform.Forward();
  const Vec4 uv = engine::TextureAtlas::CellRect(engine::AtlasCell::kFlame);
  for (size_t i = 0; i < fire.AliveCount(); ++i) {
    const engine::Particle& p = fire.Particles()[i];
    EXPECT_LT(glm::length(Centre(quads.additive, i) - p.position), 1e-4f);
    // Vertices 1 and 3 are both neighbours of vertex 0, so these are two sides of the quad and not
    // its diagonal.
    const Vec3 edgeA = quads.additive[i * 4 + 1].position - quads.additive[i * 4].position;
    const Vec3 edgeB = quads.additive[i * 4 + 3].position - quads.additive[i * 4].position;
    EXPECT_NEAR(glm::dot(edgeA, forward), 0.0f, 1e-4f);  // in the screen's plane
    EXPECT_NEAR(glm::dot(edgeB, forward), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::length(edgeA), fire.CurrentSize(p), 1e-4f);
    EXPECT_NEAR(glm::length(edgeB), fire.CurrentSize(p), 1e-4f);
    EXPECT_EQ(quads.additive[i * 4].color, engine::PackColor(fire.CurrentColor(p)));
    EXPECT_EQ(quads.additive[i * 4].uv, engine::Vec2(uv.x, uv.y));
  }
}

TEST_F(ParticleDrawingTest, StretchedQuadsRunBackAlongTheFlight) {
  ParticleSystemDefinition def;
  // The blend stays at its default, and the loop below reads the additive list, so this test
  // relies on that default being additive.
  def.stretch = 0.5f;
  def.look = engine::ParticleLook::kSpark;
  ParticleSystem& sparks = System(def, Vec3(0));
  Run(5);
  ASSERT_GT(sparks.AliveCount(), 0u);
  const auto quads = Collect();
  const Vec3 forward = camera->Object().transform.Forward();
  for (size_t i = 0; i < sparks.AliveCount(); ++i) {
    const engine::Particle& p = sparks.Particles()[i];
    // Takes out the part of the velocity along the view: with forward (0, 0, 1), a velocity of (1,
    // 0, 2) leaves (1, 0, 0).
    const Vec3 flat = p.velocity - forward * glm::dot(p.velocity, forward);
    if (glm::length(flat) < 0.1f) continue;  // flying straight at the camera: nothing to stretch
    const Vec3 along = quads.additive[i * 4 + 1].position - quads.additive[i * 4].position;
    // The stretch uses the full speed, not just its on-screen part: size 0.5 at speed 2 gives 0.5
    // × (1 + 0.5 × 2) = 1.
    const float length = 0.5f * sparks.CurrentSize(p) * (1.0f + def.stretch * glm::length(p.velocity)) * 2.0f;
    EXPECT_NEAR(glm::length(along), length, 1e-3f);
    // The edge may point either way along the flight, hence the absolute value; the check on the
    // centre below settles the direction.
    EXPECT_GT(std::abs(glm::dot(glm::normalize(along), glm::normalize(flat))), 0.999f);
    // The head sits on the particle: the quad's centre lies behind it.
    const Vec3 back = Centre(quads.additive, i) - p.position;
    EXPECT_LT(glm::dot(back, flat), 0.0f);
  }
}

TEST_F(ParticleDrawingTest, LocalSpaceParticlesMoveWithTheirObject) {
  ParticleSystemDefinition def;
  def.worldSpace = false;
  def.blend = engine::ParticleBlend::kAlpha;
  ParticleSystem& smoke = System(def, Vec3(3, 1, 0));
  Run(5);
  ASSERT_GT(smoke.AliveCount(), 0u);
  // Moved after the last frame, so the quads can only follow if the object's transform is applied
  // when they are collected.
  smoke.Object().transform.SetPosition(Vec3(-4, 1, 2));
  const auto quads = Collect();
  ASSERT_EQ(quads.alpha.size(), smoke.AliveCount() * 4);
  const engine::Mat4 m = smoke.Object().transform.WorldMatrix();
  for (size_t i = 0; i < smoke.AliveCount(); ++i) {
    // Here the particle's position is in the object's space; w = 1 lets the matrix's translation
    // act on it.
    const Vec3 expected = Vec3(m * Vec4(smoke.Particles()[i].position, 1.0f));
    EXPECT_LT(glm::length(Centre(quads.alpha, i) - expected), 1e-4f);
  }
}

TEST_F(ParticleDrawingTest, SwitchedOffOrMaskedSystemsAreNotDrawn) {
  ParticleSystem& a = System(ParticleSystemDefinition{}, Vec3(0));
  ParticleSystem& b = System(ParticleSystemDefinition{}, Vec3(1, 0, 0));
  Run(5);
  // Without live particles the empty result below would prove nothing.
  ASSERT_GT(a.AliveCount() + b.AliveCount(), 0u);
  a.Object().SetActive(false);
  b.Object().SetLayer(18);
  // Clears bit 18 and keeps the other layers, so `b` is left out by its layer alone while `a` is
  // left out by being inactive.
  camera->cullingMask = ~(1u << 18);
  const auto quads = Collect();
  EXPECT_EQ(quads.count, 0);
  EXPECT_TRUE(quads.additive.empty());
}
