#pragma once
// The stored form of the persistent records, and the typed reading of it.
//
// Writing (StoredJsonWriter) produces the one exact text each record is stored as: a compact JSON
// object, keys in the order they are written, integers in plain decimal, floats in the shortest
// decimal form that reads back to the same 32-bit value with a decimal point always present
// ("0.0", "1.3", "0.0000001"; never an exponent), text as JSON strings with only the escapes JSON
// requires. Any valid UTF-8 is written as it is; a byte that is not part of valid UTF-8 becomes
// U+FFFD, so that every written text is readable again.
//
// Reading goes through nlohmann-json with 32-bit floats as its float type, so a float is parsed
// straight to the nearest 32-bit value (no detour through double). RecordFields takes the typed
// fields out of one parsed object and notes every key whose value it had to refuse.
//
// Internal to front_end: only the records' sources (and their tests) include it.

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "front_end/records/record_read_result.h"

// nlohmann-json with float as its float type; see above.
using StoredJson =
    nlohmann::basic_json<std::map, std::vector, std::string, bool, std::int64_t, std::uint64_t, float>;

// The float's stored text. NaN is written as 0.0 and the infinities as the largest finite float of
// their sign (JSON has no word for them); both are logged, since only a fault produces them.
std::string StoredFloatText(float value);
// Appends `text` as a JSON string literal, quotes included.
void AppendStoredString(std::string& out, std::string_view text);

// Builds one compact JSON object. Keys are written in call order and are not escaped (they are the
// records' own field names).
class StoredJsonWriter {
 public:
  StoredJsonWriter() { out_.push_back('{'); }
  StoredJsonWriter& Int(const char* key, int64_t value);
  StoredJsonWriter& Float(const char* key, float value);
  StoredJsonWriter& Bool(const char* key, bool value);
  StoredJsonWriter& Text(const char* key, std::string_view value);
  StoredJsonWriter& IntList(const char* key, const std::vector<int32_t>& values);
  // An object of texts, its keys in the map's order.
  StoredJsonWriter& TextMap(const char* key, const std::map<std::string, std::string>& values);
  // The finished text; the writer is spent afterwards.
  std::string Finish();

 private:
  void Key(const char* key);
  std::string out_;
  bool first_ = true;
};

// Reads typed fields from a parsed JSON object. A key that is absent leaves the field as it is; a key
// whose value has the wrong type or lies out of range also leaves it, and is noted in Refused().
class RecordFields {
 public:
  explicit RecordFields(const StoredJson& object) : object_(object) {}

  // A JSON integer in the 32-bit signed range (and not below 0 when `nonNegative`).
  void Int(const char* key, int32_t& field, bool nonNegative);
  // Any finite JSON number.
  void Float(const char* key, float& field);
  void Bool(const char* key, bool& field);
  void Text(const char* key, std::string& field);
  // An array of JSON integers in the 32-bit signed range. Returns false when the key is absent or
  // refused (the field is then unchanged).
  bool IntList(const char* key, std::vector<int32_t>& field);

  const std::vector<std::string>& Refused() const { return refused_; }

 private:
  const StoredJson* Find(const char* key) const;
  const StoredJson& object_;
  std::vector<std::string> refused_;
};

// Parses `text` as a JSON object. On failure returns false and sets `problem`.
bool ParseStoredObject(std::string_view text, StoredJson& object, std::string& problem);
// The result for a parsed object from the keys RecordFields refused.
RecordReadResult ResultFromRefusedKeys(const std::vector<std::string>& refused);
