# Helpers shared by every folder of the suite.
#
# qor_add_library(NAME [SHARED] SOURCES ... [LIBS ...])
#                                                   a static library of one folder; SHARED for
#                                                   the platform layers, whose state (current
#                                                   folders, clock, icon handles) is the
#                                                   process's and so must exist once in it:
#                                                   NAME then names its part of a shared library,
#                                                   qor_os or qor_platform (qor_add_platform_library)
# qor_add_program(NAME SOURCES ... [LIBS ...] [DESTINATION dir])
#                                                   an installed program (home folder root by default),
#                                                   with the home folder's check at its start
# qor_add_test(NAME SOURCES ... [LIBS ...] [CORE] [SCREEN WxH ...])
#                                                   a GoogleTest program registered with CTest;
#                                                   CORE uses a QCoreApplication instead of a
#                                                   QApplication; SCREEN gives the offscreen
#                                                   platform one screen of that size; several
#                                                   sizes make one program NAME_WxH for each,
#                                                   of the same objects
# qor_test_costs(PROGRAM PATTERN SECONDS [PATTERN SECONDS ...])
#                                                   the long tests of a test program, by a pattern
#                                                   of their names, and about how long each takes;
#                                                   each runs as a test of its own
# qor_test_apart(PROGRAM PATTERN ...)              the cases of a test program, by a pattern of
#                                                   their names, that a step of their own runs
#                                                   after the tests (the soak): no test of the run
#                                                   unless a selection by name names them
# qor_test_fixture(PROGRAM FIXTURE [VAR=VALUE ...])
#                                                   every test of a test program needs what the
#                                                   CTest fixture FIXTURE prepares once a run,
#                                                   and finds it through the variables given

# Installed programs find the suite's shared libraries at the home folder's root: beside
# themselves, or as many levels up as a tool lies below it (qor_add_program DESTINATION).
set(CMAKE_INSTALL_RPATH "$ORIGIN:$ORIGIN/../..")
set(CMAKE_BUILD_WITH_INSTALL_RPATH OFF)

# The platform layers, each a part of a shared library: the base services (no window library,
# no D-Bus) of libqor_os.so, the system bus's services of libqor_bus.so, and the window system
# and windowing of libqor_platform.so; the last two need the first.
set(QOR_PLATFORM_LAYERS qor_os qor_bus qor_x11 qor_pm)

function(qor_add_library name)
  cmake_parse_arguments(A "SHARED" "" "SOURCES;LIBS" ${ARGN})
  if(A_SHARED)
    if(NOT name IN_LIST QOR_PLATFORM_LAYERS)
      message(FATAL_ERROR "qor_add_library(${name} SHARED): not one of QOR_PLATFORM_LAYERS")
    endif()
    # The layer's objects, compiled as the other layers' are, which lie in the same library.
    add_library(${name}_objects OBJECT ${A_SOURCES})
    set(libs ${A_LIBS})
    list(REMOVE_ITEM libs ${QOR_PLATFORM_LAYERS})
    target_link_libraries(${name}_objects PUBLIC ${libs})
    if(name STREQUAL "qor_os")
      set(library qor_os_library)
    elseif(name STREQUAL "qor_bus")
      set(library qor_bus_library)
    else()
      set(library qor_platform)
    endif()
    set_property(GLOBAL APPEND PROPERTY QOR_PARTS_OF_${library} ${name}_objects)
    # Its users link the library and get what they got from the layer alone: its libraries,
    # the layers below it among them.
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${library} ${A_LIBS})
  else()
    add_library(${name} STATIC ${A_SOURCES})
    target_link_libraries(${name} PUBLIC ${A_LIBS})
  endif()
endfunction()

