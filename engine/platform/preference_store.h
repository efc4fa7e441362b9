#pragma once
// PreferenceStore: the persistent key-value store, one small SQLite database file.
//
// Each write is one transaction and is durable when the call returns (synchronous=FULL): a process
// killed in the middle of a write leaves the old or the new value, never a torn one. A file that is
// not a database, or that cannot be opened, is reported once in the log and left untouched; the
// store then keeps its values in memory for the rest of the run (IsPersistent() is false).

#include <memory>
#include <string>
#include <string_view>

struct sqlite3;

namespace engine {

class PreferenceStore {
 public:
  // Opens (or creates) the database file; its folder must exist.
  static std::unique_ptr<PreferenceStore> Open(const std::string& path);
  // A store that keeps values for this run only.
  static std::unique_ptr<PreferenceStore> InMemory();
  ~PreferenceStore();
  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;

  // The value under `key`; an absent key reads as empty text.
  std::string GetString(std::string_view key) const;
  bool HasKey(std::string_view key) const;
  // Returns false (and logs) if the value could not be stored.
  bool SetString(std::string_view key, std::string_view value);
  bool DeleteKey(std::string_view key);
  bool DeleteAll();
  // Deletes every key that does not begin with `keepPrefix`, in one transaction.
  bool DeleteAllExcept(std::string_view keepPrefix);

  bool IsPersistent() const { return persistent_; }
  const std::string& Path() const { return path_; }

 private:
  PreferenceStore(sqlite3* db, std::string path, bool persistent);
  bool Exec(const char* sql);

  sqlite3* db_ = nullptr;
  std::string path_;
  bool persistent_ = false;
};

}  // namespace engine
