#pragma once
// UTF-8 helpers for text widgets: walking code points, counting them, finding their boundaries.
// Malformed input never stops a walk: a byte that starts no valid sequence reads as U+FFFD and
// counts as one character of one byte.

#include <cstddef>
#include <string>
#include <string_view>

namespace engine::utf8 {

inline constexpr char32_t kReplacement = 0xFFFD;

// The code point starting at byte `i` of `s`; advances `i` past it. `i` must be < s.size().
char32_t Next(std::string_view s, size_t& i);
// Number of characters (code points; malformed bytes count one each).
size_t CountCodePoints(std::string_view s);
// Byte offset where the character before byte `i` starts (0 at the start).
size_t PreviousBoundary(std::string_view s, size_t i);
// Byte offset just past the character at byte `i` (s.size() at the end).
size_t NextBoundary(std::string_view s, size_t i);
// Byte length of the longest prefix of `s` holding at most `maxCodePoints` whole characters.
size_t PrefixBytes(std::string_view s, size_t maxCodePoints);
// Appends the UTF-8 form of `cp` (invalid code points append U+FFFD).
void Append(std::string& out, char32_t cp);

}  // namespace engine::utf8
