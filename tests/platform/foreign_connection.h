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

}  // namespace test
