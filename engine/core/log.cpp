#include "engine/core/log.h"

#include <chrono>
#include <cstdio>

namespace engine::log {

namespace {

struct LogState {
  std::FILE* file = nullptr;
  LogLevel minimum = LogLevel::kInfo;
  int warnings = 0;
  Listener listener = nullptr;
  void* listenerUser = nullptr;
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};

LogState& State() {
  static LogState state;
  return state;
}

const char* LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::kInfo: return "info ";
    case LogLevel::kWarn: return "warn ";
    case LogLevel::kError: return "error";
  }
  return "?";
}

}  // namespace

bool OpenFile(const std::string& path) {
  CloseFile();
  State().file = std::fopen(path.c_str(), "a");
  return State().file != nullptr;
}

void CloseFile() {
  if (State().file) std::fclose(State().file);
  State().file = nullptr;
}

void SetMinimumLevel(LogLevel level) { State().minimum = level; }

void SetListener(Listener listener, void* user) {
  State().listener = listener;
  State().listenerUser = user;
}

int WarningCount() { return State().warnings; }

void Write(LogLevel level, std::string_view text) {
  LogState& s = State();
  if (level != LogLevel::kInfo) ++s.warnings;
  if (s.listener) s.listener(level, text, s.listenerUser);
  if (level < s.minimum) return;
  const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - s.start).count();
  // One fprintf per sink keeps a line whole even if another process shares the file.
  std::fprintf(stderr, "%9.3f %s %.*s\n", t, LevelName(level), static_cast<int>(text.size()), text.data());
  if (s.file) {
    std::fprintf(s.file, "%9.3f %s %.*s\n", t, LevelName(level), static_cast<int>(text.size()), text.data());
    std::fflush(s.file);
  }
}

}  // namespace engine::log
