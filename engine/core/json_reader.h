#pragma once
// Reading authored JSON: one reader that walks a parsed document knowing the file and the entry it
// stands at, so that every refusal is an AuthoringError (authoring_error.h) that reads
//
//   "<file>: <entry>: <problem>"      e.g. "Arenas/pit.json: islands[2].radius: value -3 is outside 0..50"
//   "<file>: <problem>"               for a fault of the whole file (not JSON, not an object)
//
// Entries are paths of members and indices ("arenas[2].spawnPoints[0].x"), optionally labelled
// with what the author calls the entry (`layers[0] "Base"`, `weapons[3] (id 7)`). A file with a
// fault never loads half-way: every read throws at the first fault.

#include <cstdint>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/authoring_error.h"

namespace engine {

// Whether a refusal may quote the file's text. A file that holds a secret (a key) withholds it:
// its faults say where and why, never what was read there.
enum class QuotedText { kShown, kWithheld };

// Parses a whole file's text. Text that is not JSON, and a number too large for a double, throw
// AuthoringError(file, "", "not valid JSON: <where and why>").
nlohmann::json ParseAuthoredJson(std::string_view text, const std::string& file,
                                 QuotedText quoted = QuotedText::kShown);
// The problem part of such a fault, from the JSON library's exception.
std::string JsonParseProblem(const nlohmann::json::exception& e, QuotedText quoted = QuotedText::kShown);

// A value as a message quotes it: its JSON text, cut to at most 40 bytes on a character boundary.
std::string QuoteJson(const nlohmann::json& value);
std::string QuoteText(std::string_view text);

// A view of one value of a parsed document, with its file and entry. Holds a reference to the
// value: the document must outlive the reader. Reads refuse with AuthoringError naming the entry
// read (a member read names "<entry>.<member>").
class JsonReader {
 public:
  JsonReader(const nlohmann::json& value, std::string file, std::string entry = {});

  const nlohmann::json& Value() const { return *value_; }
  const std::string& File() const { return file_; }
  const std::string& Entry() const { return entry_; }

  [[noreturn]] void Fail(std::string_view problem) const;

  // The same value with the author's name for it added to the entry: Labelled(" \"Run\"").
  JsonReader Labelled(std::string_view label) const;

  // --- shape ----------------------------------------------------------------------------------
  // Each returns *this so a read can go on: reader.Object().CheckMembers({...}).
  const JsonReader& Object() const;
  const JsonReader& Array() const;
  // An array of `min` to `max` items.
  const JsonReader& Array(size_t min, size_t max) const;
  // Refuses a member not in `known` (a misspelt member would otherwise be silently ignored).
  const JsonReader& CheckMembers(std::initializer_list<std::string_view> known) const;

  // --- members and items ----------------------------------------------------------------------
  bool Has(std::string_view member) const;
  // Refuses a missing member.
  JsonReader Member(std::string_view member) const;
  std::optional<JsonReader> Find(std::string_view member) const;
  // Of an array; index below Size().
  size_t Size() const;
  JsonReader Item(size_t index) const;

  // --- this value -----------------------------------------------------------------------------
  // A number in [min, max]; a value outside what a 32-bit float holds is never finite, so refused.
  float Float(float min, float max) const;
  float FiniteFloat() const;
  double Double(double min, double max) const;
  // A whole number in [min, max], which must fit 32 bits ("1.0" is not a whole number).
  int32_t Int(int32_t min, int32_t max) const;
  int32_t Int() const;
  bool Bool() const;
  std::string String() const;
  std::string NonEmptyString() const;

  // --- members, required or with a default ----------------------------------------------------
  float Float(std::string_view member, float min, float max) const;
  float Float(std::string_view member, float min, float max, float fallback) const;
  int32_t Int(std::string_view member, int32_t min, int32_t max) const;
  int32_t Int(std::string_view member, int32_t min, int32_t max, int32_t fallback) const;
  bool Bool(std::string_view member) const;
  bool Bool(std::string_view member, bool fallback) const;
  std::string String(std::string_view member) const;
  std::string String(std::string_view member, const std::string& fallback) const;
  std::string NonEmptyString(std::string_view member) const;

 private:
  std::string MemberEntry(std::string_view member) const;

  const nlohmann::json* value_;
  std::string file_;
  std::string entry_;
};

}  // namespace engine
