#include "front_end/records/record_json.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "engine/core/log.h"

namespace {

// Length of the valid UTF-8 sequence at text[i], or 0 if the bytes there are not one. Overlong
// forms, surrogates and code points above U+10FFFF are not valid.
size_t Utf8SequenceLength(std::string_view text, size_t i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char b0 = byte(i);
  if (b0 < 0x80) return 1;
  size_t length = 0;
  uint32_t lowest = 0;
  uint32_t cp = 0;
  if ((b0 & 0xE0) == 0xC0) {
    length = 2, lowest = 0x80, cp = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    length = 3, lowest = 0x800, cp = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    length = 4, lowest = 0x10000, cp = b0 & 0x07;
  } else {
    return 0;
  }
  if (i + length > text.size()) return 0;
  for (size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  if (cp < lowest || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return length;
}

}  // namespace

std::string StoredFloatText(float value) {
  if (std::isnan(value)) {
    engine::log::Warn("save: a record float is not a number; it is stored as 0.0");
    value = 0.0f;
  } else if (std::isinf(value)) {
    engine::log::Warn("save: a record float is infinite; it is stored as the largest float");
    value = std::copysign(std::numeric_limits<float>::max(), value);
  }
  // The shortest digits come from the scientific form ("1.2345e+03", "3e+10"); they are then written
  // out in plain decimal with zeros where needed, never with an exponent.
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
  const std::string_view sci(buf, static_cast<size_t>(r.ptr - buf));
  const size_t e = sci.find('e');
  std::string text;
  std::string digits;
  size_t i = 0;
  if (sci[0] == '-') {
    text.push_back('-');
    i = 1;
  }
  for (; i < e; ++i) {
    if (sci[i] != '.') digits.push_back(sci[i]);
  }
  int exponent = 0;
  std::from_chars(sci.data() + e + (sci[e + 1] == '+' ? 2 : 1), sci.data() + sci.size(), exponent);
  const int before = exponent + 1;  // digits before the point
  const int count = static_cast<int>(digits.size());
  if (before <= 0) {
    text += "0.";
    text.append(static_cast<size_t>(-before), '0');
    text += digits;
  } else if (before >= count) {
    text += digits;
    text.append(static_cast<size_t>(before - count), '0');
    text += ".0";
  } else {
    text.append(digits, 0, static_cast<size_t>(before));
    text.push_back('.');
    text.append(digits, static_cast<size_t>(before));
  }
  return text;
}

void AppendStoredString(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out.push_back('"');
  size_t i = 0;
  while (i < text.size()) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      const size_t length = Utf8SequenceLength(text, i);
      if (length == 0) {
        out += "\xEF\xBF\xBD";  // U+FFFD REPLACEMENT CHARACTER
        ++i;
      } else {
        out.append(text.substr(i, length));
        i += length;
      }
      continue;
    }
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out.push_back(kHex[c >> 4]);
          out.push_back(kHex[c & 0xF]);
        } else {
          out.push_back(static_cast<char>(c));
        }
    }
    ++i;
  }
  out.push_back('"');
}

// --- writer ---

void StoredJsonWriter::Key(const char* key) {
  if (!first_) out_.push_back(',');
  first_ = false;
  out_.push_back('"');
  out_ += key;
  out_ += "\":";
}

StoredJsonWriter& StoredJsonWriter::Int(const char* key, int64_t value) {
  Key(key);
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, value);
  out_.append(buf, r.ptr);
  return *this;
}

StoredJsonWriter& StoredJsonWriter::Float(const char* key, float value) {
  Key(key);
  out_ += StoredFloatText(value);
  return *this;
}

StoredJsonWriter& StoredJsonWriter::Bool(const char* key, bool value) {
  Key(key);
  out_ += value ? "true" : "false";
  return *this;
}

StoredJsonWriter& StoredJsonWriter::Text(const char* key, std::string_view value) {
  Key(key);
  AppendStoredString(out_, value);
  return *this;
}

StoredJsonWriter& StoredJsonWriter::IntList(const char* key, const std::vector<int32_t>& values) {
  Key(key);
  out_.push_back('[');
  char buf[16];
  for (size_t i = 0; i < values.size(); ++i) {
    if (i > 0) out_.push_back(',');
    auto r = std::to_chars(buf, buf + sizeof buf, values[i]);
    out_.append(buf, r.ptr);
  }
  out_.push_back(']');
  return *this;
}

