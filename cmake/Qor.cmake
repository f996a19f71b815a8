# Helpers shared by every folder of the suite.
#
# qor_add_library(NAME [SHARED] SOURCES ... [LIBS ...])
#                                                   a static library of one folder; SHARED for
#                                                   the platform layers, whose state (current
#                                                   folders, clock, icon handles) is the
#                                                   process's and so must exist once in it
# qor_add_program(NAME SOURCES ... [LIBS ...] [DESTINATION dir])
#                                                   an installed program (home folder root by default),
#                                                   with the home folder's check at its start
# qor_add_test(NAME SOURCES ... [LIBS ...] [CORE] [SCREEN WxH])
#                                                   a GoogleTest program registered with CTest;
#                                                   CORE uses a QCoreApplication instead of a
#                                                   QApplication; SCREEN gives the offscreen
#                                                   platform one screen of that size
# qor_test_costs(PROGRAM PATTERN SECONDS [PATTERN SECONDS ...])
#                                                   the long tests of a test program, by a pattern
#                                                   of their names, and about how long each takes;
#                                                   each runs as a test of its own

# Installed programs find the suite's shared libraries at the home folder's root: beside
# themselves, or as many levels up as a tool lies below it (qor_add_program DESTINATION).
set(CMAKE_INSTALL_RPATH "$ORIGIN:$ORIGIN/../..")
set(CMAKE_BUILD_WITH_INSTALL_RPATH OFF)

function(qor_add_library name)
  cmake_parse_arguments(A "SHARED" "" "SOURCES;LIBS" ${ARGN})
  if(A_SHARED)
    add_library(${name} SHARED ${A_SOURCES})
    install(TARGETS ${name} LIBRARY DESTINATION . COMPONENT programs)
  else()
    add_library(${name} STATIC ${A_SOURCES})
  endif()
  target_link_libraries(${name} PUBLIC ${A_LIBS})
endfunction()

function(qor_add_program name)
  cmake_parse_arguments(A "" "DESTINATION" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  # Every program stops at start when its home folder is out of reach (settings/).
  target_link_libraries(${name} PRIVATE ${A_LIBS} qor_home_check)
  # The whole-session tests install every program.
  set_property(GLOBAL APPEND PROPERTY QOR_PROGRAMS ${name})
  if(NOT A_DESTINATION)
    set(A_DESTINATION .)
  else()
    # A tool below Utils finds the libraries as many levels up as it lies below the root.
    file(RELATIVE_PATH up /${A_DESTINATION} /)
    string(REGEX REPLACE "/$" "" up "${up}")
    set_target_properties(${name} PROPERTIES INSTALL_RPATH "$ORIGIN/${up}")
  endif()
  install(TARGETS ${name} RUNTIME DESTINATION ${A_DESTINATION} COMPONENT programs)
endfunction()

function(qor_add_test name)
  if(NOT QOR_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(A "CORE" "SCREEN" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  if(A_CORE)
    set(main qor_testmain_core)
  else()
    set(main qor_testmain)
  endif()
  if(A_SCREEN)
    if(A_CORE OR NOT A_SCREEN MATCHES "^([1-9][0-9]*)x([1-9][0-9]*)$")
      message(FATAL_ERROR "qor_add_test(${name}): SCREEN wants WIDTHxHEIGHT and a GUI test")
    endif()
    set(screenSource ${CMAKE_CURRENT_BINARY_DIR}/${name}_screen.cpp)
    file(CONFIGURE OUTPUT ${screenSource} CONTENT
      "#include \"platform/testing/TestScreen.h\"\nQSize qor::testing::TestScreenSize() { return QSize(${CMAKE_MATCH_1}, ${CMAKE_MATCH_2}); }\n")
    target_sources(${name} PRIVATE ${screenSource})
    set(main qor_testmain_screen)
  endif()
  target_link_libraries(${name} PRIVATE ${A_LIBS} ${main} qor_testsupport GTest::gtest GTest::gmock)
  # A path relative to the source root keeps compile lines the same in every clone (ccache).
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE QOR_TEST_FOLDER="${folder}")
  # CTest makes its tests from the list of cases: one per suite, one per long case
  # (AddTestGroups.cmake).
  qor_list_test_cases(${name} list)
  set(tests ${CMAKE_CURRENT_BINARY_DIR}/${name}_tests.cmake)
  file(GENERATE OUTPUT ${tests} CONTENT
"include([==[${PROJECT_SOURCE_DIR}/cmake/AddTestGroups.cmake]==])
qor_add_test_groups(
  RUNNER [==[$<TARGET_FILE:qor_test_runner>]==]
  PROGRAM [==[$<TARGET_FILE:${name}>]==]
  LIST [==[${list}]==]
  WORKING_DIRECTORY [==[${CMAKE_CURRENT_BINARY_DIR}]==]
  RESULTS [==[${PROJECT_BINARY_DIR}/Testing/Temporary/CaseResults]==]
  ENVIRONMENT [==[QOR_SOURCE_DIR=${PROJECT_SOURCE_DIR}]==]
  COSTS [==[$<JOIN:$<TARGET_PROPERTY:${name},QOR_TEST_COSTS>,]==] [==[>]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${tests})
endfunction()

# The cases of a GoogleTest program are listed as it is built, beside the other build steps
# rather than one program after the other as CTest starts; the listing needs no display
# (TestMain.cpp). A loaded machine may take more than a few seconds for it. `out` names the
# list's file (ListGoogleTests.cmake).
function(qor_list_test_cases target out)
  set(list ${CMAKE_CURRENT_BINARY_DIR}/${target}_cases.cmake)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -D PROGRAM=$<TARGET_FILE:${target}> -D OUTPUT=${list} -D TIMEOUT=60
            -P ${PROJECT_SOURCE_DIR}/cmake/ListGoogleTests.cmake
    BYPRODUCTS ${list}
    VERBATIM)
  set(${out} ${list} PARENT_SCOPE)
endfunction()

# CTest starts the tests of greater cost first, so that two long tests do not end a parallel
# run on their own. Once a build folder has run its tests, CTest orders them by the times it
# measured; before that (a fresh clone) by these costs. A case a pattern names runs as a
# test of its own, apart from the rest of its suite (AddTestGroups.cmake); patterns match
# names as SUITE.CASE.
function(qor_test_costs program)
  if(NOT TARGET ${program})
    return()
  endif()
  list(LENGTH ARGN n)
  math(EXPR odd "${n} % 2")
  if(n EQUAL 0 OR odd)
    message(FATAL_ERROR "qor_test_costs(${program}): PATTERN SECONDS pairs expected")
  endif()
  set_property(TARGET ${program} APPEND PROPERTY QOR_TEST_COSTS ${ARGN})
endfunction()
