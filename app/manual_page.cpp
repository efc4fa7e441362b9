#include "app/manual_page.h"

namespace app {

namespace {

// Plain text as roff reads it, within one line of text.
std::string RoffText(std::string_view text) {
  std::string out;
  bool option = false;  // within a word that starts with '-': a flag, all of whose '-' are minus signs
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const char before = i == 0 ? ' ' : text[i - 1];
    if (c == ' ') option = false;
    if (c == '-' && (before == ' ' || before == '(' || before == '[')) option = true;
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-' && option) {
      out += "\\-";
    } else {
      out += c;
    }
  }
  if (!out.empty() && (out.front() == '.' || out.front() == '\'')) out.insert(0, "\\&");
  return out;
}

constexpr const char* kDescription = R"(.SH DESCRIPTION
You are a fire-caster on a small island ringed by lava, sharing it with a crowd of bots that carry
player-like names. Everyone throws homing fireballs: a hit knocks the victim back, burns it, and
may bounce on or explode. Kills and hits level you up; every level grows you and offers three
talents; a live ranking shows who leads. When you fall, the life turns into account experience,
gold and rating, and the main menu sells new characters and weapons for the next run.
.PP
With no options the game opens its window on the main menu. It plays with the mouse, a touch
screen, the keyboard or a gamepad. F11 or Alt+Enter toggles fullscreen.
)";

constexpr const char* kRest = R"(.SH FILES
.TP
.I $XDG_DATA_HOME/emberwake/preferences.sqlite
The save: the player's records, settings and local leaderboard, one small SQLite database
(\fI~/.local/share/emberwake\fR when \fBXDG_DATA_HOME\fR is not set; \fB\-\-data\-dir\fR moves it).
.TP
.I $XDG_DATA_HOME/emberwake/emberwake.log
The log, which repeats what the game prints on standard error; past 4 MB it is moved to
\fIemberwake.log.1\fR.
.TP
.I prefix/share/games/emberwake
The game's data (languages, catalogue, arenas, animations, sounds), found from the program's own
folder, \fIprefix/games\fR; \fB\-\-assets\fR names another.
.SH ENVIRONMENT
.TP
.B XDG_DATA_HOME
The folder under which the data folder \fIemberwake\fR is made.
.TP
.B EMBERWAKE_ASSETS
The data folder, unless \fB\-\-assets\fR names one.
.SH EXIT STATUS
.TP
.B 0
The game ended normally.
.TP
.B 1
No window could be opened, the data folder is not the game's, a fault in its content stopped the
run, or a file asked for could not be written.
.TP
.B 2
An unknown option or a bad value; the usage text is printed.
.TP
.B 3
A headless run ended with a save that could not be stored.
)";

}  // namespace

std::string ManualPage(std::span<const FlagSpec> flags, const ManualPageFacts& facts) {
  std::string page;
  page += ".TH EMBERWAKE 6 \"" + std::string(facts.date) + "\" \"emberwake " + std::string(facts.version) +
          "\" \"Games\"\n";
  page += ".SH NAME\nemberwake \\- a top-down arena game of fire-casters\n";
  page += ".SH SYNOPSIS\n.B emberwake\n[\\fIoptions\\fR]\n";
  page += kDescription;
  page += ".SH OPTIONS\n";
  for (const FlagSpec& flag : flags) {
    page += ".TP\n.B ";
    page += RoffText(flag.name);
    if (!flag.valueName.empty()) {
      page += flag.valueOptional ? " [\\fI" : " \\fI";
      page += RoffText(flag.valueName);
      page += flag.valueOptional ? "\\fR]" : "\\fR";
    }
    page += '\n';
    page += RoffText(flag.help);
    page += '\n';
  }
  page += kRest;
  return page;
}

}  // namespace app