# The platform layers as three shared libraries: libqor_os.so, the base services,
# libqor_bus.so, those of the system bus (the disk service, logind), and libqor_platform.so,
# the window system and windowing; the last two need the first. The loader
# finds, maps and binds one library for the layers of each kind, and the Qt symbols they
# share are bound once (1.4 million instructions less at a program's start than a library a
# layer). A program without windows (the copier's job) loads only the first, and so none of
# Qt's window libraries nor D-Bus. Called once the platform's folders are added.
function(qor_add_platform_library)
  qor_add_layers_library(qor_os_library qor_os "")
  qor_add_layers_library(qor_bus_library qor_bus "$ORIGIN")
  target_link_libraries(qor_bus_library PRIVATE qor_os_library)
  qor_add_layers_library(qor_platform qor_platform "$ORIGIN")
  target_link_libraries(qor_platform PRIVATE qor_os_library)
endfunction()

function(qor_add_layers_library target output search)
  get_property(parts GLOBAL PROPERTY QOR_PARTS_OF_${target})
  add_library(${target} SHARED)
  target_link_libraries(${target} PRIVATE ${parts})
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ${output} DISABLE_PRECOMPILE_HEADERS ON
                                             LINKER_LANGUAGE CXX)
  # Its calls to its own functions are bound as it is linked, not looked up at each start
  # (0.5 million instructions). Its data is still looked up, so that a variable has one
  # address in the process; the programs are position-independent and so take a function's
  # address from the library, as Qt's own libraries, linked the same way, require.
  target_link_options(${target} PRIVATE -Wl,-Bsymbolic-functions)
  # It needs only the system's libraries and the suite's beside it (`search`: its own folder,
  # or none), in the build tree as where it is installed: given the programs' install path,
  # CMake would leave room for it in the build tree as a list of empty entries, each of which
  # the loader reads as the folder a program was started in.
  set_target_properties(${target} PROPERTIES INSTALL_RPATH "${search}" BUILD_WITH_INSTALL_RPATH ON)
  install(TARGETS ${target} LIBRARY DESTINATION . COMPONENT programs)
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
  cmake_parse_arguments(A "CORE" "" "SOURCES;LIBS;SCREEN" ${ARGN})
  if(A_CORE)
    set(main qor_testmain_core)
  else()
    set(main qor_testmain)
  endif()
  # A path relative to the source root keeps compile lines the same in every clone (ccache).
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  if(NOT A_SCREEN)
    add_executable(${name} ${A_SOURCES})
    qor_test_program(${name} ${main} ${folder})
    return()
  endif()
  if(A_CORE)
    message(FATAL_ERROR "qor_add_test(${name}): SCREEN wants a GUI test")
  endif()
  list(LENGTH A_SCREEN screens)
  if(screens GREATER 1)
    # The programs for several screens share their objects: only the screen's size is
    # compiled for each.
    add_library(${name}_objects OBJECT ${A_SOURCES})
    target_link_libraries(${name}_objects PRIVATE ${A_LIBS} qor_testmain_screen qor_testsupport GTest::gtest GTest::gmock)
    target_compile_definitions(${name}_objects PRIVATE QOR_TEST_FOLDER="${folder}")
  endif()
  foreach(screen IN LISTS A_SCREEN)
    if(NOT screen MATCHES "^([1-9][0-9]*)x([1-9][0-9]*)$")
      message(FATAL_ERROR "qor_add_test(${name}): SCREEN wants WIDTHxHEIGHT, not ${screen}")
    endif()
    set(program ${name})
    if(screens GREATER 1)
      set(program ${name}_${screen})
    endif()
    set(screenSource ${CMAKE_CURRENT_BINARY_DIR}/${program}_screen.cpp)
    file(CONFIGURE OUTPUT ${screenSource} CONTENT
      "#include \"platform/testing/TestScreen.h\"\nQSize qor::testing::TestScreenSize() { return QSize(${CMAKE_MATCH_1}, ${CMAKE_MATCH_2}); }\n")
    if(screens GREATER 1)
      add_executable(${program} ${screenSource})
      target_link_libraries(${program} PRIVATE ${name}_objects)
      # Its one line of its own compiles in a fraction of the time it takes to load a set of
      # precompiled headers.
      set_target_properties(${program} PROPERTIES DISABLE_PRECOMPILE_HEADERS ON)
    else()
      add_executable(${program} ${A_SOURCES} ${screenSource})
    endif()
    qor_test_program(${program} qor_testmain_screen ${folder})
  endforeach()
