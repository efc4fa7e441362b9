/*
 * Decodes and encodes UTF-8 one character at a time. Counting, boundaries and prefixes go through
 * the same decoder, so they agree on where a character ends, malformed bytes included. A failed
 * decode moves on by exactly one byte, so a walk that stops at the end of the text finishes on
 * malformed input too.
 */
#include "engine/ui/utf8.h"

namespace engine::utf8 {

namespace {

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Length and minimum value of a sequence by its lead byte; 0 for a byte that cannot lead.
int SequenceLength(unsigned char lead, char32_t& minimum) {
  if (lead < 0x80) {
    minimum = 0;
    return 1;
  }
  if ((lead & 0xE0) == 0xC0) {
    minimum = 0x80;
    return 2;
  }
  if ((lead & 0xF0) == 0xE0) {
    minimum = 0x800;
    return 3;
  }
  if ((lead & 0xF8) == 0xF0) {
    minimum = 0x10000;
    return 4;
  }
  return 0;
}

}  // namespace

char32_t Next(std::string_view s, size_t& i) {
  const auto lead = static_cast<unsigned char>(s[i]);
  char32_t minimum = 0;
  const int length = SequenceLength(lead, minimum);
  if (length == 1) {
    ++i;
    return lead;
  }
  // The length is compared with the remaining bytes before they are read, so a sequence cut off by
  // the end of the text never reads past it.
  if (length == 0 || i + static_cast<size_t>(length) > s.size()) {
    ++i;
    return kReplacement;
  }
  // The mask keeps the lead byte's payload bits: E2 82 AC has length 3 and mask 0x0F, giving 2,
  // then 0x82, then 0x20AC.
  char32_t cp = lead & (0x7F >> length);
  for (int k = 1; k < length; ++k) {
    const auto c = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
    if (!IsContinuation(c)) {
      ++i;
      return kReplacement;
    }
    cp = (cp << 6) | (c & 0x3F);
  }
  // Overlong forms, surrogates and values past U+10FFFF are not characters.
  if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return kReplacement;
  }
  i += static_cast<size_t>(length);
  return cp;
}

size_t CountCodePoints(std::string_view s) {
  size_t count = 0;
  for (size_t i = 0; i < s.size();) {
    Next(s, i);
    ++count;
  }
  return count;
}

size_t NextBoundary(std::string_view s, size_t i) {
  if (i >= s.size()) return s.size();
  Next(s, i);
  return i;
}

size_t PreviousBoundary(std::string_view s, size_t i) {
  if (i == 0) return 0;
  if (i > s.size()) i = s.size();
  // Step back over at most three continuation bytes, then check that the sequence found really
  // ends at `i`; otherwise the byte before `i` stands alone.
  size_t start = i - 1;
  // For 'a' followed by a stray 0x80 and `i` 2, `start` drops to 0, but decoding there ends at 1,
  // so the answer is 1.
  for (int k = 0; k < 3 && start > 0 && IsContinuation(static_cast<unsigned char>(s[start])); ++k) --start;
  size_t probe = start;
  Next(s, probe);
  return probe == i ? start : i - 1;
}

size_t PrefixBytes(std::string_view s, size_t maxCodePoints) {
  size_t i = 0;
  for (size_t n = 0; n < maxCodePoints && i < s.size(); ++n) Next(s, i);
  return i;
}

void Append(std::string& out, char32_t cp) {
  // Replacing first sends a bad value through the three-byte branch below.
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

}  // namespace engine::utf8
