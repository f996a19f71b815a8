# The test build checks memory and undefined behaviour: every test program, every library
# and every program the tests start is built with AddressSanitizer and
# UndefinedBehaviorSanitizer, and the first report ends the process. The release build and
# the benchmarks are built without (QOR_BUILD_TESTS=OFF).
#
# The executables link the ASan runtime, so it comes first in every process's library list;
# a library loaded later with dlopen (libqordlgs.so) finds it there.
#
# The run-time options live in SanitizerEnvironment.cmake, which CTest reads before any
# test is listed or run: the environment it sets is ctest's own, so the test programs,
# their listing runs and every program a test starts inherit it.
option(QOR_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" ${QOR_BUILD_TESTS})

if(NOT QOR_SANITIZE)
  return()
endif()

add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
# The sources tell a build with AddressSanitizer by the macro g++ defines for it; clang defines
# it from version 18 on, with the same value.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  add_compile_definitions(__SANITIZE_ADDRESS__=1)
endif()
# Line tables only: reports still name file and line, the build takes less time and half
# the disk. No optimisation: -O1 runs the tests faster but costs more to compile than it
# saves.
add_compile_options(-g1)
add_link_options(-fsanitize=address,undefined)
# Executables are linked at a fixed address. A sanitized program holds 0.3 to 1.1 million
# addresses the loader would otherwise correct at each start (the sanitizers' descriptions
# of every global and every check), each in a page it then copies: a third of the page
# faults, and about as much of the processor time, of a test program that starts and ends
# without running a case. The shared libraries and the release build are unchanged.
add_link_options($<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:-no-pie>)

set(QOR_LEAK_SUPPRESSIONS ${CMAKE_CURRENT_LIST_DIR}/leak-suppressions.txt)
configure_file(${CMAKE_CURRENT_LIST_DIR}/SanitizerEnvironment.cmake.in
               ${PROJECT_BINARY_DIR}/SanitizerEnvironment.cmake @ONLY)
set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${PROJECT_BINARY_DIR}/SanitizerEnvironment.cmake)
