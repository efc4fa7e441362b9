#pragma once
// PreferenceStore: the persistent key-value store, one small SQLite database file.
//
// Each write is one transaction and is durable when the call returns (synchronous=FULL): a process
// killed in the middle of a write leaves the old or the new value, never a torn one. A batch of
// changes (Apply) is one transaction as well: all of it or none of it reaches the file.
//
// Every call says how it went, and a failure is never dressed up as an answer:
//   - a read that finds no row is kAbsent; a read that could not look (the file is locked by another
//     program, a damaged page, an I/O error) is kBusy or kFailed, never an empty value;
//   - a call waits at most kBusyWaitMs for another connection's lock, then returns kBusy with
//     nothing changed, so the caller can try again later without stalling its frame;
//   - a file that is locked when the store opens is not given up on: its checks run again at the
//     next call, until one gets through.
// A file that is not a database, or that cannot be opened, is reported once in the log and left
// untouched; the store then keeps its values in memory for the rest of the run (IsPersistent() is
// false). The store itself does not log busy or failed calls: its caller knows what was at stake
// and reports it once (LastProblem() gives SQLite's words for it).
//
// A file that the game could not read a record from (a damaged page, another program's lock) is
// kept as it is until it can be read again: the records' reader says so (HoldWrites), and from then
// on every write is refused, the store's own and those of the parts with tables of their own.

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

struct sqlite3;

namespace engine {

enum class StoreStatus {
  kOk,      // done; for a read, the key was found
  kAbsent,  // a read found no such key (nothing went wrong)
  kBusy,    // another connection holds the file's lock; nothing was read or changed
  kFailed,  // the file could not be read or written (damaged page, I/O error, full disk); nothing changed
};

const char* StoreStatusName(StoreStatus status);

struct StoreRead {
  StoreStatus status = StoreStatus::kAbsent;
  std::string value;  // the stored text when status is kOk, else empty

  bool Found() const { return status == StoreStatus::kOk; }
  // The store could not tell whether the key is there.
  bool Failed() const { return status == StoreStatus::kBusy || status == StoreStatus::kFailed; }
};

// One change of a batch given to PreferenceStore::Apply.
struct StoreChange {
  enum class Kind { kSet, kDelete, kDeleteAll, kDeleteAllExcept };
  Kind kind = Kind::kSet;
  std::string key;    // for kDeleteAllExcept: the prefix of the keys that stay
  std::string value;  // kSet only

  static StoreChange Set(std::string_view key, std::string_view value) {
    return {Kind::kSet, std::string(key), std::string(value)};
  }
  static StoreChange Delete(std::string_view key) { return {Kind::kDelete, std::string(key), {}}; }
  static StoreChange DeleteAll() { return {Kind::kDeleteAll, {}, {}}; }
  static StoreChange DeleteAllExcept(std::string_view keepPrefix) {
    return {Kind::kDeleteAllExcept, std::string(keepPrefix), {}};
  }
};

class PreferenceStore {
 public:
  // The longest a call waits for another connection's lock before it returns kBusy.
  static constexpr int kBusyWaitMs = 100;

  // Opens (or creates) the database file; its folder must exist.
  static std::unique_ptr<PreferenceStore> Open(const std::string& path);
  // A store that keeps values for this run only.
  static std::unique_ptr<PreferenceStore> InMemory();
  ~PreferenceStore();
  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;

  // The value under `key`, or why there is none.
  StoreRead Read(std::string_view key) const;
  StoreStatus SetString(std::string_view key, std::string_view value);
  StoreStatus DeleteKey(std::string_view key);
  StoreStatus DeleteAll();
  // Deletes every key that does not begin with `keepPrefix`.
  StoreStatus DeleteAllExcept(std::string_view keepPrefix);
  // Makes every change, in order, in one transaction: all of them reach the file, or none does.
  StoreStatus Apply(std::span<const StoreChange> changes);

  // The database connection, for a part of the game that keeps a small table of its own in the same
  // file: it makes that table itself, binds every value as a parameter, leaves "preferences" alone
  // and writes nothing while WritesHeld(). nullptr while another program holds the file's lock. Ask
  // again for each use: a file found not to be ours is swapped for memory at the first call that
  // can look at it.
  sqlite3* Database();

  // Keeps the file unchanged until AllowWrites: every write is refused (kFailed, with `why` as its
  // LastProblem), and WritesHeld() tells the parts that write through Database().
  void HoldWrites(std::string why);
  void AllowWrites() { writesHeld_.reset(); }
  bool WritesHeld() const { return writesHeld_.has_value(); }

  bool IsPersistent() const { return persistent_; }
  const std::string& Path() const { return path_; }
  // SQLite's message for the last call that did not succeed.
  const std::string& LastProblem() const { return lastProblem_; }

 private:
  PreferenceStore(sqlite3* db, std::string path, bool persistent, bool ready);
  // Runs the opening checks if a lock kept them from running so far; kOk once the store is usable.
  StoreStatus EnsureReady() const;
  StoreStatus Fail(int rc) const;

  // Mutable: a read may finish the opening checks, or fall back to memory, and notes its problem.
  mutable sqlite3* db_ = nullptr;
  std::string path_;
  mutable bool persistent_ = false;
  mutable bool ready_ = false;
  mutable std::string lastProblem_;
  std::optional<std::string> writesHeld_;  // why the file is kept as it is
};

}  // namespace engine
