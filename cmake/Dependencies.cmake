# Every third-party library comes from Debian's packages (scripts/packages.txt lists them).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(glm REQUIRED)
find_package(SQLite3 REQUIRED)

if(NOT TARGET glm::glm)
  add_library(glm::glm INTERFACE IMPORTED)
endif()
target_compile_definitions(glm::glm INTERFACE GLM_FORCE_XYZW_ONLY GLM_ENABLE_EXPERIMENTAL)

if(EMBERWAKE_TESTS)
  find_package(GTest REQUIRED)
endif()
if(EMBERWAKE_BENCH)
  find_package(benchmark REQUIRED)
endif()

# SDL2 and its companions; the targets exist in Debian 12's CMake configs.
find_package(SDL2 REQUIRED)
if(NOT TARGET SDL2::SDL2)
  add_library(SDL2::SDL2 INTERFACE IMPORTED)
  target_include_directories(SDL2::SDL2 INTERFACE ${SDL2_INCLUDE_DIRS})
  target_link_libraries(SDL2::SDL2 INTERFACE ${SDL2_LIBRARIES})
endif()

# OpenGL 3.3 core function loading.
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
add_library(Epoxy::Epoxy ALIAS PkgConfig::EPOXY)

# stb's single-file image reader and writer; we compile the implementations ourselves.
find_path(STB_INCLUDE_DIR stb_image_write.h PATH_SUFFIXES stb REQUIRED)
add_library(Stb::Image INTERFACE IMPORTED)
target_include_directories(Stb::Image SYSTEM INTERFACE ${STB_INCLUDE_DIR})

# Screenshots and the renderer's tests run the game under a virtual display.
find_program(XVFB_RUN xvfb-run)

# Bullet 3 (single precision). Its pkg-config file lists the include folder the headers expect.
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)

# Recast/Detour ship no CMake or pkg-config files: headers live under recastnavigation/.
find_path(RECAST_INCLUDE_DIR recastnavigation/Recast.h REQUIRED)
find_library(RECAST_LIBRARY Recast REQUIRED)
find_library(DETOUR_LIBRARY Detour REQUIRED)
find_library(DETOUR_CROWD_LIBRARY DetourCrowd REQUIRED)
if(NOT TARGET recast::recast)
  add_library(recast::recast INTERFACE IMPORTED)
  target_include_directories(recast::recast SYSTEM INTERFACE ${RECAST_INCLUDE_DIR})
  target_link_libraries(recast::recast INTERFACE ${DETOUR_CROWD_LIBRARY} ${DETOUR_LIBRARY} ${RECAST_LIBRARY})
endif()

# Sound: SDL2_mixer plays; libvorbisfile measures Ogg clips when there is no device to decode for.
find_package(SDL2_mixer REQUIRED)
pkg_check_modules(VORBISFILE REQUIRED IMPORTED_TARGET vorbisfile vorbis)

# Canvas UI: text through SDL2_ttf, with its fonts found through fontconfig. (GL and stb as above.)
if(NOT TARGET PkgConfig::SDL2_TTF)
  pkg_check_modules(SDL2_TTF REQUIRED IMPORTED_TARGET SDL2_ttf)
endif()
if(NOT TARGET PkgConfig::FONTCONFIG)
  pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
endif()
