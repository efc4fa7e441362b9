#pragma once
// How a fuzz target reports a broken promise of the reader it fuzzes: one line on standard error
// and an abort, which libFuzzer and the replay both count as a crash.

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace fuzz {

inline void Check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "fuzz: %s\n", what);
  std::abort();
}

// Every reader's error names the file (or origin) it was given first.
inline void CheckNamesFile(std::string_view message, std::string_view file) {
  Check(message.starts_with(file), "an error message does not start with the file name");
}

}  // namespace fuzz
