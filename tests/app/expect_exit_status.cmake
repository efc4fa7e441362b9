# Runs a program and passes only when it exits with exactly STATUS and, if STDERR_MATCHES is given,
# its error output matches that regular expression. CTest's WILL_FAIL would pass on any failure,
# a crash among them; a crash shows here as a result that is not a number.
#
#   cmake -DSTATUS=2 [-DSTDERR_MATCHES=REGEX] -P expect_exit_status.cmake -- PROGRAM [ARGUMENTS...]

if(NOT DEFINED STATUS)
  message(FATAL_ERROR "expect_exit_status: STATUS is not set")
endif()

# The program and its arguments follow "--", which keeps cmake from reading them as its own options.
set(command "")
set(commandAt -1)
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(i RANGE 1 ${last})
  if(commandAt GREATER_EQUAL 0)
    # A CMake list would split an argument at its ';', and run some other command than the one given.
    if(CMAKE_ARGV${i} MATCHES ";")
      message(FATAL_ERROR "expect_exit_status: an argument holds a ';': ${CMAKE_ARGV${i}}")
    endif()
    list(APPEND command "${CMAKE_ARGV${i}}")
  elseif(CMAKE_ARGV${i} STREQUAL "--")
    set(commandAt ${i})
  endif()
endforeach()
if(NOT command)
  message(FATAL_ERROR "expect_exit_status: no program to run")
endif()

execute_process(COMMAND ${command} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT result STREQUAL "${STATUS}")
  message(FATAL_ERROR "expected exit status ${STATUS}, got '${result}'\nstderr:\n${err}")
endif()
if(DEFINED STDERR_MATCHES AND NOT err MATCHES "${STDERR_MATCHES}")
  message(FATAL_ERROR "stderr does not match '${STDERR_MATCHES}':\n${err}")
endif()
