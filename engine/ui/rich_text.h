#pragma once
// Rich-text colour tags in label text: <color="red">…</color>, <color=red>…</color> and
// <color=#rrggbb> or <color=#rrggbbaa>. Tags nest; the innermost colour wins. A tag that is not
// well formed, names an unknown colour, or has no partner (an opening tag never closed, a closing
// tag with nothing open) is not a tag: it is shown literally, as the characters it is made of.
// Other tags (<b>, <size=…>) are not understood and are shown literally too.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

// A stretch of the visible text drawn in one tag colour. Text outside every run uses the label's
// own colour.
struct ColorRun {
  size_t begin = 0;  // byte range in the visible text
  size_t end = 0;
  Vec4 color{1.0f};  // rgba, 0..1
};

// Splits `source` into the text to show (`visible`) and the colour runs of its tags. Both outputs
// are overwritten; their capacity is reused, so a steady caller allocates nothing.
void ParseRichText(std::string_view source, std::string& visible, std::vector<ColorRun>& runs);

// A colour name (the HTML basic names and a few more: "red", "green", "orange", "grey" ...) or a
// "#rrggbb" / "#rrggbbaa" value. Returns false, leaving `out` alone, for anything else.
bool ParseColorValue(std::string_view value, Vec4& out);

}  // namespace engine
