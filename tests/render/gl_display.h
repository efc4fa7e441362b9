#pragma once
// What a GL suite does when its window does not open. CTest runs the GL suites under xvfb-run and
// tells them so with EMBERWAKE_DISPLAY_EXPECTED=1 (emberwake_gl_test in tests/CMakeLists.txt): a
// window that does not open there is a fault, and the test fails. Run where no display was set up
// (by hand, or by CTest on a machine without xvfb-run), the test is skipped.
//
//   window = engine::Window::Create(world, options);
//   EMBERWAKE_REQUIRE_DISPLAY(window, "the window");

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/number_text.h"

namespace test {

// True where the run was set up with a display.
inline bool DisplayExpected() {
  const char* expected = std::getenv("EMBERWAKE_DISPLAY_EXPECTED");
  return expected && std::string_view(expected) == "1";
}

// The window size a run asks for in EMBERWAKE_WINDOW ("1280x720"); `width` and `height` keep
// what they hold when it is unset. False for a text that is not WIDTHxHEIGHT.
inline bool WindowSizeFromEnvironment(int& width, int& height) {
  const char* size = std::getenv("EMBERWAKE_WINDOW");
  if (!size) return true;
  const std::string text = size;
  const size_t x = text.find('x');
  if (x == std::string::npos) return false;
  const auto w = engine::ParseInt(text.substr(0, x));
  const auto h = engine::ParseInt(text.substr(x + 1));
  if (!w || !h) return false;
  width = static_cast<int>(*w);
  height = static_cast<int>(*h);
  return true;
}

}  // namespace test

// In SetUp or a test body: unless `opened` holds, fails the test where a display was set up and
// skips it elsewhere, naming `what` (anything that streams) as what did not open.
#define EMBERWAKE_REQUIRE_DISPLAY(opened, what)                                                     \
  do {                                                                                              \
    if (!(opened)) {                                                                                \
      if (::test::DisplayExpected()) GTEST_FAIL() << what << " did not open on this run's display"; \
      GTEST_SKIP() << what << " did not open, and this run has no display";                         \
    }                                                                                               \
  } while (false)
