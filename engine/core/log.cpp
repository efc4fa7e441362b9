/*
 * Sends log lines to standard error and, while a file is open, to that file. The open file, its
 * counted size, the minimum level and the listener sit in one LogState behind State(), which the
 * public calls share. Write takes a line through the warning count and the listener, then the
 * level check, the length cut and the two outputs; a file at its limit goes through Rotate before
 * the line is written.
 */
#include "engine/core/log.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace engine::log {

namespace {

struct LogState {
  std::FILE* file = nullptr;
  std::string path;
  size_t fileLimit = kDefaultFileLimit;
  size_t fileBytes = 0;     // size of the open file, as far as our writes go
  bool writeFailed = false;  // said once on standard error; cleared when a new file is opened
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

// Moves the file aside as "<path>.1" (the older one goes) and opens a new one.
bool Rotate(LogState& s) {
  if (s.file) std::fclose(s.file);
  s.file = nullptr;
  std::error_code ec;
  std::filesystem::rename(s.path, s.path + ".1", ec);
  s.file = std::fopen(s.path.c_str(), "a");
  s.fileBytes = 0;
  return s.file != nullptr;
}

void NoteWriteFailure(LogState& s, const char* why) {
  if (s.writeFailed) return;
  s.writeFailed = true;
  std::fprintf(stderr, "log: cannot write %s (%s); the log goes on here only\n", s.path.c_str(), why);
}

}  // namespace

bool OpenFile(const std::string& path, size_t fileLimit) {
  CloseFile();
  LogState& s = State();
  s.path = path;
  s.fileLimit = fileLimit;
  s.writeFailed = false;
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  if (!ec && size >= fileLimit && std::filesystem::is_regular_file(path, ec)) return Rotate(s);
  s.file = std::fopen(path.c_str(), "a");
  // Bytes already in the file count toward the limit: appending to one of 1000 bytes starts the
  // count at 1000. A missing file makes file_size fail, and the count starts at 0.
  s.fileBytes = ec ? 0 : static_cast<size_t>(size);
  return s.file != nullptr;
}

void CloseFile() {
  LogState& s = State();
  if (s.file) std::fclose(s.file);
  s.file = nullptr;
}

void SetMinimumLevel(LogLevel level) { State().minimum = level; }

void SetListener(Listener listener, void* user) {
  State().listener = listener;
  State().listenerUser = user;
}

int WarningCount() { return State().warnings; }

void Write(LogLevel level, std::string_view text) {
  LogState& s = State();
  // Counting and the listener come before the level check, so a warning hidden by the minimum
  // level is still counted and still heard, at its full length.
  if (level != LogLevel::kInfo) ++s.warnings;
  if (s.listener) s.listener(level, text, s.listenerUser);
  if (level < s.minimum) return;
  const char* cutMark = "";
  if (text.size() > kMaxLineBytes) {
    // Steps back over UTF-8 continuation bytes so that no character is split: if a three-byte one
    // starts at 4095, end goes from 4096 to 4095 and the whole character is dropped.
    size_t end = kMaxLineBytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    text = text.substr(0, end);
    cutMark = " […]";
  }
  const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - s.start).count();
  // One fprintf per sink keeps a line whole even if another process shares the file.
  std::fprintf(stderr, "%9.3f %s %.*s%s\n", t, LevelName(level), static_cast<int>(text.size()), text.data(),
               cutMark);
  if (!s.file) return;
  if (s.fileBytes >= s.fileLimit && !Rotate(s)) {
    NoteWriteFailure(s, "it cannot be opened again after moving it aside");
    return;
  }
  const int written = std::fprintf(s.file, "%9.3f %s %.*s%s\n", t, LevelName(level), static_cast<int>(text.size()),
                                   text.data(), cutMark);
  // Flushing each line brings out a full disk here rather than at some later write. The file stays
  // open, so the next line tries again.
  if (written < 0 || std::fflush(s.file) != 0) {
    NoteWriteFailure(s, std::strerror(errno));
    std::clearerr(s.file);
    return;
  }
  s.fileBytes += static_cast<size_t>(written);
}

}  // namespace engine::log
