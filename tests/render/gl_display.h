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
#include <string_view>

namespace test {

// True where the run was set up with a display.
inline bool DisplayExpected() {
  const char* expected = std::getenv("EMBERWAKE_DISPLAY_EXPECTED");
  return expected && std::string_view(expected) == "1";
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
