#include "engine/core/log.h"

#include <algorithm>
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

// The bytes of the UTF-8 character that starts at `at`, or 0 where none does: a stray continuation
// byte, an overlong form, a surrogate, a code point past U+10FFFF, or a character cut short.
size_t CharacterLength(std::string_view text, size_t at) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) return 1;
  size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // what the second byte may be
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // below is overlong
    if (lead == 0xED) high = 0x9F;  // above are surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;   // below is overlong
    if (lead == 0xF4) high = 0x8F;  // above is past U+10FFFF
  } else {
    return 0;
  }
  if (at + length > text.size() || byte(at + 1) < low || byte(at + 1) > high) return 0;
  for (size_t i = 2; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
  }
  return length;
}

// The text as a line of the log: a message may quote a file's bytes, and a terminal or an editor
// shown the log should get valid UTF-8 on one line. Control characters and bytes that are not
// UTF-8 are written as \xNN; the line is cut at kMaxLineBytes, between whole characters.
std::string PrintableLine(std::string_view text, bool& cut) {
  std::string line;
  line.reserve(std::min(text.size(), kMaxLineBytes));
  cut = false;
  for (size_t at = 0; at < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[at]);
    const size_t length = c < 0x20 || c == 0x7F ? 0 : CharacterLength(text, at);
    if (line.size() + (length ? length : 4) > kMaxLineBytes) {
      cut = true;
      break;
    }
    if (length) {
      line.append(text, at, length);
      at += length;
    } else {
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\x%02X", c);
      line += escape;
      ++at;
    }
  }
  return line;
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
  if (level != LogLevel::kInfo) ++s.warnings;
  if (s.listener) s.listener(level, text, s.listenerUser);
  if (level < s.minimum) return;
  bool cut = false;
  const std::string line = PrintableLine(text, cut);
  const char* cutMark = cut ? " […]" : "";
  const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - s.start).count();
  // One fprintf per sink keeps a line whole even if another process shares the file.
  std::fprintf(stderr, "%9.3f %s %s%s\n", t, LevelName(level), line.c_str(), cutMark);
  if (!s.file) return;
  if (s.fileBytes >= s.fileLimit && !Rotate(s)) {
    NoteWriteFailure(s, "it cannot be opened again after moving it aside");
    return;
  }
  const int written = std::fprintf(s.file, "%9.3f %s %s%s\n", t, LevelName(level), line.c_str(), cutMark);
  if (written < 0 || std::fflush(s.file) != 0) {
    NoteWriteFailure(s, std::strerror(errno));
    std::clearerr(s.file);
    return;
  }
  s.fileBytes += static_cast<size_t>(written);
}

}  // namespace engine::log
