#include "engine/core/json_reader.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/core/number_text.h"

namespace engine {

using Json = nlohmann::json;

namespace {

std::string DoubleText(double value) {
  char buffer[32];
  // 15 significant digits print 0.1 as "0.1", not 0.10000000000000001. The longest result, such as
  // -1.23456789012345e-308, has 22 characters and fits the buffer.
  std::snprintf(buffer, sizeof buffer, "%.15g", value);
  return buffer;
}

}  // namespace

std::string JsonParseProblem(const Json::exception& e, QuotedText quoted) {
  // what() starts with "[json.exception.parse_error.101] "; the rest says where and why, and then
  // quotes what was read: "...; last read: '<text>'", or "number overflow parsing '<text>'".
  std::string detail = e.what();
  if (const size_t bracket = detail.find("] "); detail.starts_with("[") && bracket != std::string::npos) {
    detail = detail.substr(bracket + 2);
  }
  if (quoted == QuotedText::kWithheld) {
    for (const std::string_view quote : {std::string_view("; last read:"), std::string_view(" '")}) {
      if (const size_t at = detail.find(quote); at != std::string::npos) detail.erase(at);
    }
  }
  return "not valid JSON: " + detail;
}

Json ParseAuthoredJson(std::string_view text, const std::string& file, QuotedText quoted) {
  try {
    return Json::parse(text);
  } catch (const Json::exception& e) {  // parse_error, or out_of_range for a number beyond a double
    throw AuthoringError(file, "", JsonParseProblem(e, quoted));
  }
}

std::string QuoteJson(const Json& value) {
  // Dumps on one line with non-ASCII characters left readable. Invalid UTF-8 is replaced, since
  // the default handler would throw from the middle of building an error message.
  std::string text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
  if (text.size() > 40) {
    // 37 bytes plus the three dots make 40. If a three-byte character fills bytes 36 to 38, byte
    // 37 is a continuation byte, so the cut moves back to 36 and the character is dropped whole.
    size_t cut = 37;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // keep whole characters
    text = text.substr(0, cut) + "...";
  }
  return text;
}

// Going through JSON adds the quotes and escapes line breaks, which keeps the message on one line.
std::string QuoteText(std::string_view text) { return QuoteJson(Json(std::string(text))); }

JsonReader::JsonReader(const Json& value, std::string file, std::string entry)
    : value_(&value), file_(std::move(file)), entry_(std::move(entry)) {}

void JsonReader::Fail(std::string_view problem) const {
  throw AuthoringError(file_, entry_, std::string(problem));
}

JsonReader JsonReader::Labelled(std::string_view label) const {
  // The label becomes part of the path, so members read from the new reader show it too: layers[0]
  // "Base".speed.
  return JsonReader(*value_, file_, entry_ + std::string(label));
}

const JsonReader& JsonReader::Object() const {
  if (!value_->is_object()) Fail("expected an object, not " + QuoteJson(*value_));
  return *this;
}

const JsonReader& JsonReader::Array() const {
  if (!value_->is_array()) Fail("expected an array, not " + QuoteJson(*value_));
  return *this;
}

const JsonReader& JsonReader::Array(size_t min, size_t max) const {
  Array();
  const size_t size = value_->size();
  if (size < min || size > max) {
    // Equal bounds read "expected 3 items", different ones "expected 2 to 4 items".
    const std::string count =
        min == max ? IntToText(static_cast<int64_t>(min))
                   : IntToText(static_cast<int64_t>(min)) + " to " + IntToText(static_cast<int64_t>(max));
    Fail("expected " + count + " items, not " + IntToText(static_cast<int64_t>(size)));
  }
  return *this;
}

// Checks this object's own members, not those of nested objects, and does not require the known
// ones to be present.
const JsonReader& JsonReader::CheckMembers(std::initializer_list<std::string_view> known) const {
  Object();
  for (auto it = value_->begin(); it != value_->end(); ++it) {
    bool found = false;
    for (const std::string_view name : known) found = found || it.key() == name;
    if (!found) Fail("unknown member " + QuoteText(it.key()));
  }
  return *this;
}

bool JsonReader::Has(std::string_view member) const {
  // Answers false for a value that is not an object, where Find would throw.
  return value_->is_object() && value_->find(member) != value_->end();
}

std::string JsonReader::MemberEntry(std::string_view member) const {
  // At the top of a document the entry is empty, so the path starts without a dot: "arenas", then
  // "arenas[2]", then "arenas[2].radius".
  return entry_.empty() ? std::string(member) : entry_ + "." + std::string(member);
}

JsonReader JsonReader::Member(std::string_view member) const {
  std::optional<JsonReader> found = Find(member);
  // Reported at the parent's entry, as the member has no value to stand at. Fail does not return,
  // so found holds a reader below.
  if (!found) Fail("missing " + QuoteText(member));
  return *found;
}

std::optional<JsonReader> JsonReader::Find(std::string_view member) const {
  Object();
  const auto it = value_->find(member);
  // Only an absent member gives nullopt. One written as null gives a reader, so the overloads with
  // a fallback refuse it instead of using the default.
  if (it == value_->end()) return std::nullopt;
  return JsonReader(*it, file_, MemberEntry(member));
}

size_t JsonReader::Size() const { return Array().value_->size(); }

JsonReader JsonReader::Item(size_t index) const {
  // Reports a wrong shape as an AuthoringError before the JSON library throws its own type error.
  // The index itself is not checked here.
  Array();
  return JsonReader((*value_)[index], file_, entry_ + "[" + IntToText(static_cast<int64_t>(index)) + "]");
}

float JsonReader::Float(float min, float max) const {
  if (!value_->is_number()) Fail("expected a number, not " + QuoteJson(*value_));
  // Compared as the float it is kept in, as the bounds are floats: the text "1.4" is within 0.7..1.4
  // although the double 1.4 lies above the float 1.4f. A value beyond a float's range is refused
  // first, so that it never turns into an infinity in range.
  const double v = value_->get<double>();
  const bool fits = std::fabs(v) <= std::numeric_limits<float>::max();
  const float f = fits ? static_cast<float>(v) : 0.0f;
  if (!fits || !(f >= min && f <= max)) {
    Fail("value " + QuoteJson(*value_) + " is outside " + FloatToShortestText(min) + ".." +
         FloatToShortestText(max));
  }
  return f;
}

float JsonReader::FiniteFloat() const {
  constexpr float kMax = std::numeric_limits<float>::max();
  // Gives a number such as 1e39 a clearer message than a range of huge bounds. Anything that is
  // not a number falls through to Float, which reports the wrong kind.
  if (value_->is_number() && !(std::fabs(value_->get<double>()) <= kMax)) {
    Fail("value " + QuoteJson(*value_) + " is beyond a 32-bit float");
  }
  return Float(-kMax, kMax);
}

double JsonReader::Double(double min, double max) const {
  if (!value_->is_number()) Fail("expected a number, not " + QuoteJson(*value_));
  const double v = value_->get<double>();
  if (!(v >= min && v <= max)) {
    Fail("value " + QuoteJson(*value_) + " is outside " + DoubleText(min) + ".." + DoubleText(max));
  }
  return v;
}

int32_t JsonReader::Int(int32_t min, int32_t max) const {
  // The parser stores 1.0 and 1e3 as floating point, so both are refused here.
  if (!value_->is_number_integer()) Fail("expected a whole number, not " + QuoteJson(*value_));
  constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
  constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
  // Checked in 64 bits before narrowing, as 4294967297 would otherwise become 1. Unsigned values
  // are compared as unsigned, because 18446744073709551615 read as int64_t would turn into -1 and
  // pass.
  const bool beyond = value_->is_number_unsigned()
                          ? value_->get<uint64_t>() > static_cast<uint64_t>(kMax)
                          : value_->get<int64_t>() > kMax || value_->get<int64_t>() < kMin;
  if (beyond) Fail("value " + QuoteJson(*value_) + " is beyond the 32-bit range");
  const auto v = static_cast<int32_t>(value_->get<int64_t>());
  if (v < min || v > max) {
    Fail("value " + QuoteJson(*value_) + " is outside " + IntToText(min) + ".." + IntToText(max));
  }
  return v;
}

int32_t JsonReader::Int() const {
  return Int(std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
}

bool JsonReader::Bool() const {
  if (!value_->is_boolean()) Fail("expected true or false, not " + QuoteJson(*value_));
  return value_->get<bool>();
}

std::string JsonReader::String() const {
  if (!value_->is_string()) Fail("expected a text, not " + QuoteJson(*value_));
  return value_->get<std::string>();
}

std::string JsonReader::NonEmptyString() const {
  std::string text = String();
  // Only zero length is refused; a text of spaces passes.
  if (text.empty()) Fail("expected a non-empty text");
  return text;
}

float JsonReader::Float(std::string_view member, float min, float max) const {
  return Member(member).Float(min, max);
}

float JsonReader::Float(std::string_view member, float min, float max, float fallback) const {
  const std::optional<JsonReader> found = Find(member);
  // The fallback is returned as given, without a check against min and max.
  return found ? found->Float(min, max) : fallback;
}

int32_t JsonReader::Int(std::string_view member, int32_t min, int32_t max) const {
  return Member(member).Int(min, max);
}

int32_t JsonReader::Int(std::string_view member, int32_t min, int32_t max, int32_t fallback) const {
  const std::optional<JsonReader> found = Find(member);
  return found ? found->Int(min, max) : fallback;
}

bool JsonReader::Bool(std::string_view member) const { return Member(member).Bool(); }

bool JsonReader::Bool(std::string_view member, bool fallback) const {
  const std::optional<JsonReader> found = Find(member);
  return found ? found->Bool() : fallback;
}

std::string JsonReader::String(std::string_view member) const { return Member(member).String(); }

std::string JsonReader::String(std::string_view member, const std::string& fallback) const {
  const std::optional<JsonReader> found = Find(member);
  // An empty text that is present is returned as it is; the fallback stands in for an absent
  // member only.
  return found ? found->String() : fallback;
}

std::string JsonReader::NonEmptyString(std::string_view member) const {
  // A missing member and an empty one are both refused, the first at the parent's entry and the
  // second at the member's own.
  return Member(member).NonEmptyString();
}

}  // namespace engine
