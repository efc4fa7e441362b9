#pragma once
// Another program's connection to a store file: it can hold the file's lock, damage a page, or make
// every write of ours fail (a trigger that aborts them), as a full disk would.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <sqlite3.h>

namespace test {

class ForeignConnection {
 public:
  explicit ForeignConnection(const std::string& path) {
    EXPECT_EQ(sqlite3_open(path.c_str(), &db_), SQLITE_OK);
  }
  ~ForeignConnection() { sqlite3_close(db_); }
  ForeignConnection(const ForeignConnection&) = delete;
  ForeignConnection& operator=(const ForeignConnection&) = delete;

  void Exec(const char* sql) { EXPECT_EQ(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql; }
  // Readers and writers alike are shut out until Unlock.
  void LockExclusive() { Exec("BEGIN EXCLUSIVE"); }
  // Writers are shut out until Unlock; readers still get in.
  void LockWrites() { Exec("BEGIN IMMEDIATE"); }
  void Unlock() { Exec("ROLLBACK"); }
  // Every insert and update of the table fails (the file's own schema, so our connection obeys it).
  void FailWrites() {
    Exec("CREATE TRIGGER fail_insert BEFORE INSERT ON preferences BEGIN SELECT RAISE(ABORT, 'disk is full'); END");
    Exec("CREATE TRIGGER fail_update BEFORE UPDATE ON preferences BEGIN SELECT RAISE(ABORT, 'disk is full'); END");
  }
  void AllowWrites() {
    Exec("DROP TRIGGER fail_insert");
    Exec("DROP TRIGGER fail_update");
  }
  // The value stored under `key` in the preferences table, or "" when there is none.
  std::string Value(const std::string& key) {
    const char* sql = "SELECT value FROM preferences WHERE key = ?1";
    sqlite3_stmt* stmt = nullptr;
    std::string value;
    if (sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr) == SQLITE_OK) {
      sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT);
      if (sqlite3_step(stmt) == SQLITE_ROW) value = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    }
    sqlite3_finalize(stmt);
    return value;
  }

 private:
  sqlite3* db_ = nullptr;
};

// Overwrites the store file's second page (the first page of the preferences table) with junk.
inline void DamageTablePage(const std::string& path) {
  std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
  file.seekp(4096);
  const std::string junk(4096, '\x5a');
  file.write(junk.data(), static_cast<std::streamsize>(junk.size()));
}

// Overwrites every page after the first with junk: the header and the schema stay readable, the
// tables and their indexes do not.
inline void DamagePagesAfterTheFirst(const std::string& path) {
  std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
  file.seekg(0, std::ios::end);
  const std::streamoff size = file.tellg();
  if (size <= 4096) ADD_FAILURE() << path << " has no page after the first";
  file.seekp(4096);
  const std::string junk(static_cast<size_t>(size > 4096 ? size - 4096 : 0), '\x5a');
  file.write(junk.data(), static_cast<std::streamsize>(junk.size()));
}

}  // namespace test
