#include "engine/platform/preference_store.h"

#include <sqlite3.h>

#include <utility>

#include "engine/core/log.h"

namespace engine {

namespace {

// Prepared statement that finalises itself; keeps the result of preparing it.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) { prepareRc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  // SQLITE_OK when the statement is ready to run, else why it is not.
  int PrepareResult() const { return stmt_ ? SQLITE_OK : (prepareRc_ == SQLITE_OK ? SQLITE_ERROR : prepareRc_); }
  void Bind(int index, std::string_view text) {
    sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  }
  int Step() { return sqlite3_step(stmt_); }
  std::string ColumnText(int index) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, index));
    return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(stmt_, index))) : std::string();
  }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  int prepareRc_ = SQLITE_OK;
};

const char* kSchema = "CREATE TABLE IF NOT EXISTS preferences (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)";

sqlite3* OpenMemoryDb() {
  sqlite3* db = nullptr;
  sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr);
  return db;
}

bool IsBusy(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// The checks a file passes before the store uses it. Reading the schema is the first access to the
// file: a file that is not a database fails here, before anything has been written to it.
int CheckFile(sqlite3* db) {
  int rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) {
    // The table must have the shape we write; a foreign database is not ours to change.
    Statement probe(db, "SELECT key, value FROM preferences LIMIT 1");
    rc = probe.PrepareResult();
  }
  return rc;
}

void LogUnusable(const std::string& path, const std::string& problem) {
  log::Error("store: cannot use \"" + path + "\" (" + problem +
             "); the file is left as it is and settings and progress are kept in memory for this run");
}

// Runs one change inside the caller's transaction.
int RunChange(sqlite3* db, const StoreChange& change) {
  const char* sql = nullptr;
  switch (change.kind) {
    case StoreChange::Kind::kSet:
      sql = "INSERT INTO preferences (key, value) VALUES (?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value";
      break;
    case StoreChange::Kind::kDelete: sql = "DELETE FROM preferences WHERE key = ?1"; break;
    case StoreChange::Kind::kDeleteAll: sql = "DELETE FROM preferences"; break;
    case StoreChange::Kind::kDeleteAllExcept:
      // substr and length both count characters of the TEXT values, so any UTF-8 prefix compares right.
      sql = "DELETE FROM preferences WHERE substr(key, 1, length(?1)) <> ?1";
      break;
  }
  Statement s(db, sql);
  if (const int rc = s.PrepareResult(); rc != SQLITE_OK) return rc;
  if (change.kind != StoreChange::Kind::kDeleteAll) s.Bind(1, change.key);
  if (change.kind == StoreChange::Kind::kSet) s.Bind(2, change.value);
  const int rc = s.Step();
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

}  // namespace

const char* StoreStatusName(StoreStatus status) {
  switch (status) {
    case StoreStatus::kOk: return "ok";
    case StoreStatus::kAbsent: return "absent";
    case StoreStatus::kBusy: return "busy";
    case StoreStatus::kFailed: return "failed";
  }
  return "?";
}

PreferenceStore::PreferenceStore(sqlite3* db, std::string path, bool persistent, bool ready)
    : db_(db), path_(std::move(path)), persistent_(persistent), ready_(ready) {}

PreferenceStore::~PreferenceStore() { sqlite3_close(db_); }

std::unique_ptr<PreferenceStore> PreferenceStore::InMemory() {
  return std::unique_ptr<PreferenceStore>(new PreferenceStore(OpenMemoryDb(), ":memory:", false, true));
}

std::unique_ptr<PreferenceStore> PreferenceStore::Open(const std::string& path) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc == SQLITE_OK) {
    sqlite3_busy_timeout(db, kBusyWaitMs);
    rc = sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) rc = CheckFile(db);
  }
  if (IsBusy(rc)) {
    // Another program holds the file for now; it is ours all the same. The checks run again with
    // the first call that gets through.
    log::Warn("store: \"" + path + "\" is locked by another program; reads and saves wait for it");
    return std::unique_ptr<PreferenceStore>(new PreferenceStore(db, path, true, false));
  }
  if (rc != SQLITE_OK) {
    LogUnusable(path, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    sqlite3_close(db);
    return std::unique_ptr<PreferenceStore>(new PreferenceStore(OpenMemoryDb(), path, false, true));
  }
  return std::unique_ptr<PreferenceStore>(new PreferenceStore(db, path, true, true));
}

