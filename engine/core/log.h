#pragma once
// The log: plain lines to standard error and, once a file is opened, to that file too.
// Lines look like "12.345 warn  store: <message>" (seconds since start, level, text).
//
// The file is kept small: when it passes its size limit (kDefaultFileLimit) it is renamed to
// "<path>.1" (replacing the one before) and a new file is begun, so the log and the one before it
// are all that is kept. A file that cannot be written (a full disk) is said once on standard error;
// the lines go on to standard error. A line longer than kMaxLineBytes is cut, with a mark.
//
// Every line written is valid UTF-8 without control characters: a byte that is neither (a message
// quoting a file of random bytes, a newline in a driver's message) is written as "\xNN".

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { kInfo, kWarn, kError };

namespace log {

constexpr size_t kDefaultFileLimit = size_t{4} << 20;
constexpr size_t kMaxLineBytes = 4096;

// Appends every later line to `path` as well (created if missing). Returns false if it can't.
// An existing file past `fileLimit` bytes is moved aside first.
bool OpenFile(const std::string& path, size_t fileLimit = kDefaultFileLimit);
void CloseFile();
// Lines below this level go nowhere (tests keep their output short with kWarn).
void SetMinimumLevel(LogLevel level);
void Write(LogLevel level, std::string_view text);
// Number of lines written at warn or error level since start; handy for tests.
int WarningCount();

inline void Info(std::string_view text) { Write(LogLevel::kInfo, text); }
inline void Warn(std::string_view text) { Write(LogLevel::kWarn, text); }
inline void Error(std::string_view text) { Write(LogLevel::kError, text); }

// Test hook: every line written is also passed here while set.
using Listener = void (*)(LogLevel, std::string_view, void* user);
void SetListener(Listener listener, void* user);

}  // namespace log
}  // namespace engine
