// Effect definitions read from JSON: every member reaches the definition, and faults name the file
// and the entry.

#include "engine/render/particle_definition_json.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::ParseParticleSystemDefinitions;

TEST(ParticleDefinitionJson, ReadsNamedDefinitions) {
  // The top-level keys name the definitions. The first sets many members at once, with values
  // chosen to differ from one another where a mix-up could hide; the second sets only a few, so
  // that its other members show the defaults.
  const auto result = ParseParticleSystemDefinitions(R"({
    "flames": {"duration": 2, "startLifetime": [0.4, 0.8], "startSpeed": 3, "startColor": [[1, 0.5, 0, 1], [1, 0.9, 0.2, 1]],
               "emissionRate": 25, "bursts": [{"time": 0, "count": 8}], "shape": "sphere", "shapeRadius": 0.3,
               "gravity": [0, 2, 0], "drag": 0.25, "sizeOverLifetime": [[0, 0.5], [1, 0]],
               "colorOverLifetime": [[0, [1, 1, 1, 1]], [1, [1, 0.2, 0, 0]]], "look": "flame", "blend": "alpha"},
    "sparks": {"looping": false, "worldSpace": false, "stretch": 0.4, "maxParticles": 30, "look": "spark"}
  })",
                                                     "Effects/burn.json");
  ASSERT_TRUE(result.Ok()) << result.error;
  ASSERT_EQ(result.definitions.size(), 2u);
  // The reference points into result, which must outlive it. A missing name makes at() throw,
  // which fails the test.
  const auto& f = result.definitions.at("flames");
  EXPECT_EQ(f.duration, 2.0f);
  EXPECT_EQ(f.startLifetimeMin, 0.4f);
  EXPECT_EQ(f.startLifetimeMax, 0.8f);
  // A single number fills both ends of a range, while a pair such as startLifetime's gives the
  // minimum and then the maximum.
  EXPECT_EQ(f.startSpeedMin, 3.0f);
  EXPECT_EQ(f.startSpeedMax, 3.0f);
  EXPECT_EQ(f.startColorB, engine::Vec4(1, 0.9f, 0.2f, 1));
  ASSERT_EQ(f.bursts.size(), 1u);
  EXPECT_EQ(f.bursts[0].count, 8);
  EXPECT_EQ(f.shape, engine::EmitterShape::kSphere);
  EXPECT_EQ(f.gravity, engine::Vec3(0, 2, 0));
  // The size is asserted first because the next line reads the second key, and indexing past the
  // end of a vector is undefined.
  ASSERT_EQ(f.colorOverLifetime.size(), 2u);
  EXPECT_EQ(f.colorOverLifetime[1].color, engine::Vec4(1, 0.2f, 0, 0));
  EXPECT_EQ(f.look, engine::ParticleLook::kFlame);
  EXPECT_EQ(f.blend, engine::ParticleBlend::kAlpha);
  const auto& s = result.definitions.at("sparks");
  EXPECT_FALSE(s.looping);
  EXPECT_FALSE(s.worldSpace);
  EXPECT_EQ(s.maxParticles, 30);
  EXPECT_EQ(s.duration, 1.0f);  // defaults where the file says nothing

  // Here the members stand at the top level without a name around them, which makes one unnamed
  // definition.
  const auto single = ParseParticleSystemDefinitions(R"({"emissionRate": 5})", "Effects/one.json");
  ASSERT_TRUE(single.Ok()) << single.error;
  EXPECT_EQ(single.definitions.at("").emissionRate, 5.0f);
}

TEST(ParticleDefinitionJson, FaultsNameTheFileAndTheEntry) {
  // Faults inside a named definition carry its quoted name before the member, while unnamed ones
  // go straight to the member. The burst at 1.5 is refused because duration is left at its default
  // of 1, so times must lie in [0, 1).
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"[", "fx.json: not valid JSON"},
      {R"({"a": {"duration": 0}})", "fx.json: \"a\".duration: must be above 0"},
      {R"({"startLifetime": [2, 1]})", "fx.json: startLifetime: min is above max"},
      {R"({"bursts": [{"time": 1.5, "count": 3}]})", "fx.json: bursts[0].time: must lie in [0, duration)"},
      {R"({"shape": "torus"})", "fx.json: shape: must be"},
      {R"({"a": {"colourOverLifetime": []}})", "fx.json: \"a\": unknown member \"colourOverLifetime\""},
      {R"({"sizeOverLifetime": [[0.5, 1], [0.2, 0]]})",
       "fx.json: sizeOverLifetime[1]: ages must not go back"},
      {R"({"gravity": [0, -9.8]})", "fx.json: gravity: expected 3 items, not 2"},
      {R"({"maxParticles": 0})", "fx.json: maxParticles: value 0 is outside 1..100000"},
      {R"({"drag": 2})", "fx.json: drag: must lie in [0, 1]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto result = ParseParticleSystemDefinitions(c.text, "fx.json");
    EXPECT_FALSE(result.Ok());
    // Faults come back in the result rather than as an exception, and a faulty document yields no
    // definitions at all.
    EXPECT_TRUE(result.definitions.empty());
    // The expected text is only searched for, so a message may go on after it, as the one for an
    // unknown shape can.
    EXPECT_NE(result.error.find(c.message), std::string::npos) << result.error;
  }
}

}  // namespace
