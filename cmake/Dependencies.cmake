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
