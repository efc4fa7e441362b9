// PNG files of the screen: a picture is only reported written when all of it reached the file.

#include "engine/render/screenshot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/log.h"
#include "tests/platform/temp_dir.h"

namespace {

const std::vector<uint8_t> kPixels(3 * 2 * 4, 200);

TEST(Screenshot, WritesAWholePng) {
  test::TempDir dir;
  const std::string path = dir.File("shot.png");
  ASSERT_TRUE(engine::WritePng(path, kPixels, 3, 2));
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes.substr(0, 8), "\x89PNG\r\n\x1a\n");
  EXPECT_NE(bytes.find("IEND"), std::string::npos);
}

TEST(Screenshot, FailedWritesAreReported) {
  test::TempDir dir;
  struct Case {
    std::string path;
    const char* why;
  };
  // /dev/full takes the open and fails the bytes: a full disk without privileges.
  const Case cases[] = {{"/dev/full", "full disk"},
                        {dir.File("no-such-folder/shot.png"), "missing folder"},
                        {dir.Path(), "a folder"}};
  for (const Case& c : cases) {
    const int errors = engine::log::WarningCount();
    EXPECT_FALSE(engine::WritePng(c.path, kPixels, 3, 2)) << c.why;
    EXPECT_EQ(engine::log::WarningCount(), errors + 1) << c.why;
  }
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
  EXPECT_FALSE(engine::WritePng(dir.File("empty.png"), {}, 3, 2));
  EXPECT_FALSE(std::filesystem::exists(dir.File("empty.png")));
}

}  // namespace
