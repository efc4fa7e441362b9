#pragma once
// The log: plain lines to standard error and, once a file is opened, to that file too.
// Lines look like "12.345 warn  store: <message>" (seconds since start, level, text).

#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { kInfo, kWarn, kError };

namespace log {

// Appends every later line to `path` as well (created if missing). Returns false if it can't.
bool OpenFile(const std::string& path);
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
