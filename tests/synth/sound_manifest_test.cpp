// The sound list: the shipped one agrees with the synthesiser, and a broken one is refused with a
// message naming the file and the entry, both by the loader and by the build tool.

#include "tools/synth/sound_manifest.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>

#include "tests/platform/temp_dir.h"

namespace {

using synth::ParseSoundManifest;

// Exercises the sound list in three stages, each with its own kind of failure. Parsing looks at
// the list alone: JSON shape, names, files, kinds and volumes. CheckAgainstRecipes then takes a
// parsed list and compares its names and kinds with what the synthesiser makes. The last test runs
// the build tool as a separate process and judges it by exit status, printed text and the files it
// leaves behind. Failures come back through an error string, so the tests match on parts of the
// message rather than on codes.
TEST(SoundManifest, ShippedListNamesEverySoundOnceWithItsKind) {
  std::string error;
  const std::optional<synth::SoundManifest> manifest =
      synth::LoadSoundManifest(EMBERWAKE_SOUND_MANIFEST, &error);
  ASSERT_TRUE(manifest) << error;
  EXPECT_TRUE(synth::CheckAgainstRecipes(*manifest, "sounds.json", &error)) << error;
  // The sounds the game's parts ask for.
  for (const char* name : {"fireballCast", "fireballImpact", "gotHit", "burnLoop", "levelUp", "death",
                           "powerupPick", "buttonClick", "buySuccess", "buyFail", "rewardedBonus",
                           "accountLevelUp", "menuMusic", "matchMusic"}) {
    EXPECT_NE(manifest->Find(name), nullptr) << name;
  }
  EXPECT_EQ(manifest->Find("burnLoop")->kind, synth::SoundKind::kLoop);
  EXPECT_EQ(manifest->Find("menuMusic")->kind, synth::SoundKind::kMusic);
  EXPECT_EQ(manifest->Find("buttonClick")->file, "Sounds/button_click.wav");
}

// One row of the table below: the label shown when the row fails, the JSON handed to the parser,
// and the message fragment to look for.
struct BadList {
  const char* what;
  const char* text;
  const char* expected;  // the message must contain this
};

TEST(SoundManifest, BrokenListsAreRefusedNamingTheEntry) {
  // Each row breaks a single rule and keeps the rest valid, so no other complaint can come first.
  // Entries count from 0, and a clash is blamed on the later one: two entries named "a" give entry
  // 1. A volume of the wrong type is reported under the path .volume, one out of range under the
  // entry itself.
  const BadList cases[] = {
      {"not JSON", "{\"sounds\": [", "list.json: not valid JSON"},
      {"no array", "{\"sound\": []}", "list.json: missing \"sounds\""},
      {"empty", "{\"sounds\": []}", "list.json: the \"sounds\" array is empty"},
      {"not an object", "{\"sounds\": [3]}", "list.json: entry 0: expected an object, not 3"},
      {"bad name", R"({"sounds": [{"name": "Fire ball", "file": "Sounds/a.wav", "kind": "effect"}]})",
       "list.json: entry 0 (\"Fire ball\"): \"name\" must be"},
      {"duplicate name",
       R"({"sounds": [{"name": "a", "file": "Sounds/a.wav", "kind": "effect"},
                      {"name": "a", "file": "Sounds/b.wav", "kind": "effect"}]})",
       "list.json: entry 1 (\"a\"): duplicate name"},
      {"shared file",
       R"({"sounds": [{"name": "a", "file": "Sounds/a.wav", "kind": "effect"},
                      {"name": "b", "file": "Sounds/a.wav", "kind": "effect"}]})",
       "entry 1 (\"b\"): file \"Sounds/a.wav\" is already used"},
      {"file outside", R"({"sounds": [{"name": "a", "file": "../a.wav", "kind": "effect"}]})",
       "entry 0 (\"a\"): \"file\" must look like"},
      {"not a wav", R"({"sounds": [{"name": "a", "file": "Sounds/a.ogg", "kind": "effect"}]})",
       "\"file\" must look like"},
      {"missing file", R"({"sounds": [{"name": "a", "kind": "effect"}]})",
       "entry 0 (\"a\"): missing \"file\""},
      {"bad kind", R"({"sounds": [{"name": "a", "file": "Sounds/a.wav", "kind": "jingle"}]})",
       "entry 0 (\"a\"): \"kind\" must be"},
      {"volume zero", R"({"sounds": [{"name": "a", "file": "Sounds/a.wav", "kind": "effect", "volume": 0}]})",
       "entry 0 (\"a\"): \"volume\" must lie in (0, 1]"},
      {"volume text",
       R"({"sounds": [{"name": "a", "file": "Sounds/a.wav", "kind": "effect", "volume": "loud"}]})",
       "entry 0 (\"a\").volume: expected a number, not \"loud\""},
  };
  for (const BadList& c : cases) {
    // Declared inside the loop so that a message left by one row cannot satisfy the next.
    std::string error;
    EXPECT_FALSE(ParseSoundManifest(c.text, "list.json", &error)) << c.what;
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.what << ": " << error;
  }
}

