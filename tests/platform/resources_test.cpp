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

TEST(Resources, ShippedAssetsFolderIsFound) {
  // An empty argument makes the function look for the folder itself, while a given path comes back
  // unchanged.
  const std::string dir = Resources::FindAssetsDir("");
  EXPECT_TRUE(std::filesystem::is_directory(dir)) << dir;
  EXPECT_EQ(Resources::FindAssetsDir("/given"), "/given");
}
