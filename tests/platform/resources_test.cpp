// Packaged text resources: mapping of resource paths to files, and paths that may not leave assets.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/platform/resources.h"
#include "tests/platform/temp_dir.h"

using engine::Resources;

// LoadText takes a path without its extension and adds ".txt"; a missing file gives a result that
// tests false, distinct from empty text.
TEST(Resources, ResourcePathMapsToTextFileAndMissingReadsAsNone) {
  test::TempDir dir;
  std::filesystem::create_directories(dir.File("assets/Languages"));
  std::ofstream(dir.File("assets/Languages/english.txt"), std::ios::binary) << "PLAY,Play\r\n";
  std::ofstream(dir.File("assets/Languages/ chinese.txt"), std::ios::binary) << "PLAY,开始";
  // This file sits beside the assets folder, so "../secret" and "Languages/../../secret" both lead
  // to a file that exists. Their refusal below therefore comes from the path check, not from a
  // missing file.
  std::ofstream(dir.File("secret.txt")) << "outside";
  Resources res(dir.File("assets"));

  EXPECT_EQ(res.LoadText("Languages/english"), "PLAY,Play\r\n");  // bytes as they are
  EXPECT_EQ(res.LoadText("Languages/ chinese"), "PLAY,开始");      // the leading blank is part of the name
  EXPECT_FALSE(res.LoadText("Languages/klingon"));
  for (const char* bad : {"../secret", "Languages/../../secret", "/etc/passwd", "..", "Languages\\..\\x", ""}) {
    EXPECT_FALSE(res.LoadText(bad)) << bad;
  }
}

// click.wav is in both folders and the assets copy wins; music.wav is only in the fallback, so it
// is found there. Unlike LoadText, FilePath is given the extension.
TEST(Resources, FallbackFolderIsSearchedAfterTheAssetsFolder) {
  test::TempDir dir;
  std::filesystem::create_directories(dir.File("assets/Sounds"));
  std::filesystem::create_directories(dir.File("generated/Sounds"));
  std::ofstream(dir.File("assets/Sounds/click.wav")) << "authored";
  std::ofstream(dir.File("generated/Sounds/click.wav")) << "generated";
  std::ofstream(dir.File("generated/Sounds/music.wav")) << "generated music";
  Resources res(dir.File("assets"));
  res.AddFallbackDir(dir.File("generated"));
  EXPECT_EQ(res.FilePath("Sounds/click.wav"), dir.File("assets/Sounds/click.wav"));
  EXPECT_EQ(res.FilePath("Sounds/music.wav"), dir.File("generated/Sounds/music.wav"));
  EXPECT_FALSE(res.FilePath("Sounds/../../etc/passwd"));
}

// The places a program looks for its assets, in order: a build tree's program finds "assets"
// beside it (a test one folder down finds it one up), an installed one the data folder under its
// prefix; --assets and then $EMBERWAKE_ASSETS go before either.
TEST(Resources, AssetsFolderIsLookedForInOrder) {
  test::TempDir dir;
  for (const char* folder : {"build/assets", "build/tests", "usr/games", "usr/share/games/emberwake",
                             "both/games/assets", "both/share/games/emberwake"}) {
    std::filesystem::create_directories(dir.File(folder));
  }
  const struct {
    const char* explicitDir;
    const char* environmentDir;
    const char* executable;
    std::string expected;
  } cases[] = {
      {"", "", "build/emberwake", dir.File("build/assets")},
      {"", "", "build/tests/platform_tests", dir.File("build/assets")},
      {"", "", "usr/games/emberwake", dir.File("usr/share/games/emberwake")},
      {"", "", "both/games/emberwake", dir.File("both/games/assets")},
      {"", "/env", "usr/games/emberwake", "/env"},
      {"/given", "/env", "usr/games/emberwake", "/given"},
      {"/given", "", "build/emberwake", "/given"},
  };
  for (const auto& c : cases) {
    const std::string found = Resources::FindAssetsDirFor(c.explicitDir, c.environmentDir, dir.File(c.executable));
    EXPECT_EQ(found, c.expected) << c.executable << " --assets '" << c.explicitDir << "', environment '" << c.environmentDir << "'";
  }
  // No folder beside the program: never one of the places looked at, whatever the last resort is.
  std::filesystem::create_directories(dir.File("empty/games"));
  const std::string fallback = Resources::FindAssetsDirFor("", "", dir.File("empty/games/emberwake"));
  EXPECT_EQ(fallback.rfind(dir.Path(), 0), std::string::npos) << fallback;
}

TEST(Resources, ShippedAssetsFolderIsFound) {
  // An empty argument makes the function look for the folder itself, while a given path comes back
  // unchanged.
  const std::string dir = Resources::FindAssetsDir("");
  EXPECT_TRUE(std::filesystem::is_directory(dir)) << dir;
  EXPECT_EQ(Resources::FindAssetsDir("/given"), "/given");
}
