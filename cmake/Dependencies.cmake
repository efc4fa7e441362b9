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

# Sound: SDL2_mixer plays; libvorbisfile measures Ogg clips when there is no device to decode for.
find_package(SDL2_mixer REQUIRED)
pkg_check_modules(VORBISFILE REQUIRED IMPORTED_TARGET vorbisfile)

# Canvas UI: text through SDL2_ttf (fonts found with fontconfig), GL through libepoxy, images and
# atlas packing through stb. Guarded so that other folders may ask for the same modules.
if(NOT TARGET PkgConfig::SDL2_TTF)
  pkg_check_modules(SDL2_TTF REQUIRED IMPORTED_TARGET SDL2_ttf)
endif()
if(NOT TARGET PkgConfig::FONTCONFIG)
  pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
endif()
if(NOT TARGET PkgConfig::EPOXY)
  pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
endif()
if(NOT TARGET PkgConfig::STB)
  pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
endif()
