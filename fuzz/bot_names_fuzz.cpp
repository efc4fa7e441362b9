// Fuzzes the two readers of the bot-name list (BotNames/names4): the match's, which gives the
// bots' names, and the local leaderboard's, which gives its rivals. Either reads any bytes: no
// name holds a line end, the names with their line ends give back the text, a bot's name keeps at
// most kMaxBotNameLength characters of its line, and the board holds at most kLocalRivals rivals
// and the player once, best first.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/ui/utf8.h"
#include "fuzz/fuzz_check.h"
#include "match/match_manager.h"
#include "services/local_leaderboard_screen.h"

using fuzz::Check;

namespace {

void CheckBotNames(const std::string& text) {
  const std::vector<std::string> lines = MatchManager::BotNameList(text);
  size_t at = 0;
  for (const std::string& line : lines) {
    Check(line.find_first_of("\r\n") == std::string::npos, "a bot name holding a line end");
    Check(text.compare(at, line.size(), line) == 0, "a bot name that is not the text's next line");
    at += line.size();
    if (at < text.size()) at += text.compare(at, 2, "\r\n") == 0 ? 2 : 1;
    const std::string name = MatchManager::BotNameFromLine(line);
    Check(line.starts_with(name) && engine::utf8::CountCodePoints(name) <= MatchManager::kMaxBotNameLength,
          "a bot name longer than allowed or not from its line");
    Check(
        name.size() == line.size() || engine::utf8::CountCodePoints(name) == MatchManager::kMaxBotNameLength,
        "a bot name cut short");
  }
  Check(at == text.size(), "the bot names do not cover the text");
}

void CheckRivals(const std::string& text) {
  const std::vector<std::string> names = RivalNames(text);
  for (const std::string& name : names)
    Check(name.find('\n') == std::string::npos, "a rival name holding a LF");
  const std::vector<LeaderboardEntry> board = LocalBoard(names, "You", 1500);
  Check(board.size() >= 1 && board.size() <= static_cast<size_t>(kLocalRivals) + 1,
        "a board of the wrong size");
  int players = 0;
  for (size_t i = 0; i < board.size(); ++i) {
    players += board[i].isPlayer ? 1 : 0;
    Check(board[i].isPlayer || !board[i].name.empty(), "a rival without a name");
    if (i > 0) Check(board[i - 1].score.value_or(-1) >= board[i].score.value_or(-1), "a board out of order");
  }
  Check(players == 1, "the player not once on the board");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  CheckBotNames(text);
  CheckRivals(text);
  return 0;
}
