#pragma once
// The manual page, emberwake(6), in roff: its OPTIONS section is the flag table that --help lists,
// so the two cannot tell different stories. The build writes it (emberwake_manpage) and installs
// it gzipped under share/man/man6.

#include <span>
#include <string>
#include <string_view>

#include "app/command_line.h"

namespace app {

struct ManualPageFacts {
  std::string_view version;  // "1.3"
  std::string_view date;     // of the release, "2027-01-03"
};

// The whole page. Each flag's name, value and help line are written as roff text: every '-' of a
// word that starts with one (a flag) is a minus sign ("\-"), other hyphens stay; a backslash is
// "\e"; and a line that would start with a control character ('.' or '\'') starts with "\&".
std::string ManualPage(std::span<const FlagSpec> flags, const ManualPageFacts& facts);

}  // namespace app
