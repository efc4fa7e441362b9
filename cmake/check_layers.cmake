# Refuses an include that points up the library graph: a file in one folder of the layout may
# include headers of its own folder and of the folders whose libraries its own library links
# (directly or through them), nothing else of the project. Every folder shares one include root,
# so the compiler alone would find an upward header and the mistake would surface, if at all, as a
# link error much later.
#
#   cmake -DLAYERS=<layers.cmake> -DROOT=<source dir> -P check_layers.cmake
#
# LAYERS defines EMBERWAKE_LAYER_FOLDERS (the folders, relative to ROOT) and, for each folder,
# EMBERWAKE_LAYER_ALLOWED_<folder as a C identifier>: the folders it may include.
cmake_minimum_required(VERSION 3.25)
include(${LAYERS})

set(faults "")
foreach(folder IN LISTS EMBERWAKE_LAYER_FOLDERS)
  string(MAKE_C_IDENTIFIER "${folder}" id)
  set(allowed ${folder} ${EMBERWAKE_LAYER_ALLOWED_${id}})
  file(GLOB files ${ROOT}/${folder}/*.h ${ROOT}/${folder}/*.cpp)
  list(SORT files)
  foreach(file IN LISTS files)
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" header "${line}")
      get_filename_component(dir "${header}" DIRECTORY)
      if(dir IN_LIST EMBERWAKE_LAYER_FOLDERS AND NOT dir IN_LIST allowed)
        file(RELATIVE_PATH shown ${ROOT} ${file})
        list(APPEND faults "${shown}: includes \"${header}\", but ${folder} does not build on ${dir}")
      endif()
    endforeach()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "upward includes (see the library graph in README.md):\n  ${text}")
endif()
