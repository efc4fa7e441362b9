// The effect files' reader: malformed files are refused with the file and the entry named.

#include "content/effect_library.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "content/effect_templates.h"
#include "engine/platform/resources.h"

namespace {

// One row of the table below. The field what labels the case if the text is wrongly accepted, text
// is the whole content handed to the parser, and expected has to turn up somewhere in the error's
// message.
struct BadFile {
  const char* what;
  const char* text;
  const char* expected;  // a part of the message after the file's name
};

class MalformedEffectFile : public ::testing::TestWithParam<BadFile> {};

// Parse has to throw: a normal return runs on into FAIL. The catch takes AuthoringError alone, so
// an exception of another type also fails the case instead of passing as a refusal.
TEST_P(MalformedEffectFile, IsRefusedNamingFileAndEntry) {
  const BadFile& c = GetParam();
  try {
    content::EffectLibrary::Parse("hit", c.text, "Effects/hit.json");
    FAIL() << c.what << " was accepted";
  } catch (const engine::AuthoringError& e) {
    const std::string message = e.what();
    // Searching backwards from position 0 can match at index 0 and nowhere else, so this is a
    // starts-with test: the path given to Parse must open the message.
    EXPECT_EQ(message.rfind("Effects/hit.json: ", 0), 0u) << message;
    EXPECT_NE(message.find(c.expected), std::string::npos) << message;
  }
}

// A bare member without its surrounding braces, to be spliced into an object's text. It holds the
// two values that the table shows a system can't do without, a duration and a start lifetime.
const char kSystem[] = R"("particles": {"duration": 1, "startLifetime": 0.5})";

// Entries are counted from 0 and carry their name in brackets once it is known, so a fault in b
// inside a reads "nodes[0] (a): children[0] (b)". The node without a name has just its index. In
// the burst case the loop lasts 1 and the burst comes at 2, past its end.
INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedEffectFile,
    ::testing::Values(
        BadFile{"broken JSON", "{\"nodes\": [", "Effects/hit.json: not valid JSON"},
        BadFile{"unknown top member", R"({"nodez": []})", "unknown member \"nodez\""},
        BadFile{"node without a name", R"({"nodes": [{"position": [0, 0, 0]}]})",
                "nodes[0]: needs a \"name\""},
        BadFile{"repeated node name", R"({"nodes": [{"name": "a"}, {"name": "a"}]})",
                "nodes[1]: repeats the name \"a\""},
        BadFile{"system without a duration",
                R"({"nodes": [{"name": "sparks", "particles": {"startLifetime": 1}}]})",
                "nodes[0] (sparks): particles: needs a \"duration\""},
        BadFile{"system without a lifetime bound",
                R"({"nodes": [{"name": "sparks", "particles": {"duration": 1}}]})",
                "nodes[0] (sparks): particles: needs a \"startLifetime\""},
        BadFile{"negative lifetime",
                R"({"nodes": [{"name": "sparks", "particles": {"duration": 1, "startLifetime": -1}}]})",
                "nodes[0] (sparks): particles: startLifetime"},
        BadFile{
            "burst past the loop",
            R"({"root": {"particles": {"duration": 1, "startLifetime": 1, "bursts": [{"time": 2, "count": 1}]}}})",
            "root: particles: bursts[0].time"},
        BadFile{"unknown mesh shape", R"({"nodes": [{"name": "core", "mesh": {"shape": "teapot"}}]})",
                "nodes[0] (core): mesh.shape"},
        BadFile{"colour out of range",
                R"({"nodes": [{"name": "core", "mesh": {"shape": "box", "color": [2, 0, 0, 1]}}]})",
                "nodes[0] (core): mesh.color: value 2 is outside 0..1"},
        BadFile{"bad sprite blend", R"({"root": {"sprite": {"blend": "glow"}}})", "root: sprite.blend"},
        BadFile{"layer out of range", R"({"body": {"radius": 0.3, "layer": 40}})", "body.layer"},
        BadFile{"nested fault",
                R"({"nodes": [{"name": "a", "children": [{"name": "b", "light": {"range": 0}}]}]})",
                "nodes[0] (a): children[0] (b): light.range"},
        BadFile{"root with a name", R"({"root": {"name": "x"}})", "root: unknown member \"name\""}));

TEST(EffectLibrary, ReadsNodesAndSystems) {
  const std::string text = std::string(R"({"root": {)") + kSystem + R"(},
    "nodes": [{"name": "a", "position": [1, 2, 3], "scale": 2, "active": false,
               "children": [{"name": "b", )" +
                           kSystem + R"(}]}]})";
  const content::EffectSpec spec = content::EffectLibrary::Parse("hit", text, "Effects/hit.json");
  // The file gives the root no name, and may not, as the last row above shows. The name comes from
  // Parse's first argument.
  EXPECT_EQ(spec.root.name, "hit");
  EXPECT_TRUE(spec.root.hasParticles);
  // The entries of the top-level "nodes" list become the root's children.
  ASSERT_EQ(spec.root.children.size(), 1u);
  const content::EffectNode& a = spec.root.children[0];
  EXPECT_EQ(a.position, engine::Vec3(1, 2, 3));
  // A single number for the scale stands for all three axes: 2 is read as (2, 2, 2).
  EXPECT_EQ(a.scale, engine::Vec3(2));
  EXPECT_FALSE(a.active);
  ASSERT_EQ(a.children.size(), 1u);
  // A plain number for startLifetime also sets the upper bound, here 0.5.
  EXPECT_FLOAT_EQ(a.children[0].particles.startLifetimeMax, 0.5f);
}

TEST(EffectLibrary, MissingFileIsNamed) {
  const auto dir = std::filesystem::temp_directory_path() / "emberwake_no_effects";
  // The folder exists but holds no effect files. Creating it again on a later run is no error, so
  // the fixed name can be reused as long as nothing is put into it.
  std::filesystem::create_directories(dir);
  try {
    content::EffectLibrary::Load(engine::Resources(dir.string()));
    FAIL() << "an empty assets folder was accepted";
  } catch (const engine::AuthoringError& e) {
    // With every file missing, the error must name the first entry of EffectNames, so Load has to
    // report the names in that order.
    EXPECT_NE(std::string(e.what()).find("Effects/" + content::EffectNames().front() + ".json"),
              std::string::npos)
        << e.what();
  }
}

TEST(EffectLibrary, UnknownEffectNameIsRefused) {
  // A loaded library can build "fireball". With a null one the call still has to end in an
  // AuthoringError and not in a null dereference.
  EXPECT_THROW(content::BuildEffectTemplate(nullptr, "fireball"), engine::AuthoringError);
}

}  // namespace
