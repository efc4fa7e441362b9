// The log file: it is moved aside when it grows past its limit, a long line is cut, a file that
// cannot be written is said once on standard error, and every line is printable UTF-8.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/log.h"
#include "tests/platform/temp_dir.h"

namespace {

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

size_t CountOf(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

}  // namespace

TEST(LogFile, KeepsTheLogAndTheOneBeforeWithinTheLimit) {
  test::TempDir dir;
  const std::string path = dir.File("emberwake.log");
  constexpr size_t kLimit = 2000;
  ASSERT_TRUE(engine::log::OpenFile(path, kLimit));
  testing::internal::CaptureStderr();
  for (int i = 0; i < 200; ++i) engine::log::Info("line " + std::to_string(i) + " of the rotation test");
  testing::internal::GetCapturedStderr();
  engine::log::CloseFile();

  const std::string current = FileText(path);
  const std::string previous = FileText(path + ".1");
  EXPECT_FALSE(std::filesystem::exists(path + ".2"));
  EXPECT_LE(previous.size(), kLimit + 200);
  EXPECT_LE(current.size(), kLimit + 200);
  EXPECT_NE(current.find("line 199 of"), std::string::npos);
  EXPECT_NE(previous.find(" of the rotation test"), std::string::npos);
  EXPECT_EQ(current.find("line 0 of"), std::string::npos);  // long gone

  // A log already past its limit when the game starts is moved aside first.
  std::ofstream(path, std::ios::app) << std::string(kLimit, 'x') << "\n";
  ASSERT_TRUE(engine::log::OpenFile(path, kLimit));
  testing::internal::CaptureStderr();
  engine::log::Info("after the restart");
  testing::internal::GetCapturedStderr();
  engine::log::CloseFile();
  EXPECT_EQ(CountOf(FileText(path), "\n"), 1u);
  EXPECT_NE(FileText(path + ".1").find(std::string(kLimit, 'x')), std::string::npos);
}

TEST(LogFile, AnUnwritableFileIsSaidOnceAndALongLineIsCut) {
  ASSERT_TRUE(engine::log::OpenFile("/dev/full"));
  testing::internal::CaptureStderr();
  engine::log::Warn("first");
  engine::log::Warn("second");
  engine::log::Warn(std::string(100000, 'z'));
  const std::string err = testing::internal::GetCapturedStderr();
  engine::log::CloseFile();
  EXPECT_EQ(CountOf(err, "log: cannot write /dev/full"), 1u) << err;
  EXPECT_NE(err.find("second"), std::string::npos);  // the lines still reach standard error
  EXPECT_LT(err.size(), engine::log::kMaxLineBytes + 1000);
  const auto zs = std::count(err.begin(), err.end(), 'z');
  EXPECT_GT(zs, static_cast<long>(engine::log::kMaxLineBytes) - 100);
  EXPECT_LE(zs, static_cast<long>(engine::log::kMaxLineBytes));
}

// A message may quote a file's bytes: the line written is valid UTF-8 on one line all the same,
// and characters that are UTF-8 stay as they are.
TEST(LogLine, BytesThatAreNotUtf8AndControlCharactersAreEscaped) {
  const struct {
    std::string text;
    std::string line;
  } cases[] = {
      {"last read: '\xff\xfe'", "last read: '\\xFF\\xFE'"},
      {"two\nlines\tand a bell\a", "two\\x0Alines\\x09and a bell\\x07"},
      {std::string("nul \0 inside", 12), "nul \\x00 inside"},
      {"Ελληνικά, 中文, 한국어, Türkçe", "Ελληνικά, 中文, 한국어, Türkçe"},
      {"cut short \xe4\xb8", "cut short \\xE4\\xB8"},  // a character missing its last byte
      {"overlong \xc0\xaf", "overlong \\xC0\\xAF"},    // "/" in two bytes
      {"surrogate \xed\xa0\x80", "surrogate \\xED\\xA0\\x80"},
      {"past the last code point \xf4\x90\x80\x80", "past the last code point \\xF4\\x90\\x80\\x80"},
      {"stray \x80 continuation", "stray \\x80 continuation"},
  };
  for (const auto& c : cases) {
    testing::internal::CaptureStderr();
    engine::log::Warn(c.text);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(" warn  " + c.line + "\n"), std::string::npos) << err;
    EXPECT_EQ(CountOf(err, "\n"), 1u) << err;
  }
}
