// The one reader of authored JSON: each typed read on good input, and each refusal naming the file
// and the entry.

#include "engine/core/json_reader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using engine::AuthoringError;
using engine::JsonReader;
using Json = nlohmann::json;

// Every typed read is tested through one fixed document, parsed once and shared. A root reader
// over it steps into members and items, and each step extends the entry path that an error
// reports. The first test checks values and paths on good input. The second runs a table of
// failing reads, each from a new root, and compares the thrown error field by field. The last test
// skips the reader and checks the parser's own failures and the shortening of quoted values.
constexpr const char* kFile = "Arenas/pit.json";

const Json& Document() {
  static const Json document = Json::parse(R"({
    "name": "Pit", "empty": "", "radius": 2.5, "count": 7, "big": 3000000000, "small": -3000000000,
    "huge": 1e300, "lit": true, "tenth": 0.1, "scale": 1.4,
    "arenas": [{"spawnPoints": [{"x": 1.5, "y": "up"}]}, {"spawnPoints": [[1, 2], {"x": 12}]}]
  })");
  return document;
}

JsonReader Root() { return JsonReader(Document(), kFile); }

TEST(JsonReaderTest, TypedReadsOnGoodInput) {
  const JsonReader root = Root();
  EXPECT_EQ(root.String("name"), "Pit");
  EXPECT_EQ(root.NonEmptyString("name"), "Pit");
  EXPECT_EQ(root.String("empty"), "");
  EXPECT_EQ(root.String("title", "Untitled"), "Untitled");
  EXPECT_FLOAT_EQ(root.Float("radius", 0, 5), 2.5f);
  EXPECT_FLOAT_EQ(root.Float("radius", 2.5f, 2.5f), 2.5f);  // both ends are in range
  // The ends are floats, and so is the value read: the double 1.4 is above 1.4f, and 0.1 below 0.1f.
  EXPECT_FLOAT_EQ(root.Float("scale", 0.7f, 1.4f), 1.4f);
  EXPECT_FLOAT_EQ(root.Float("tenth", 0.1f, 1.0f), 0.1f);
  EXPECT_FLOAT_EQ(root.Float("depth", 0, 5, 4.0f), 4.0f);
  EXPECT_FLOAT_EQ(root.Member("count").Float(0, 10), 7.0f);  // a whole number is a number too
  EXPECT_FLOAT_EQ(root.Member("radius").FiniteFloat(), 2.5f);
  EXPECT_DOUBLE_EQ(root.Member("huge").Double(0, 1e308), 1e300);
  EXPECT_EQ(root.Int("count", 0, 7), 7);
  EXPECT_EQ(root.Int("level", 0, 9, 3), 3);
  EXPECT_TRUE(root.Bool("lit"));
  EXPECT_FALSE(root.Bool("dark", false));
  EXPECT_TRUE(root.Has("arenas"));
  EXPECT_FALSE(root.Has("lava"));
  EXPECT_FALSE(root.Find("lava").has_value());
  EXPECT_NO_THROW(root.CheckMembers(
      {"name", "empty", "radius", "count", "big", "small", "huge", "lit", "tenth", "scale", "arenas"}));

  const JsonReader arenas = root.Member("arenas").Array(1, 2);
  ASSERT_EQ(arenas.Size(), 2u);
  const JsonReader point = arenas.Item(0).Member("spawnPoints").Item(0);
  EXPECT_EQ(point.Entry(), "arenas[0].spawnPoints[0]");
  EXPECT_EQ(point.File(), kFile);
  EXPECT_FLOAT_EQ(point.Float("x", -10, 10), 1.5f);
  EXPECT_EQ(arenas.Item(1).Labelled(" \"Cave\"").Member("spawnPoints").Entry(),
            "arenas[1] \"Cave\".spawnPoints");
}

// One row of the refusal table. An absent member is reported at the object that lacks it, so its
// entry stops at the parent (empty for the root); a bad value is reported at its own path.
struct Refusal {
  const char* label;
  std::function<void(const JsonReader&)> read;
  std::string entry;
  std::string problem;
};