StoredJsonWriter& StoredJsonWriter::TextMap(const char* key,
                                            const std::map<std::string, std::string>& values) {
  Key(key);
  out_.push_back('{');
  bool first = true;
  for (const auto& [name, value] : values) {
    if (!first) out_.push_back(',');
    first = false;
    AppendStoredString(out_, name);
    out_.push_back(':');
    AppendStoredString(out_, value);
  }
  out_.push_back('}');
  return *this;
}

std::string StoredJsonWriter::Finish() {
  out_.push_back('}');
  return std::move(out_);
}

// --- reading ---

namespace {

bool ToInt32(const StoredJson& value, int32_t& out) {
  if (value.is_number_integer() && !value.is_number_unsigned()) {
    const int64_t v = value.get<int64_t>();
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return false;
    out = static_cast<int32_t>(v);
    return true;
  }
  if (value.is_number_unsigned()) {
    const uint64_t v = value.get<uint64_t>();
    if (v > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return false;
    out = static_cast<int32_t>(v);
    return true;
  }
  return false;
}

}  // namespace

const StoredJson* RecordFields::Find(const char* key) const {
  auto it = object_.find(key);
  return it == object_.end() ? nullptr : &*it;
}

void RecordFields::Int(const char* key, int32_t& field, bool nonNegative) {
  const StoredJson* value = Find(key);
  if (!value) return;
  int32_t v = 0;
  if (ToInt32(*value, v) && (!nonNegative || v >= 0)) {
    field = v;
  } else {
    refused_.emplace_back(key);
  }
}

void RecordFields::Float(const char* key, float& field) {
  const StoredJson* value = Find(key);
  if (!value) return;
  float v = 0.0f;
  if (value->is_number_float()) {
    v = value->get<float>();
  } else if (value->is_number_unsigned()) {
    v = static_cast<float>(value->get<uint64_t>());
  } else if (value->is_number_integer()) {
    v = static_cast<float>(value->get<int64_t>());
  } else {
    refused_.emplace_back(key);
    return;
  }
  if (!std::isfinite(v)) {
    refused_.emplace_back(key);
    return;
  }
  field = v;
}

void RecordFields::Bool(const char* key, bool& field) {
  const StoredJson* value = Find(key);
  if (!value) return;
  if (value->is_boolean()) {
    field = value->get<bool>();
  } else {
    refused_.emplace_back(key);
  }
}

void RecordFields::Text(const char* key, std::string& field) {
  const StoredJson* value = Find(key);
  if (!value) return;
  if (value->is_string()) {
    field = value->get_ref<const std::string&>();
  } else {
    refused_.emplace_back(key);
  }
}

bool RecordFields::IntList(const char* key, std::vector<int32_t>& field) {
  const StoredJson* value = Find(key);
  if (!value) return false;
  if (!value->is_array()) {
    refused_.emplace_back(key);
    return false;
  }
  std::vector<int32_t> list;
  list.reserve(value->size());
  for (const StoredJson& element : *value) {
    int32_t v = 0;
    if (!ToInt32(element, v)) {
      refused_.emplace_back(key);
      return false;
    }
    list.push_back(v);
  }
  field = std::move(list);
  return true;
}

bool ParseStoredObject(std::string_view text, StoredJson& object, std::string& problem) {
  try {
    object = StoredJson::parse(text.begin(), text.end());
  } catch (const StoredJson::exception& e) {
    problem = e.what();
    return false;
  }
  if (!object.is_object()) {
    problem = std::string("the text is JSON but not an object (") + object.type_name() + ")";
    return false;
  }
  return true;
}

RecordReadResult ResultFromRefusedKeys(const std::vector<std::string>& refused) {
  RecordReadResult result;
  if (refused.empty()) return result;
  result.status = RecordReadStatus::kRepaired;
  result.problem = "values of the wrong type or out of range for";
  for (size_t i = 0; i < refused.size(); ++i) result.problem += (i == 0 ? " \"" : ", \"") + refused[i] + "\"";
  return result;
}
