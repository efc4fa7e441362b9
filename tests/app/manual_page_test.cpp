// The manual page: its OPTIONS are the flag table's rows, in order, written as roff text that
// groff cannot take for requests or escapes.

#include "app/manual_page.h"

#include <gtest/gtest.h>

#include <string>

namespace {

void NoAction(app::Options&, const app::FlagValue&) {}

std::string Options(const std::string& page) {
  const size_t from = page.find(".SH OPTIONS\n");
  const size_t to = page.find(".SH ", from + 1);
  return from == std::string::npos ? "" : page.substr(from, to - from);
}

}  // namespace

TEST(ManualPage, EveryFlagOfTheTableInOrder) {
  const std::string page = app::ManualPage(app::Flags(), {"1.3", "2027-01-03"});
  EXPECT_EQ(page.rfind(".TH EMBERWAKE 6 \"2027-01-03\" \"emberwake 1.3\" \"Games\"\n", 0), 0u);
  const std::string options = Options(page);
  size_t at = 0;
  for (const app::FlagSpec& flag : app::Flags()) {
    std::string name;
    for (const char c : flag.name) name += c == '-' ? "\\-" : std::string(1, c);
    SCOPED_TRACE(name);
    at = options.find(".TP\n.B " + name + (flag.valueName.empty() ? "\n" : " "), at);
    ASSERT_NE(at, std::string::npos) << "missing, or out of order";
    const size_t help = options.find('\n', at + 4) + 1;
    EXPECT_EQ(options.substr(help, options.find('\n', help) - help).size() > 0, !flag.help.empty());
  }
  EXPECT_EQ(options.find("\n.TP\n", at + 1), std::string::npos) << "a row the table does not have";
}

// Help lines and value names are the table's text, which may hold anything roff reads as its own.
TEST(ManualPage, TextIsEscapedForRoff) {
  const app::FlagSpec flags[] = {
      {"--odd-one",
       "DIR",
       ".starts like a request, has a \\ and --flags-in-it, well-known",
       {},
       NoAction,
       true},
      {"--quiet", "", "'starts like a request too", {}, NoAction},
  };
  const std::string options = Options(app::ManualPage(flags, {"1.3", "2027-01-03"}));
  EXPECT_EQ(options,
            ".SH OPTIONS\n"
            ".TP\n.B \\-\\-odd\\-one [\\fIDIR\\fR]\n"
            "\\&.starts like a request, has a \\e and \\-\\-flags\\-in\\-it, well-known\n"
            ".TP\n.B \\-\\-quiet\n"
            "\\&'starts like a request too\n");
}