StoreStatus PreferenceStore::Fail(int rc) const {
  lastProblem_ = sqlite3_errmsg(db_);
  if (lastProblem_.empty() || lastProblem_ == "not an error") lastProblem_ = sqlite3_errstr(rc);
  return IsBusy(rc) ? StoreStatus::kBusy : StoreStatus::kFailed;
}

StoreStatus PreferenceStore::EnsureReady() const {
  if (ready_) return StoreStatus::kOk;
  const int rc = CheckFile(db_);
  if (rc == SQLITE_OK) {
    ready_ = true;
    log::Info("store: \"" + path_ + "\" is free again and in use");
    return StoreStatus::kOk;
  }
  if (IsBusy(rc)) return Fail(rc);
  // Once it could be looked at, the file turned out not to be ours: the same as at opening.
  LogUnusable(path_, sqlite3_errmsg(db_));
  sqlite3_close(db_);
  db_ = OpenMemoryDb();
  persistent_ = false;
  ready_ = true;
  return StoreStatus::kOk;
}

sqlite3* PreferenceStore::Database() { return EnsureReady() == StoreStatus::kOk ? db_ : nullptr; }

StoreRead PreferenceStore::Read(std::string_view key) const {
  StoreRead result;
  if (const StoreStatus ready = EnsureReady(); ready != StoreStatus::kOk) {
    result.status = ready;
    return result;
  }
  Statement s(db_, "SELECT value FROM preferences WHERE key = ?1");
  if (const int rc = s.PrepareResult(); rc != SQLITE_OK) {
    result.status = Fail(rc);
    return result;
  }
  s.Bind(1, key);
  const int rc = s.Step();
  if (rc == SQLITE_ROW) {
    result.status = StoreStatus::kOk;
    result.value = s.ColumnText(0);
  } else if (rc == SQLITE_DONE) {
    result.status = StoreStatus::kAbsent;
  } else {
    result.status = Fail(rc);
  }
  return result;
}

StoreStatus PreferenceStore::SetString(std::string_view key, std::string_view value) {
  const StoreChange change = StoreChange::Set(key, value);
  return Apply({&change, 1});
}

StoreStatus PreferenceStore::DeleteKey(std::string_view key) {
  const StoreChange change = StoreChange::Delete(key);
  return Apply({&change, 1});
}

StoreStatus PreferenceStore::DeleteAll() {
  const StoreChange change = StoreChange::DeleteAll();
  return Apply({&change, 1});
}

StoreStatus PreferenceStore::DeleteAllExcept(std::string_view keepPrefix) {
  const StoreChange change = StoreChange::DeleteAllExcept(keepPrefix);
  return Apply({&change, 1});
}

void PreferenceStore::HoldWrites(std::string why) { writesHeld_ = std::move(why); }

StoreStatus PreferenceStore::Apply(std::span<const StoreChange> changes) {
  if (writesHeld_) {
    lastProblem_ = *writesHeld_;
    return StoreStatus::kFailed;
  }
  if (const StoreStatus ready = EnsureReady(); ready != StoreStatus::kOk) return ready;
  // IMMEDIATE takes the write lock up front, so a busy file is met before anything has changed.
  int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return Fail(rc);
  for (const StoreChange& change : changes) {
    rc = RunChange(db_, change);
    if (rc != SQLITE_OK) break;
  }
  if (rc == SQLITE_OK) rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) return StoreStatus::kOk;
  const StoreStatus status = Fail(rc);
  // A failed step or commit can leave the transaction open; nothing of it may stay.
  if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  return status;
}

}  // namespace engine
