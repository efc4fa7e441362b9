#include "match/match_event_log.h"

#include <cerrno>
#include <cstring>

#include "engine/core/log.h"
#include "engine/core/number_text.h"
#include "match/character_manager.h"

namespace {
constexpr double kFlushInterval = 1.0;  // real seconds
}

std::unique_ptr<MatchEventLog> MatchEventLog::Open(engine::World& world, const std::string& path, std::string& error) {
  std::FILE* file = std::fopen(path.c_str(), "w");
  if (!file) {
    error = "cannot write " + path + " (" + std::strerror(errno) + ")";
    return nullptr;
  }
  return std::unique_ptr<MatchEventLog>(new MatchEventLog(world, file, path));
}

MatchEventLog::MatchEventLog(engine::World& world, std::FILE* file, std::string path)
    : WorldSystem(world), file_(file), path_(std::move(path)) {}

MatchEventLog::~MatchEventLog() {
  Flush();
  if (file_ && std::fclose(file_) != 0 && ok_) {
    ok_ = false;
    engine::log::Error("events: cannot finish " + path_ + " (" + std::strerror(errno) + ")");
  }
}

// Widening 0.1f directly would print 0.10000000149011612; going through the text "0.1" gives the
// double that prints as 0.1. Text that does not parse falls back to the plain widening.
MatchEventLog::Fields MatchEventLog::Number(float value) {
  // The shortest text that reads back to the float, read as the double JSON writes.
  return engine::ParseDouble(engine::FloatToShortestText(value)).value_or(static_cast<double>(value));
}

int32_t MatchEventLog::IdOf(CharacterManager& character) {
  // 0 means not numbered yet. The number is kept on the character, so later events reuse it.
  if (character.eventId == 0) character.eventId = nextId_++;
  return character.eventId;
}

MatchEventLog::Fields MatchEventLog::IdOrNull(CharacterManager* character) {
  return character ? Fields(IdOf(*character)) : Fields(nullptr);
}

void MatchEventLog::Record(std::string_view type, const Fields& fields) {
  Fields line = Fields::object();
  line["t"] = Number(world_.GetClock().FrameNow());
  line["type"] = type;
  for (const auto& [key, value] : fields.items()) line[key] = value;
  pending_ += line.dump();
  pending_ += '\n';
}

bool MatchEventLog::Flush() {
  if (!file_ || pending_.empty()) return ok_;
  const size_t written = std::fwrite(pending_.data(), 1, pending_.size(), file_);
  const bool good = written == pending_.size() && std::fflush(file_) == 0;
  // Cleared after a failed write too: those lines are not retried, and the buffer cannot grow
  // without end.
  pending_.clear();
  if (!good && ok_) engine::log::Error("events: cannot write " + path_ + " (" + std::strerror(errno) + ")");
  ok_ = ok_ && good;
  return ok_;
}

void MatchEventLog::OnEndFrame() {
  const double now = world_.GetClock().RealTime();
  if (now - lastFlush_ < kFlushInterval) return;
  lastFlush_ = now;
  Flush();
}
