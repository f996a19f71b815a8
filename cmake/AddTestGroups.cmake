# Read by CTest: the tests of one GoogleTest program, from the list of its cases written as
# it was built (ListGoogleTests.cmake).
#
# Each process of a sanitizer build costs a few tenths of a second to start and end (loading,
# relocation, the leak check), so the cases of one program run in one process, as the CTest
# test "PROGRAM.*" (a program of one suite: "SUITE.*"; of one case: that case's name). A case
# that a cost pattern names (qor_test_costs) is a long one: it runs alone as the test
# "SUITE.CASE", so that CTest can start it first and run it beside the others. A pattern that
# names a suite's test instead ("^SUITE\\.\\*$") has its cases run together in one process,
# as the test "SUITE.*" of that cost, outside the program's test: a suite of long cases that
# share what they set up once (a private X server). Until CTest
# has measured them, a program's test costs a second for every five cases (about what its
# cases take), a suite's test its number of cases: more cases start earlier.
#
# A selection by name (ctest -R REGEX) that names suites or cases inside a program's test
# and not the program's test itself gets those as tests of their own ("SUITE.*", or the case
# "SUITE.CASE"), so that `ctest -R 'Suite\.Case$'` runs that case rather than finding no
# test. An exclusion (ctest -E REGEX) has the program's suites as tests of their own, so that
# it can leave any of them out.
#
# A case that an APART pattern names is no test of the run: a step of its own runs it after
# the tests (the soak, `./qor test`). It is a test, alone, only when a selection by name
# (ctest -R REGEX) names it, as `./qor soak` does.
#
# Each test starts the program through RUNNER (TestRunner.cpp), which runs the cases after
# one that ended the program in a new process, ends with 77 when every case was skipped
# (CTest shows the test as skipped), and writes what became of each case to the file
# QOR_TEST_RESULTS names, one file per test in RESULTS, which ./qor test sums up at its end.
#
# Each test of the program needs the fixtures FIXTURES (qor_test_fixture) and gets the
# variables FIXTURE_ENVIRONMENT beside ENVIRONMENT.
#
#   qor_add_test_groups(RUNNER path PROGRAM path LIST file WORKING_DIRECTORY dir RESULTS dir
#                       [ENVIRONMENT var=value ...] [COSTS pattern seconds ...]
#                       [APART pattern ...]
#                       [FIXTURES name ...] [FIXTURE_ENVIRONMENT var=value ...])
function(qor_add_test_groups)
  cmake_parse_arguments(A "" "RUNNER;PROGRAM;LIST;WORKING_DIRECTORY;RESULTS"
                        "ENVIRONMENT;COSTS;APART;FIXTURES;FIXTURE_ENVIRONMENT" ${ARGN})
  # A program with no fixture, or no case apart, has them as empty arguments.
  list(REMOVE_ITEM A_FIXTURES "")
  list(REMOVE_ITEM A_FIXTURE_ENVIRONMENT "")
  list(REMOVE_ITEM A_APART "")
  list(APPEND A_ENVIRONMENT ${A_FIXTURE_ENVIRONMENT})
  get_filename_component(program ${A_PROGRAM} NAME)
  if(NOT EXISTS ${A_LIST})
    # Not built yet: a test that fails and says so.
    add_test(${program}_NOT_BUILT ${program}_NOT_BUILT)
    return()
  endif()
  include(${A_LIST})
  qor_selection_by_name(selection exclusion)

  set(suites "")
  foreach(case IN LISTS cases)
    string(FIND "${case}" "." dot)
    string(SUBSTRING "${case}" 0 ${dot} suite)
    string(MAKE_C_IDENTIFIER "${suite}" key)
    if(NOT DEFINED grouped_${key})
      list(APPEND suites "${suite}")
      set(grouped_${key} "")
      set(alone_${key} "")
    endif()
    qor_cost_of(cost "${case}" ${A_COSTS})
    qor_is_apart(apart "${case}" ${A_APART})
    if(apart)
      # Left out of every other test of the program; a test only when a selection names it.
      list(APPEND alone_${key} "${case}")
      if(NOT "${selection}" STREQUAL "" AND "${case}" MATCHES "${selection}")
        qor_add_one_test("${case}" "${case}" "${cost}")
      endif()
    elseif(cost STREQUAL "")
      list(APPEND grouped_${key} "${case}")
    else()
      list(APPEND alone_${key} "${case}")
      qor_add_one_test("${case}" "${case}" ${cost})
    endif()
  endforeach()

  # Each suite's cases that run together, as one test: its name and its filter.
  set(shared "")
  set(filters "")
  set(excepted "")
  set(count 0)
  foreach(suite IN LISTS suites)
    string(MAKE_C_IDENTIFIER "${suite}" key)
    list(LENGTH grouped_${key} n)
    if(n EQUAL 0)
      continue()
    endif()
    math(EXPR count "${count} + ${n}")
    if(n EQUAL 1)
      set(name_${key} "${grouped_${key}}")
      set(filter_${key} "${grouped_${key}}")
      list(APPEND filters "${grouped_${key}}")
    else()
      set(name_${key} "${suite}.*")
      set(filter_${key} "${suite}.*")
      list(APPEND filters "${suite}.*")
      if(alone_${key})
        list(JOIN alone_${key} ":" alone)
        string(APPEND filter_${key} "-${alone}")
        list(APPEND excepted ${alone_${key}})
      endif()
    endif()
    list(APPEND shared "${suite}")
  endforeach()

  # The suites a cost pattern names as a whole: tests of their own.
  set(costed "")
  foreach(suite IN LISTS shared)
    string(MAKE_C_IDENTIFIER "${suite}" key)
    qor_cost_of(cost "${suite}.*" ${A_COSTS})
    if(NOT cost STREQUAL "")
      list(APPEND costed "${suite}")
      list(REMOVE_ITEM filters "${filter_${key}}" "${name_${key}}")
      list(LENGTH grouped_${key} n)
      math(EXPR count "${count} - ${n}")
      qor_add_one_test("${name_${key}}" "${filter_${key}}" ${cost})
      # A selection that names cases of it and not its test gets those cases.
      if(NOT "${selection}" STREQUAL "" AND NOT "${name_${key}}" MATCHES "${selection}")
        qor_add_selected_cases()
      endif()
    endif()
  endforeach()
  if(costed)
    list(REMOVE_ITEM shared ${costed})
  endif()

  list(LENGTH shared suiteCount)
  if(suiteCount EQUAL 0)
    return()
  endif()
  set(inProgramTest OFF)
  if(suiteCount GREATER 1 AND "${exclusion}" STREQUAL "")
    # The program's test, and what a selection names inside it.
    set(inProgramTest ON)
    set(name "${program}.*")
    list(JOIN filters ":" filter)
    if(excepted)
      list(JOIN excepted ":" alone)
      string(APPEND filter "-${alone}")
    endif()
    math(EXPR programCost "(${count} + 4) / 5")
    qor_add_one_test("${name}" "${filter}" ${programCost})
    if("${selection}" STREQUAL "" OR "${name}" MATCHES "${selection}")
      return()
    endif()
  endif()
  foreach(suite IN LISTS shared)
    string(MAKE_C_IDENTIFIER "${suite}" key)
    set(named OFF)
    if(NOT "${selection}" STREQUAL "" AND "${name_${key}}" MATCHES "${selection}")
      set(named ON)
    endif()
    if(named OR NOT inProgramTest)
      list(LENGTH grouped_${key} n)
      if(n EQUAL 1)
        set(n "")
      endif()
      qor_add_one_test("${name_${key}}" "${filter_${key}}" "${n}")
    endif()
    if(NOT "${selection}" STREQUAL "" AND NOT named)
      qor_add_selected_cases()
    endif()
  endforeach()
