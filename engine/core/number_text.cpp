/*
 * Turns numbers into text and back through std::to_chars and std::from_chars, which ignore the
 * locale; the parsers accept a text only if it is used up to its last character.
 */
#include "engine/core/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace engine {

std::string IntToText(int64_t value) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, r.ptr);
}

std::string FloatToShortestText(float value) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, r.ptr);
}

std::string FloatToFixedText(float value, int decimals) {
  // Round half away from zero in double precision, then print the exact digits.
  const double scale = std::pow(10.0, decimals);
  // 0.125 with two decimals becomes 12.5, then 13, and prints as 0.13; to_chars alone would settle
  // that tie to even and print 0.12.
  const double rounded = std::round(static_cast<double>(value) * scale) / scale;
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, rounded, std::chars_format::fixed, decimals);
  return std::string(buf, r.ptr);
}

std::optional<int64_t> ParseInt(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int64_t value = 0;
  auto r = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops quietly at the first character it cannot use, so the end pointer is what
  // rejects "12x"; a value too large for int64_t sets ec.
  if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<double> ParseDouble(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double value = 0;
  auto r = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace engine
