#include "engine/platform/preference_store.h"

#include <sqlite3.h>

#include "engine/core/log.h"

namespace engine {

namespace {

// Prepared statement that finalises itself.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  bool Ok() const { return stmt_ != nullptr; }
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
};

const char* kSchema = "CREATE TABLE IF NOT EXISTS preferences (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)";

sqlite3* OpenMemoryDb() {
  sqlite3* db = nullptr;
  sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr);
  return db;
}

}  // namespace

PreferenceStore::PreferenceStore(sqlite3* db, std::string path, bool persistent)
    : db_(db), path_(std::move(path)), persistent_(persistent) {}

PreferenceStore::~PreferenceStore() { sqlite3_close(db_); }

std::unique_ptr<PreferenceStore> PreferenceStore::InMemory() {
  return std::unique_ptr<PreferenceStore>(new PreferenceStore(OpenMemoryDb(), ":memory:", false));
}

std::unique_ptr<PreferenceStore> PreferenceStore::Open(const std::string& path) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  std::string problem;
  if (rc == SQLITE_OK) {
    sqlite3_busy_timeout(db, 2000);
    // Reading the schema is the first access to the file: a file that is not a database fails here,
    // before anything has been written to it.
    rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
      // The table must have the shape we write; a foreign database is not ours to change.
      Statement probe(db, "SELECT key, value FROM preferences LIMIT 1");
      if (!probe.Ok()) rc = SQLITE_ERROR;
    }
  }
  if (rc != SQLITE_OK) {
    problem = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close(db);
    log::Error("store: cannot use \"" + path + "\" (" + problem +
               "); the file is left as it is and settings and progress are kept in memory for this run");
    return std::unique_ptr<PreferenceStore>(new PreferenceStore(OpenMemoryDb(), path, false));
  }
  return std::unique_ptr<PreferenceStore>(new PreferenceStore(db, path, true));
}

std::string PreferenceStore::GetString(std::string_view key) const {
  Statement s(db_, "SELECT value FROM preferences WHERE key = ?1");
  if (!s.Ok()) return {};
  s.Bind(1, key);
  return s.Step() == SQLITE_ROW ? s.ColumnText(0) : std::string();
}

bool PreferenceStore::HasKey(std::string_view key) const {
  Statement s(db_, "SELECT 1 FROM preferences WHERE key = ?1");
  if (!s.Ok()) return false;
  s.Bind(1, key);
  return s.Step() == SQLITE_ROW;
}

bool PreferenceStore::SetString(std::string_view key, std::string_view value) {
  Statement s(db_, "INSERT INTO preferences (key, value) VALUES (?1, ?2) "
                   "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
  bool ok = s.Ok();
  if (ok) {
    s.Bind(1, key);
    s.Bind(2, value);
    ok = s.Step() == SQLITE_DONE;
  }
  if (!ok) log::Error(std::string("store: could not write \"") + std::string(key) + "\": " + sqlite3_errmsg(db_));
  return ok;
}

bool PreferenceStore::DeleteKey(std::string_view key) {
  Statement s(db_, "DELETE FROM preferences WHERE key = ?1");
  bool ok = s.Ok();
  if (ok) {
    s.Bind(1, key);
    ok = s.Step() == SQLITE_DONE;
  }
  if (!ok) log::Error(std::string("store: could not delete \"") + std::string(key) + "\": " + sqlite3_errmsg(db_));
  return ok;
}

bool PreferenceStore::DeleteAll() { return Exec("DELETE FROM preferences"); }

bool PreferenceStore::DeleteAllExcept(std::string_view keepPrefix) {
  // substr and length both count characters of the TEXT values, so any UTF-8 prefix compares right.
  Statement s(db_, "DELETE FROM preferences WHERE substr(key, 1, length(?1)) <> ?1");
  bool ok = s.Ok();
  if (ok) {
    s.Bind(1, keepPrefix);
    ok = s.Step() == SQLITE_DONE;
  }
  if (!ok) log::Error(std::string("store: could not delete the keys: ") + sqlite3_errmsg(db_));
  return ok;
}

bool PreferenceStore::Exec(const char* sql) {
  char* message = nullptr;
  const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &message);
  if (rc != SQLITE_OK) {
    log::Error(std::string("store: ") + (message ? message : sqlite3_errstr(rc)));
    sqlite3_free(message);
    return false;
  }
  return true;
}

}  // namespace engine
