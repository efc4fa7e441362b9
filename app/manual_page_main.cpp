// emberwake_manpage OUT VERSION DATE: writes the manual page (app/manual_page.h) to OUT.

#include <cstdio>
#include <fstream>
#include <string>

#include "app/command_line.h"
#include "app/manual_page.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: emberwake_manpage OUT VERSION DATE\n");
    return 2;
  }
  const std::string page = app::ManualPage(app::Flags(), {argv[2], argv[3]});
  std::ofstream out(argv[1], std::ios::binary);
  out << page;
  out.close();
  if (!out) {
    std::fprintf(stderr, "emberwake_manpage: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