endfunction()

# The rest of qor_add_test for one test program: its libraries, and its cases as CTest's tests.
function(qor_test_program name main folder)
  target_link_libraries(${name} PRIVATE ${A_LIBS} ${main} qor_testsupport GTest::gtest GTest::gmock)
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
  COSTS [==[$<JOIN:$<TARGET_PROPERTY:${name},QOR_TEST_COSTS>,]==] [==[>]==]
  APART [==[$<JOIN:$<TARGET_PROPERTY:${name},QOR_TEST_APART>,]==] [==[>]==]
  FIXTURES [==[$<JOIN:$<TARGET_PROPERTY:${name},QOR_TEST_FIXTURES>,]==] [==[>]==]
  FIXTURE_ENVIRONMENT [==[$<JOIN:$<TARGET_PROPERTY:${name},QOR_TEST_ENVIRONMENT>,]==] [==[>]==])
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

# Cases a step of their own runs after the tests, outside CTest's run (AddTestGroups.cmake).
function(qor_test_apart program)
  if(NOT TARGET ${program})
    return()
  endif()
  if(NOT ARGN)
    message(FATAL_ERROR "qor_test_apart(${program}): a PATTERN expected")
  endif()
  set_property(TARGET ${program} APPEND PROPERTY QOR_TEST_APART ${ARGN})
endfunction()

# What a CTest fixture prepares once a run, for every test of a test program: the fixture's
# own test (FIXTURES_SETUP FIXTURE) runs before them, also when a selection names only one of
# them; the variables tell them where to find what it prepared.
function(qor_test_fixture program fixture)
  if(NOT TARGET ${program})
    return()
  endif()
  set_property(TARGET ${program} APPEND PROPERTY QOR_TEST_FIXTURES ${fixture})
  set_property(TARGET ${program} APPEND PROPERTY QOR_TEST_ENVIRONMENT ${ARGN})
endfunction()

# Precompiled headers. Nearly every source of the suite includes Qt's headers, and every
# test GoogleTest's; reading them is most of what a compile costs. A build tree precompiles
# four sets of headers once, each in a target of its own, and every other target reuses the
# one set its libraries allow (qor_reuse_precompiled_headers, called once all targets exist):
#   qor_pch_core          the standard library and Qt Core
#   qor_pch_widgets       the core set with Qt GUI and Qt Widgets
#   qor_pch_tests         the core set with GoogleTest and the files and folders tests use
#   qor_pch_widget_tests  both
# GCC takes a precompiled header only where each macro defined on the command line that
# made it is defined alike, so each set is made with no more definitions than its users all
# have. Each set costs its users its loading, also for the headers they do not include: a
# set holds the headers most of its users include, no more. QOR_PRECOMPILE_HEADERS=OFF
# builds without them, which shows an include that a source forgot.
option(QOR_PRECOMPILE_HEADERS "Precompile the common Qt, standard-library and GoogleTest headers" ON)

set(QOR_PCH_CORE_HEADERS
  <algorithm> <array> <cstdint> <cstring> <functional> <map> <memory> <optional> <string>
  <utility> <vector>
  <QByteArray> <QHash> <QList> <QMap> <QObject> <QString> <QStringList> <QVariant>)
set(QOR_PCH_WIDGETS_HEADERS
  <QAbstractButton> <QAction> <QApplication> <QDialog> <QFont> <QFrame> <QIcon> <QImage>
  <QLabel> <QPainter> <QPalette> <QPixmap> <QPushButton> <QTimer> <QWidget>)
set(QOR_PCH_TESTS_HEADERS
  <filesystem> <gtest/gtest.h> <QDateTime> <QDir> <QFile> <QFileInfo> <QTemporaryDir>)

