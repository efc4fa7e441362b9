// Fuzzes the language file reader. Every pair read has a key without a comma or line break and a
// value without a line break; a clean read written back as lines reads to the same table; a read
// that stops names its line, and every line above it gave exactly one pair.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "front_end/records/language_file.h"

namespace {

void Check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "language fuzz: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  LanguageTable table;
  LanguageFileError error;
  const bool clean = ReadLanguageTable(text, "Languages/fuzz", table, error);
  for (const auto& [key, value] : table) {
    Check(key.find_first_of(",\r\n") == std::string::npos, "a key holds a comma or a line break");
    Check(value.find_first_of("\r\n") == std::string::npos, "a value holds a line break");
  }
  if (!clean) {
    Check(error.line >= 1, "an error without a line");
    Check(table.size() == static_cast<size_t>(error.line - 1),
          "lines above the error did not each give a pair");
    Check(error.message.find("Languages/fuzz, line " + std::to_string(error.line)) != std::string::npos,
          "the message does not name the file and line");
    return 0;
  }
  std::string written;
  for (const auto& [key, value] : table) written += key + "," + value + "\r\n";
  LanguageTable again;
  Check(ReadLanguageTable(written, "Languages/fuzz", again, error), "a written table did not read");
  Check(again == table, "a written table read back different");
  return 0;
}