TEST(JsonReaderTest, EachRefusalNamesFileAndEntry) {
  const Refusal refusals[] = {
      {"missing member", [](const JsonReader& r) { r.Float("depth", 0, 1); }, "", "missing \"depth\""},
      {"missing nested member",
       [](const JsonReader& r) { r.Member("arenas").Item(1).Member("spawnPoints").Item(1).Float("y", 0, 1); },
       "arenas[1].spawnPoints[1]", "missing \"y\""},
      {"number out of range",
       [](const JsonReader& r) {
         // This "x" exists and holds 12, so the path ends in ".x", unlike the row above, where "y"
         // is absent.
         r.Member("arenas").Item(1).Member("spawnPoints").Item(1).Float("x", -10, 10);
       },
       "arenas[1].spawnPoints[1].x", "value 12 is outside -10..10"},
      {"text for a number",
       [](const JsonReader& r) { r.Member("arenas").Item(0).Member("spawnPoints").Item(0).Float("y", 0, 1); },
       "arenas[0].spawnPoints[0].y", "expected a number, not \"up\""},
      {"default does not hide a bad value", [](const JsonReader& r) { r.Float("name", 0, 1, 0.5f); }, "name",
       "expected a number, not \"Pit\""},
      {"beyond a float", [](const JsonReader& r) { r.Member("huge").FiniteFloat(); }, "huge",
       "value 1e+300 is beyond a 32-bit float"},
      {"beyond a float in a wide range", [](const JsonReader& r) { r.Float("huge", -3.4e38f, 3.4e38f); },
       "huge", "value 1e+300 is outside -3.4e+38..3.4e+38"},
      {"fraction for a whole number", [](const JsonReader& r) { r.Int("radius", 0, 9); }, "radius",
       "expected a whole number, not 2.5"},
      {"beyond 32 bits", [](const JsonReader& r) { r.Member("big").Int(); }, "big",
       "value 3000000000 is beyond the 32-bit range"},
      {"below 32 bits", [](const JsonReader& r) { r.Member("small").Int(); }, "small",
       "value -3000000000 is beyond the 32-bit range"},
      {"whole number out of range", [](const JsonReader& r) { r.Int("count", 0, 6, 1); }, "count",
       "value 7 is outside 0..6"},
      {"not a boolean", [](const JsonReader& r) { r.Bool("count"); }, "count",
       "expected true or false, not 7"},
      {"not a text", [](const JsonReader& r) { r.String("lit", "x"); }, "lit", "expected a text, not true"},
      {"empty text", [](const JsonReader& r) { r.NonEmptyString("empty"); }, "empty",
       "expected a non-empty text"},
      {"not an array", [](const JsonReader& r) { r.Member("name").Item(0); }, "name",
       "expected an array, not \"Pit\""},
      {"too many items", [](const JsonReader& r) { r.Member("arenas").Array(1, 1); }, "arenas",
       "expected 1 items, not 2"},
      {"not an object",
       [](const JsonReader& r) { r.Member("arenas").Item(1).Member("spawnPoints").Item(0).Member("x"); },
       "arenas[1].spawnPoints[0]", "expected an object, not [1,2]"},
      {"unknown member",
       [](const JsonReader& r) { r.Member("arenas").Item(0).CheckMembers({"spawnpoints"}); }, "arenas[0]",
       "unknown member \"spawnPoints\""},
      {"failure of a labelled entry",
       [](const JsonReader& r) { r.Labelled("(id 3)").Fail("the id is used before"); }, "(id 3)",
       "the id is used before"},
  };
  for (const Refusal& refusal : refusals) {
    SCOPED_TRACE(refusal.label);
    try {
      refusal.read(Root());
      // Reached only when the read returns normally, so a refusal that stops throwing fails here
      // instead of passing unnoticed.
      ADD_FAILURE() << "read without an error";
    } catch (const AuthoringError& e) {
      EXPECT_EQ(e.File(), kFile);
      EXPECT_EQ(e.Entry(), refusal.entry);
      EXPECT_EQ(e.Problem(), refusal.problem);
      // The full message joins file, entry and problem with ": ". At the root the entry is left
      // out with its separator, giving "Arenas/pit.json: missing "depth"" with no empty part in
      // the middle.
      EXPECT_EQ(e.what(), std::string(kFile) + ": " + (refusal.entry.empty() ? "" : refusal.entry + ": ") +
                              refusal.problem);
    }
  }
}

TEST(JsonReaderTest, TextThatIsNotJsonIsAnAuthoringErrorOfTheFile) {
  const std::pair<const char*, const char*> texts[] = {
      {"{\"a\": [", "not valid JSON: parse error at line 1, column 8"},
      {"{\"a\": 1e999}", "not valid JSON: number overflow parsing '1e999'"},
  };
  for (const auto& [text, problem] : texts) {
    SCOPED_TRACE(text);
    try {
      engine::ParseAuthoredJson(text, kFile);
      ADD_FAILURE() << "parsed";
    } catch (const AuthoringError& e) {
      EXPECT_EQ(e.Entry(), "");
      EXPECT_THAT(e.what(), ::testing::StartsWith(std::string(kFile) + ": " + problem));
    }
  }
  EXPECT_EQ(engine::ParseAuthoredJson("{\"a\": 2}", kFile)["a"], 2);
  // A file that holds a secret: where and why, but nothing of what was read there.
  const std::pair<const char*, const char*> secrets[] = {
      {"{\"key\": \"s3cr3t-k3y\n\"}", "not valid JSON: parse error at line 2, column 0"},
      {"{\"key\": s3cr3t}", "not valid JSON: parse error at line 1, column 9"},
      {"{\"key\": 9e999}", "not valid JSON: number overflow parsing"},
  };
  for (const auto& [text, problem] : secrets) {
    SCOPED_TRACE(text);
    try {
      engine::ParseAuthoredJson(text, kFile, engine::QuotedText::kWithheld);
      ADD_FAILURE() << "parsed";
    } catch (const AuthoringError& e) {
      EXPECT_THAT(e.what(), ::testing::StartsWith(std::string(kFile) + ": " + problem));
      for (const char* part : {"s3cr", "9e99"}) EXPECT_THAT(e.what(), ::testing::Not(::testing::HasSubstr(part)));
    }
  }
  EXPECT_EQ(engine::QuoteJson(Json(std::string(50, 'x'))), "\"" + std::string(36, 'x') + "...");
}

}  // namespace