# The libraries whose usage requirements a target gets: those it links, and those they
# link publicly, all the way down.
function(qor_usage_libraries out target)
  get_target_property(queue ${target} LINK_LIBRARIES)
  set(seen "")
  while(queue)
    list(POP_FRONT queue lib)
    if(NOT TARGET "${lib}")
      continue()  # a generator expression, a flag or a plain library file
    endif()
    get_target_property(aliased ${lib} ALIASED_TARGET)
    if(aliased)
      set(lib ${aliased})
    endif()
    if(lib IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${lib})
    get_target_property(more ${lib} INTERFACE_LINK_LIBRARIES)
    if(more)
      list(APPEND queue ${more})
    endif()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# Whether AUTOMOC finds a Qt object declared in a target's headers: the headers it lists and
# those beside its sources. Without one, its mocs_compilation.cpp is empty.
function(qor_declares_qt_objects out target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(folder ${target} SOURCE_DIR)
  set(headers "")
  foreach(source IN LISTS sources)
    if(source MATCHES "^\\$<")
      continue()
    endif()
    get_filename_component(source ${source} ABSOLUTE BASE_DIR ${folder})
    if(source MATCHES "\\.h$")
      list(APPEND headers ${source})
    elseif(source MATCHES "^(.*)\\.cpp$" AND EXISTS ${CMAKE_MATCH_1}.h)
      list(APPEND headers ${CMAKE_MATCH_1}.h)
    endif()
  endforeach()
  foreach(header IN LISTS headers)
    if(EXISTS ${header})
      file(STRINGS ${header} declared REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE" LIMIT_COUNT 1)
      if(declared)
        set(${out} TRUE PARENT_SCOPE)
        return()
      endif()
    endif()
  endforeach()
  set(${out} FALSE PARENT_SCOPE)
endfunction()

function(qor_add_precompiled_headers name)
  set(source ${PROJECT_BINARY_DIR}/${name}.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "// ${name} is there for its precompiled headers.\n")
  add_library(${name} OBJECT ${source})
  set_target_properties(${name} PROPERTIES AUTOMOC OFF)
  # clang checks the times of the headers a set was made from when a unit loads it: a set the
  # compiler cache kept from another checkout would not load.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    target_compile_options(${name} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
  endif()
  target_link_libraries(${name} PRIVATE ${ARGN})
endfunction()

# The sets, made before the folders add their targets: CMake places a set's header only for
# the targets generated after it.
function(qor_precompile_header_sets)
  if(NOT QOR_PRECOMPILE_HEADERS)
    return()
  endif()
  qor_add_precompiled_headers(qor_pch_core Qt6::Core)
  target_precompile_headers(qor_pch_core PRIVATE ${QOR_PCH_CORE_HEADERS})
  qor_add_precompiled_headers(qor_pch_widgets Qt6::Widgets)
  target_precompile_headers(qor_pch_widgets PRIVATE ${QOR_PCH_CORE_HEADERS} ${QOR_PCH_WIDGETS_HEADERS})
  if(QOR_BUILD_TESTS)
    qor_add_precompiled_headers(qor_pch_tests Qt6::Core GTest::gtest)
    target_precompile_headers(qor_pch_tests PRIVATE ${QOR_PCH_CORE_HEADERS} ${QOR_PCH_TESTS_HEADERS})
    qor_add_precompiled_headers(qor_pch_widget_tests Qt6::Widgets GTest::gtest)
    target_precompile_headers(qor_pch_widget_tests PRIVATE
      ${QOR_PCH_CORE_HEADERS} ${QOR_PCH_WIDGETS_HEADERS} ${QOR_PCH_TESTS_HEADERS})
  endif()
endfunction()

# Every target the build defines, in every folder.
function(qor_all_targets out)
  set(all "")
  set(folders ${PROJECT_SOURCE_DIR})
  while(folders)
    list(POP_FRONT folders folder)
    get_directory_property(more DIRECTORY ${folder} SUBDIRECTORIES)
    list(APPEND folders ${more})
    get_directory_property(targets DIRECTORY ${folder} BUILDSYSTEM_TARGETS)
    list(APPEND all ${targets})
  endwhile()
  set(${out} ${all} PARENT_SCOPE)
endfunction()

# A target that declares no Qt object, neither in its headers nor in a source that includes
# its own moc file, runs no moc: its AUTOMOC step and its empty mocs_compilation.cpp cost a
# clean build about a second each. The others run moc through cmake/MocOwnIncludes.sh.in,
# which gives it only the suite's include folders: reading Qt's and the standard library's
# headers behind every file it is given was nearly all of the moc steps' time (220-280 s of
# processor time in a clean test build, 26-29 s without), for the same meta-objects. Called
# once all targets exist, before qor_reuse_precompiled_headers.
function(qor_moc_where_needed)
  get_target_property(QOR_QT_MOC Qt6::moc LOCATION)
  set(moc ${PROJECT_BINARY_DIR}/moc-own-includes)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/MocOwnIncludes.sh.in ${moc} @ONLY
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  qor_all_targets(targets)
  foreach(target IN LISTS targets)
    get_target_property(automoc ${target} AUTOMOC)
    if(NOT automoc)
      continue()
    endif()
    qor_declares_qt_objects(declared ${target})
    if(declared)
      set_target_properties(${target} PROPERTIES AUTOMOC_EXECUTABLE ${moc})
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    get_target_property(folder ${target} SOURCE_DIR)
    set(inSource FALSE)
    foreach(source IN LISTS sources)
      if(source MATCHES "^\\$<" OR NOT source MATCHES "\\.cpp$")
        continue()
      endif()
      get_filename_component(source ${source} ABSOLUTE BASE_DIR ${folder})
      if(EXISTS ${source})
        file(STRINGS ${source} declared REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE|#include \".*\\.moc\"" LIMIT_COUNT 1)
        if(declared)
          set(inSource TRUE)
          break()
        endif()
      endif()
    endforeach()
    if(inSource)
      set_target_properties(${target} PROPERTIES AUTOMOC_EXECUTABLE ${moc})
    else()
      set_target_properties(${target} PROPERTIES AUTOMOC OFF)
    endif()
  endforeach()
endfunction()

# Every target of the suite that compiles C++ against Qt reuses the set of headers that
# fits it. Called once, at the end of the top-level CMakeLists.txt.
function(qor_reuse_precompiled_headers)
  if(NOT QOR_PRECOMPILE_HEADERS)
    return()
  endif()
  qor_all_targets(targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    get_target_property(own ${target} PRECOMPILE_HEADERS)
    get_target_property(reused ${target} PRECOMPILE_HEADERS_REUSE_FROM)
    # A target with flags of its own (the fuzzer) says so with DISABLE_PRECOMPILE_HEADERS.
    get_target_property(disabled ${target} DISABLE_PRECOMPILE_HEADERS)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$"
       OR own OR reused OR disabled OR target MATCHES "^qor_pch_")
      continue()
    endif()
    qor_usage_libraries(libs ${target})
    if(NOT "Qt6::Core" IN_LIST libs)
      continue()
    endif()
    set(set qor_pch_core)
    if("Qt6::Widgets" IN_LIST libs)
      set(set qor_pch_widgets)
    endif()
    if(QOR_BUILD_TESTS AND "GTest::gtest" IN_LIST libs)
      if(set STREQUAL "qor_pch_widgets")
        set(set qor_pch_widget_tests)
      else()
        set(set qor_pch_tests)
      endif()
    endif()
    target_precompile_headers(${target} REUSE_FROM ${set})
    # An empty mocs_compilation.cpp compiles in a fraction of the time it takes to load a set.
    get_target_property(automoc ${target} AUTOMOC)
    if(automoc)
      qor_declares_qt_objects(declared ${target})
      if(NOT declared)
        get_target_property(built ${target} BINARY_DIR)
        set_source_files_properties(${built}/${target}_autogen/mocs_compilation.cpp
          TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
      endif()
    endif()
  endforeach()
endfunction()

# The sources listed in cmake/CompiledAlone.cmake compile as translation units of their own,
# outside the unit their target's other sources share. Called once, at the end of the
# top-level CMakeLists.txt.
function(qor_compile_alone)
  if(NOT QOR_UNITY_BUILD)
    return()
  endif()
  include(${PROJECT_SOURCE_DIR}/cmake/CompiledAlone.cmake)
  list(TRANSFORM QOR_COMPILED_ALONE PREPEND ${PROJECT_SOURCE_DIR}/)
  qor_all_targets(targets)
  foreach(target IN LISTS targets)
    get_target_property(sources ${target} SOURCES)
    if(NOT sources)
      continue()
    endif()
    get_target_property(sourceFolder ${target} SOURCE_DIR)
    foreach(source IN LISTS sources)
      if(source MATCHES "^\\$<")
        continue()
      endif()
      get_filename_component(path ${source} ABSOLUTE BASE_DIR ${sourceFolder})
      if(path IN_LIST QOR_COMPILED_ALONE)
        set_source_files_properties(${path} TARGET_DIRECTORY ${target}
          PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endforeach()
  endforeach()
endfunction()

# The loader looks each symbol up in a process's libraries in the order its program lists
# them, and nearly every look-up at start is for Qt or the C++ runtime: Qt's own libraries
# bind all of theirs at load, and a program's vtables name Qt's virtual functions. A program
# that links the suite's shared libraries lists Qt's before them, so that those look-ups do
# not pass the suite's libraries first: 1.0-1.3 million instructions less at each program's
# start, about a third of what the suite's libraries add to the loader's work. lld lists
# shared libraries in the order it meets them on its command line, wherever the objects that
# use them stand. Not under the sanitizers, whose run-time library must come first. Called
# once, at the end of the top-level CMakeLists.txt.
function(qor_list_qt_first)
  if(QOR_SANITIZE)
    return()
  endif()
  qor_all_targets(targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type STREQUAL "EXECUTABLE")
      continue()
    endif()
    qor_usage_libraries(libs ${target})
    set(suite FALSE)
    foreach(lib ${QOR_PLATFORM_LAYERS} qordlgs)
      if(lib IN_LIST libs)
        set(suite TRUE)
      endif()
    endforeach()
    if(NOT suite)
      continue()
    endif()
    set(first "")
    foreach(qt Qt6::Widgets Qt6::Gui Qt6::Core)
      if(qt IN_LIST libs)
        list(APPEND first $<TARGET_FILE:${qt}>)
      endif()
    endforeach()
    target_link_options(${target} BEFORE PRIVATE ${first})
  endforeach()
endfunction()

# Every source in a tests folder is built into a test program or a probe: a test file that a
# merge dropped from its CMakeLists.txt would otherwise never run, and nothing would say so.
# Called once all targets exist, when the tests are built.
function(qor_check_test_sources)
  if(NOT QOR_BUILD_TESTS)
    return()
  endif()
  qor_all_targets(targets)
  set(built "")
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    get_target_property(folder ${target} SOURCE_DIR)
    foreach(source IN LISTS sources)
      if(NOT source MATCHES "^\\$<")
        get_filename_component(path ${source} ABSOLUTE BASE_DIR ${folder})
        list(APPEND built ${path})
      endif()
    endforeach()
  endforeach()
  # The sources of every top folder the suite builds from (one with a CMakeLists.txt), so
  # that build trees inside the source tree are never read.
  set(written "")
  file(GLOB folders LIST_DIRECTORIES true ${PROJECT_SOURCE_DIR}/*)
  foreach(folder IN LISTS folders)
    if(EXISTS ${folder}/CMakeLists.txt)
      file(GLOB_RECURSE sources LIST_DIRECTORIES false RELATIVE ${PROJECT_SOURCE_DIR} ${folder}/*.cpp)
      list(APPEND written ${sources})
    endif()
  endforeach()
  list(FILTER written INCLUDE REGEX "(^|/)tests/")
  set(unbuilt "")
  foreach(source IN LISTS written)
    if(NOT ${PROJECT_SOURCE_DIR}/${source} IN_LIST built)
      list(APPEND unbuilt ${source})
    endif()
  endforeach()
  if(unbuilt)
    list(JOIN unbuilt "\n  " listed)
    message(FATAL_ERROR "Test sources that no test program or probe builds:\n  ${listed}")
  endif()
endfunction()