TEST(SoundManifest, ListAndRecipesMustAgree) {
  std::string error;
  // Parsing accepts "kazoo", since it knows nothing of recipes. The list also leaves out most
  // sounds, yet the unknown name must be what gets reported.
  const std::optional<synth::SoundManifest> unknown = ParseSoundManifest(
      R"({"sounds": [{"name": "fireballCast", "file": "Sounds/a.wav", "kind": "effect"},
                     {"name": "kazoo", "file": "Sounds/b.wav", "kind": "effect"}]})",
      "list.json", &error);
  ASSERT_TRUE(unknown) << error;
  EXPECT_FALSE(synth::CheckAgainstRecipes(*unknown, "list.json", &error));
  EXPECT_NE(error.find("entry 1 (\"kazoo\"): no sound of that name"), std::string::npos) << error;

  const std::optional<synth::SoundManifest> wrongKind = ParseSoundManifest(
      R"({"sounds": [{"name": "burnLoop", "file": "Sounds/a.wav", "kind": "effect"}]})", "list.json", &error);
  ASSERT_TRUE(wrongKind) << error;
  EXPECT_FALSE(synth::CheckAgainstRecipes(*wrongKind, "list.json", &error));
  EXPECT_NE(error.find("entry 0 (\"burnLoop\"): kind \"effect\" but the sound is a loop"), std::string::npos)
      << error;

  // The same single entry with its kind put right, so what remains wrong is the other direction:
  // recipes that have no entry.
  const std::optional<synth::SoundManifest> partial = ParseSoundManifest(
      R"({"sounds": [{"name": "burnLoop", "file": "Sounds/a.wav", "kind": "loop"}]})", "list.json", &error);
  ASSERT_TRUE(partial) << error;
  EXPECT_FALSE(synth::CheckAgainstRecipes(*partial, "list.json", &error));
  EXPECT_NE(error.find("is made but not listed"), std::string::npos) << error;
}

// Runs the build tool; returns its exit status and what it printed.
int RunTool(const std::string& arguments, std::string* output) {
  // The shell splits the arguments, so callers pass them ready for it; only the tool's path is
  // quoted here. Stderr is merged in because popen captures stdout alone.
  const std::string command = "'" + std::string(EMBERWAKE_SYNTH_TOOL) + "' " + arguments + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return -1;
  // A line longer than 255 characters arrives in several pieces, which the appending joins again.
  // Earlier contents of output are kept, so callers clear it between runs.
  char chunk[256];
  while (fgets(chunk, sizeof(chunk), pipe) != nullptr) *output += chunk;
  // Waits for the tool to end, after its output has been read to the end.
  const int status = pclose(pipe);
  // pclose gives a wait status, not an exit code. A tool killed by a signal yields -1, which no
  // normal exit can produce.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(SynthTool, FailsTheBuildOnABrokenListAndWritesOnlyWhatIsAsked) {
  test::TempDir dir;
  const std::string list = dir.File("sounds.json");
  // The temporary stream closes at the end of this statement, so the list is on disk before the
  // tool opens it.
  std::ofstream(list) << R"({"sounds": [{"name": "gotHit", "file": "Sounds/got_hit.wav", "kind": "music"}]})";
  std::string output;
  // Status 1 means the list or the requested name was refused; 2, at the end, means the command
  // line itself was incomplete.
  EXPECT_EQ(RunTool("--manifest " + list + " --out " + dir.Path(), &output), 1);
  EXPECT_NE(output.find(list + ": entry 0 (\"gotHit\"): kind \"music\""), std::string::npos) << output;

  output.clear();
  EXPECT_EQ(RunTool("--manifest " + std::string(EMBERWAKE_SOUND_MANIFEST) + " --out " + dir.Path() +
                        " --only buttonClick",
                    &output),
            0)
      << output;
  EXPECT_TRUE(std::filesystem::is_regular_file(dir.File("Sounds/button_click.wav")));
  // Covers both runs: the refused list wrote nothing, and --only kept the second run to one sound.
  EXPECT_FALSE(std::filesystem::exists(dir.File("Sounds/got_hit.wav")));
  EXPECT_FALSE(std::filesystem::exists(dir.File("Sounds/button_click.wav.partial")));

  output.clear();
  EXPECT_EQ(
      RunTool("--manifest " + std::string(EMBERWAKE_SOUND_MANIFEST) + " --out " + dir.Path() + " --only nope",
              &output),
      1);
  EXPECT_NE(output.find("no entry named \"nope\""), std::string::npos) << output;
  output.clear();
  EXPECT_EQ(RunTool("--manifest", &output), 2);
}

}  // namespace
