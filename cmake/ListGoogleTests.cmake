# Run as a test program is built (cmake -P): writes the names of its GoogleTest cases
# (SUITE.CASE, with a value-parameterised case's name as SUITE.CASE/PARAM) into a file that
# CTest reads to make its tests (AddTestGroups.cmake). The listing needs no display.
#
#   cmake -D PROGRAM=path -D OUTPUT=file -D TIMEOUT=seconds -P ListGoogleTests.cmake
foreach(var PROGRAM OUTPUT TIMEOUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "ListGoogleTests.cmake: ${var} is not set")
  endif()
endforeach()

execute_process(COMMAND ${PROGRAM} --gtest_list_tests
  TIMEOUT ${TIMEOUT}
  RESULT_VARIABLE status
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  file(REMOVE ${OUTPUT})
  message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed (${status}):\n${listing}${errors}")
endif()

# A suite's line is "SUITE." at the start, each of its cases follows as "  CASE"; a
# parameterised one carries a comment ("  # GetParam() = ...") that is no part of the name.
set(names "")
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
  string(REGEX REPLACE " *#.*$" "" line "${line}")
  if(line MATCHES "^([^ ].*)\\.$")
    set(suite ${CMAKE_MATCH_1})
  elseif(line MATCHES "^  ([^ ]+)$")
    if(NOT DEFINED suite)
      message(FATAL_ERROR "${PROGRAM}: a case before any suite in its listing:\n${listing}")
    endif()
    list(APPEND names "${suite}.${CMAKE_MATCH_1}")
  endif()
endforeach()

file(WRITE ${OUTPUT}.new "set(cases [==[${names}]==])\n")
file(RENAME ${OUTPUT}.new ${OUTPUT})
