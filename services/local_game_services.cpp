#include "services/local_game_services.h"

#include <sqlite3.h>

#include <nlohmann/json.hpp>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/platform.h"
#include "engine/platform/preference_store.h"
#include "services/game_service_system.h"
#include "services/local_leaderboard_screen.h"

namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS local_leaderboard (leaderboard TEXT PRIMARY KEY NOT NULL, best INTEGER NOT "
    "NULL)";
constexpr const char* kDefaultProfileName = "You";
constexpr const char* kRivalNames = "BotNames/names4";

class Statement {
 public:
  Statement(sqlite3* db, const char* sql) {
    if (db) sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr);
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  bool Ready() const { return stmt_ != nullptr; }
  void Bind(int index, const std::string& text) {
    sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  }
  void Bind(int index, int64_t value) { sqlite3_bind_int64(stmt_, index, value); }
  int Step() { return sqlite3_step(stmt_); }
  int64_t ColumnInt(int index) { return sqlite3_column_int64(stmt_, index); }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

engine::PreferenceStore& Store(engine::World& world) { return world.System<engine::Platform>().Preferences(); }

// The stored player record, or null when there is none or it is not a JSON object.
nlohmann::json ReadRecord(engine::World& world) {
  const engine::StoreRead stored = world.System<engine::Platform>().Preferences().Read("playerData");
  if (!stored.Found()) return nlohmann::json();
  nlohmann::json record = nlohmann::json::parse(stored.value, nullptr, false);
  return record.is_object() ? record : nlohmann::json();
}

}  // namespace

void LocalGameServices::Activate() {
  if (active_) return;
  active_ = true;
  engine::log::Info("services: local game service set up (default configuration, debug log on)");
}

void LocalGameServices::Authenticate(SignInAnswer answer) {
  ++signInCount_;
  // Calling an empty std::function throws, so a missing answer becomes one that does nothing.
  if (!answer) answer = [](bool, const std::string&) {};
  if (!active_) {
    system_.Post([answer = std::move(answer)] { answer(false, "the game service is not set up"); });
    return;
  }
  if (signInPending_) {
    // One sign-in at a time; a second ask while the first is under way fails at once, as the
    // platform services do.
    system_.Post([answer = std::move(answer)] { answer(false, "a sign-in is already under way"); });
    return;
  }
  signInPending_ = true;
  // The posted callback captures this, so it tests the weak pointer before touching a member. If
  // the service is gone by then, the answer is dropped uncalled.
  std::weak_ptr<int> alive = alive_;
  system_.Post([this, alive, answer = std::move(answer)] {
    if (alive.expired()) return;
    // Cleared for both outcomes and before the answer runs, so an answer that calls Authenticate
    // again is not refused as already under way.
    signInPending_ = false;
    if (!signInSucceeds_) {
      engine::log::Info("services: local sign-in refused");
      answer(false, "the local profile could not be signed in");
      return;
    }
    signedIn_ = true;
    profileName_ = ReadProfileName();
    engine::log::Info("services: signed in as " + profileName_);
    answer(true, "");
  });
}

void LocalGameServices::ShowLeaderboardUI() {
  if (!signedIn_) {
    engine::log::Info("services: the leaderboard screen needs a signed-in user");
    return;
  }
  if (OpenScreen()) return;
  std::vector<std::string> names;
  if (auto text = world_.System<engine::Platform>().GetResources().LoadText(kRivalNames))
    names = RivalNames(*text);
  // Until a report has been confirmed the board holds nothing for the player, yet the menu already
  // shows a rating: the row shows the record's best, as it would be reported.
  std::optional<int64_t> best = BestScore(system_.Settings().leaderboardId);
  if (!best) best = RecordBestScore();
  screen_ = &LocalLeaderboardScreen::Open(world_, LocalBoard(names, profileName_, best));
}

LocalLeaderboardScreen* LocalGameServices::OpenScreen() const {
  LocalLeaderboardScreen* screen = screen_.Get();
  // A screen already marked for removal counts as closed, so a new one can be opened in the same
  // frame.
  return screen && !screen->IsRemoving() ? screen : nullptr;
}

void LocalGameServices::ReportScore(const std::string& leaderboardId, int64_t score, ScoreAnswer answer) {
  ++reportCount_;
  lastReportedScore_ = score;
  // StoreBest comes last so that the earlier tests can stop the write. A score below the stored
  // best is still accepted.
  const bool accepted =
      signedIn_ && reportsSucceed_ && !leaderboardId.empty() && StoreBest(leaderboardId, score);
  if (!accepted) engine::log::Info("services: score report to \"" + leaderboardId + "\" was not accepted");
  if (!answer) return;
  system_.Post([answer = std::move(answer), accepted] { answer(accepted); });
}

bool LocalGameServices::StoreBest(const std::string& leaderboardId, int64_t score) {
  // A file the records could not be read from is kept as it is: the report is refused, and so sent
  // again later, as the records' saves wait.
  engine::PreferenceStore& store = Store(world_);
  if (store.WritesHeld()) return false;
  sqlite3* db = store.Database();
  if (!db || sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK) return false;
  Statement s(db,
              "INSERT INTO local_leaderboard (leaderboard, best) VALUES (?1, ?2) "
              "ON CONFLICT(leaderboard) DO UPDATE SET best = max(best, excluded.best)");
  if (!s.Ready()) return false;
  s.Bind(1, leaderboardId);
  s.Bind(2, score);
  return s.Step() == SQLITE_DONE;
}

std::optional<int64_t> LocalGameServices::BestScore(const std::string& leaderboardId) const {
  // Only looks: a file without the table (no score kept yet) has no best.
  Statement s(Store(world_).Database(), "SELECT best FROM local_leaderboard WHERE leaderboard = ?1");
  if (!s.Ready()) return std::nullopt;
  s.Bind(1, leaderboardId);
  if (s.Step() != SQLITE_ROW) return std::nullopt;
  return s.ColumnInt(0);
}

std::string LocalGameServices::ReadProfileName() const {
  // The local profile carries the name the player gave the game, when the record has one.
  const engine::StoreRead stored = Store(world_).Read("playerData");
  if (!stored.Found()) return kDefaultProfileName;
  return ProfileNameFromRecord(stored.value);
}

std::string LocalGameServices::ProfileNameFromRecord(const std::string& storedRecord) {
  const nlohmann::json record = nlohmann::json::parse(storedRecord, nullptr, false);
  if (record.is_object()) {
    auto name = record.find("name");
    if (name != record.end() && name->is_string() && !name->get<std::string>().empty())
      return name->get<std::string>();
  }
  return kDefaultProfileName;
}

std::optional<int64_t> LocalGameServices::RecordBestScore() const {
  const nlohmann::json record = ReadRecord(world_);
  auto best = record.find("highestRating");
  if (best == record.end() || !best->is_number_integer()) return std::nullopt;
  return best->get<int64_t>() + kScoreOffset;
}
