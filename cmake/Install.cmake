# Where `cmake --install` puts the game, as Debian lays out its games: the program in <prefix>/games,
# its data (the authored assets and the generated sounds, in one folder) in
# <prefix>/share/games/emberwake. The program finds that folder from its own place
# (engine/platform/resources.h), so a prefix can be anywhere.
set(CMAKE_INSTALL_BINDIR games CACHE PATH "Where the game's program is installed")
include(GNUInstallDirs)
set(EMBERWAKE_INSTALL_DATADIR ${CMAKE_INSTALL_DATAROOTDIR}/games/emberwake)
if(IS_ABSOLUTE "${CMAKE_INSTALL_BINDIR}" OR IS_ABSOLUTE "${EMBERWAKE_INSTALL_DATADIR}")
  message(FATAL_ERROR "CMAKE_INSTALL_BINDIR and CMAKE_INSTALL_DATAROOTDIR must be relative to the prefix: "
                      "the installed program finds its data from its own folder")
endif()
file(RELATIVE_PATH EMBERWAKE_DATA_FROM_BINDIR /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${EMBERWAKE_INSTALL_DATADIR})
