/*
 * Turns tagged source into plain text plus byte ranges of colour. A first pass records the tags
 * and pairs them through a stack; a second copies the text between matched tags and gives each
 * stretch the innermost open colour. Both passes share a per-thread tag list and index stack,
 * cleared at the start of a scan. ParseColorValue has the last word on whether an opening tag
 * counts as one.
 */
#include "engine/ui/rich_text.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>

namespace engine {

namespace {

struct NamedColor {
  std::string_view name;
  uint32_t rgba;
};

constexpr std::array<NamedColor, 23> kNamedColors = {{
    {"aqua", 0x00FFFFFF},    {"black", 0x000000FF},    {"blue", 0x0000FFFF},      {"brown", 0xA52A2AFF},
    {"cyan", 0x00FFFFFF},    {"darkblue", 0x0000A0FF}, {"fuchsia", 0xFF00FFFF},   {"green", 0x008000FF},
    {"grey", 0x808080FF},    {"gray", 0x808080FF},     {"lightblue", 0xADD8E6FF}, {"lime", 0x00FF00FF},
    {"magenta", 0xFF00FFFF}, {"maroon", 0x800000FF},   {"navy", 0x000080FF},      {"olive", 0x808000FF},
    {"orange", 0xFFA500FF},  {"purple", 0x800080FF},   {"red", 0xFF0000FF},       {"silver", 0xC0C0C0FF},
    {"teal", 0x008080FF},    {"white", 0xFFFFFFFF},    {"yellow", 0xFFFF00FF},
}};

// Red sits in the top byte and alpha in the lowest: 0xFFA500FF becomes about (1, 0.647, 0, 1).
Vec4 FromRgba(uint32_t v) {
  return Vec4(static_cast<float>((v >> 24) & 0xFF), static_cast<float>((v >> 16) & 0xFF),
              static_cast<float>((v >> 8) & 0xFF), static_cast<float>(v & 0xFF)) /
         255.0f;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

constexpr std::string_view kOpenPrefix = "<color=";
constexpr std::string_view kClose = "</color>";

// A tag found in the source: where it lies and, for an opening tag, its colour.
struct Tag {
  size_t begin;
  size_t end;  // one past '>'
  bool open;
  bool matched;
  Vec4 color;
};

// Reads an opening colour tag at `at` ("<color=" already seen); returns its end or 0.
size_t ReadOpenTag(std::string_view s, size_t at, Vec4& color) {
  size_t i = at + kOpenPrefix.size();
  std::string_view value;
  if (i < s.size() && (s[i] == '"' || s[i] == '\'')) {
    const char quote = s[i];
    const size_t close = s.find(quote, i + 1);
    // The closing quote must be followed at once by '>'. Returning 0 can mean failure because a
    // real end lies past the prefix.
    if (close == std::string_view::npos || close + 1 >= s.size() || s[close + 1] != '>') return 0;
    value = s.substr(i + 1, close - i - 1);
    i = close + 2;
  } else {
    const size_t close = s.find('>', i);
    if (close == std::string_view::npos) return 0;
    value = s.substr(i, close - i);
    i = close + 1;
  }
  if (value.find_first_of("<>\"' ") != std::string_view::npos) return 0;
  return ParseColorValue(value, color) ? i : 0;
}

// Scratch for the tag scan; kept per thread so a steady caller allocates nothing.
thread_local std::vector<Tag> tTags;
// Holds indices into the tag list, not pointers, since the list may reallocate as tags are added.
thread_local std::vector<size_t> tStack;

}  // namespace

bool ParseColorValue(std::string_view value, Vec4& out) {
  if (!value.empty() && value[0] == '#') {
    const std::string_view hex = value.substr(1);
    if (hex.size() != 6 && hex.size() != 8) return false;
    uint32_t v = 0;
    for (char c : hex) {
      const int d = HexDigit(c);
      if (d < 0) return false;
      v = (v << 4) | static_cast<uint32_t>(d);
    }
    // Six digits get an opaque alpha: #ff8000 reads as 0xFF8000 and becomes 0xFF8000FF. Eight
    // digits already fill the 32 bits.
    if (hex.size() == 6) v = (v << 8) | 0xFF;
    out = FromRgba(v);
    return true;
  }
  for (const NamedColor& named : kNamedColors) {
    if (EqualsIgnoreCase(named.name, value)) {
      out = FromRgba(named.rgba);
      return true;
    }
  }
  return false;
}

void ParseRichText(std::string_view source, std::string& visible, std::vector<ColorRun>& runs) {
  visible.clear();
  runs.clear();
  if (source.find('<') == std::string_view::npos) {
    visible.assign(source);
    return;
  }

  // Pass 1: find the tags and pair them like brackets. Unpaired ones stay text.
  std::vector<Tag>& tags = tTags;
  std::vector<size_t>& stack = tStack;
  tags.clear();
  stack.clear();
  for (size_t i = source.find('<'); i != std::string_view::npos; i = source.find('<', i)) {
    Vec4 color(1.0f);
    if (source.compare(i, kClose.size(), kClose) == 0) {
      const size_t end = i + kClose.size();
      // A closer pairs with the latest opener still waiting. With none waiting it is not recorded,
      // so the second pass copies it as ordinary text.
      if (!stack.empty()) {
        tags[stack.back()].matched = true;
        stack.pop_back();
        tags.push_back({i, end, false, true, color});
      }
      i = end;
      continue;
    }
    if (source.size() - i >= kOpenPrefix.size() &&
        EqualsIgnoreCase(source.substr(i, kOpenPrefix.size()), kOpenPrefix)) {
      if (const size_t end = ReadOpenTag(source, i, color); end != 0) {
        // The index is taken before the push, so it is the new tag's own position. The tag stays
        // unmatched until a closer finds it.
        stack.push_back(tags.size());
        tags.push_back({i, end, true, false, color});
        i = end;
        continue;
      }
    }
    // Steps over just this '<', so a proper tag starting inside the refused text is still found.
    ++i;
  }

  // Pass 2: copy text and unmatched tags; matched tags open and close colour runs.
  stack.clear();
  size_t copied = 0;
  // Appends the source from `copied` to `upTo` in the colour on top of the stack, extending the
  // last run when it touches and has the same colour. For "a<color=red>b</color>c" the calls get
  // 1, 13 and 22, giving "abc" with one red run [1, 2).
  const auto emit = [&](size_t upTo) {
    if (upTo <= copied) return;
    const size_t begin = visible.size();
    visible.append(source.substr(copied, upTo - copied));
    if (!stack.empty()) {
      const Vec4& color = tags[stack.back()].color;
      if (!runs.empty() && runs.back().end == begin && runs.back().color == color) {
        runs.back().end = visible.size();
      } else {
        runs.push_back({begin, visible.size(), color});
      }
    }
    copied = upTo;
  };
  for (size_t t = 0; t < tags.size(); ++t) {
    const Tag& tag = tags[t];
    // Leaves `copied` where it is, so the unmatched tag's characters go out with the next stretch.
    if (!tag.matched) continue;
    // Must come before the stack changes: text ahead of a tag belongs to the colour in force until
    // then.
    emit(tag.begin);
    copied = tag.end;
    if (tag.open) {
      stack.push_back(t);
    } else {
      // Cannot find the stack empty, as a closer is recorded only when it has paired with an
      // earlier opener.
      stack.pop_back();
    }
  }
  emit(source.size());
}

}  // namespace engine
