#pragma once
// Number <-> text conversions that never depend on the process locale: the decimal separator is
// always a point and there are no digit groups.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

std::string IntToText(int64_t value);
// Shortest decimal text that reads back to the same 32-bit float ("0.1", "1.3", "1e-07").
std::string FloatToShortestText(float value);
// Fixed number of digits after the point, rounded to nearest (ties away from zero).
std::string FloatToFixedText(float value, int decimals);

// Whole text must be a number (leading '+' allowed, surrounding blanks not). nullopt otherwise.
std::optional<int64_t> ParseInt(std::string_view text);
std::optional<double> ParseDouble(std::string_view text);

}  // namespace engine
