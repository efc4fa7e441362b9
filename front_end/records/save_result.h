#pragma once
// The outcome of asking for a record to be saved (SaveLoadManager::SavePlayerData and friends).

enum class SaveResult {
  kSaved,    // the store has the record
  kPending,  // the store could not take it now (locked, failing); the text is kept and tried again
  kHeld,     // the stored record could not be read: it is not overwritten, so nothing is written
  kNoStore,  // there is no live SaveLoadManager to save through; nothing is written
};

inline const char* SaveResultName(SaveResult result) {
  switch (result) {
    case SaveResult::kSaved: return "saved";
    case SaveResult::kPending: return "pending";
    case SaveResult::kHeld: return "held";
    case SaveResult::kNoStore: return "no store";
  }
  return "?";
}
