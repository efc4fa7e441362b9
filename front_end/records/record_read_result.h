#pragma once
// The outcome of reading one stored record text (PlayerData::FromJson, SettingsSaveData::FromJson).

#include <string>

// How a stored record text was read.
enum class RecordReadStatus {
  kRead,        // every value taken as stored
  kRepaired,    // a JSON object, but some values were refused and left at their defaults
  kUnreadable,  // not a JSON object at all; nothing was taken from it
};

struct RecordReadResult {
  RecordReadStatus status = RecordReadStatus::kRead;
  std::string problem;  // one line for the log, empty when status is kRead
};
