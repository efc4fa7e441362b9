# The library graph as CMake knows it, turned into the rule that check_layers.cmake enforces on
# every build. emberwake_library notes each library's folder and links; EmberwakeCheckLayers, called
# once every folder is added, writes what each folder may include and runs the check before any
# library compiles.

function(emberwake_note_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set_property(GLOBAL APPEND PROPERTY EMBERWAKE_LIBRARIES ${name})
  set_property(GLOBAL PROPERTY EMBERWAKE_FOLDER_${name} ${folder})
  set_property(GLOBAL PROPERTY EMBERWAKE_DEPS_${name} ${ARG_DEPS})
endfunction()

function(emberwake_check_layers)
  get_property(libraries GLOBAL PROPERTY EMBERWAKE_LIBRARIES)
  set(folders "")
  set(text "")
  foreach(library IN LISTS libraries)
    get_property(folder GLOBAL PROPERTY EMBERWAKE_FOLDER_${library})
    list(APPEND folders ${folder})
    # Everything the library links, through every library it links.
    set(reached "")
    get_property(pending GLOBAL PROPERTY EMBERWAKE_DEPS_${library})
    while(pending)
      list(POP_FRONT pending dep)
      if(dep IN_LIST libraries AND NOT dep IN_LIST reached)
        list(APPEND reached ${dep})
        get_property(more GLOBAL PROPERTY EMBERWAKE_DEPS_${dep})
        list(APPEND pending ${more})
      endif()
    endwhile()
    string(MAKE_C_IDENTIFIER "${folder}" id)
    foreach(dep IN LISTS reached)
      get_property(depFolder GLOBAL PROPERTY EMBERWAKE_FOLDER_${dep})
      string(APPEND text "list(APPEND EMBERWAKE_LAYER_ALLOWED_${id} ${depFolder})\n")
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES folders)
  set(layers ${CMAKE_BINARY_DIR}/layers.cmake)
  file(CONFIGURE OUTPUT ${layers} CONTENT "set(EMBERWAKE_LAYER_FOLDERS ${folders})\n${text}")
  add_custom_target(check_layers ALL
    COMMAND ${CMAKE_COMMAND} -DLAYERS=${layers} -DROOT=${PROJECT_SOURCE_DIR} -P ${PROJECT_SOURCE_DIR}/cmake/check_layers.cmake
    COMMENT "Checking that every include points down the library graph"
    VERBATIM)
  foreach(library IN LISTS libraries)
    add_dependencies(${library} check_layers)
  endforeach()
endfunction()