endfunction()

# The cost the last of the PATTERN SECONDS pairs that matches `name` gives; "" when none does.
function(qor_cost_of out name)
  set(cost "")
  set(pairs ${ARGN})
  while(pairs)
    list(POP_FRONT pairs pattern seconds)
    if("${name}" MATCHES "${pattern}")
      set(cost ${seconds})
    endif()
  endwhile()
  set(${out} "${cost}" PARENT_SCOPE)
endfunction()

# Whether one of the APART `patterns` names `name`.
function(qor_is_apart out name)
  set(apart FALSE)
  foreach(pattern IN LISTS ARGN)
    if("${name}" MATCHES "${pattern}")
      set(apart TRUE)
    endif()
  endforeach()
  set(${out} ${apart} PARENT_SCOPE)
endfunction()

# The cases of the caller's suite (`key`) that its `selection` names, each a test of its own.
macro(qor_add_selected_cases)
  foreach(case IN LISTS grouped_${key})
    if(case MATCHES "${selection}")
      qor_add_one_test("${case}" "${case}" "")
    endif()
  endforeach()
endmacro()

# The regular expressions this run of CTest selects tests by (-R, --tests-regex) and leaves
# tests out by (-E, --exclude-regex), read from its own command line, which CTest gives no
# test file; "" when it names none.
function(qor_selection_by_name selectionOut exclusionOut)
  set(selection "")
  set(exclusion "")
  if(EXISTS /proc/self/cmdline)
    file(STRINGS /proc/self/cmdline arguments)
    set(take "")
    foreach(argument IN LISTS arguments)
      if(take)
        set(${take} "${argument}")
        set(take "")
      elseif(argument STREQUAL "-R" OR argument STREQUAL "--tests-regex")
        set(take selection)
      elseif(argument STREQUAL "-E" OR argument STREQUAL "--exclude-regex")
        set(take exclusion)
      endif()
    endforeach()
  endif()
  set(${selectionOut} "${selection}" PARENT_SCOPE)
  set(${exclusionOut} "${exclusion}" PARENT_SCOPE)
endfunction()

# One CTest test: the program run with a GoogleTest filter. Uses the caller's A_ values and
# `program`. A name another program's test has taken already (two programs built from one
# source for two screens, a suite's name in two programs) is followed by "@PROGRAM", so that
# no two tests, nor their records of cases, share a name.
macro(qor_add_one_test name filter cost)
  string(MAKE_C_IDENTIFIER "${name}" results)
  get_property(taken GLOBAL PROPERTY QOR_TEST_NAMED_${results})
  if(taken)
    set(testName "${name}@${program}")
    string(MAKE_C_IDENTIFIER "${testName}" results)
  else()
    set(testName "${name}")
  endif()
  set_property(GLOBAL PROPERTY QOR_TEST_NAMED_${results} ON)
  add_test("${testName}" "${A_RUNNER}" "${A_PROGRAM}" "--gtest_filter=${filter}")
  set(environment ${A_ENVIRONMENT})
  if(A_RESULTS)
    list(APPEND environment "QOR_TEST_RESULTS=${A_RESULTS}/${results}.cases")
  endif()
  set_tests_properties("${testName}" PROPERTIES
    WORKING_DIRECTORY "${A_WORKING_DIRECTORY}"
    ENVIRONMENT "${environment}"
    SKIP_RETURN_CODE 77)
  if(NOT "${cost}" STREQUAL "")
    set_tests_properties("${testName}" PROPERTIES COST ${cost})
  endif()
  if(A_FIXTURES)
    set_tests_properties("${testName}" PROPERTIES FIXTURES_REQUIRED "${A_FIXTURES}")
  endif()
endmacro()
