# The message boxes, prompt, progress window, about box and list dialog, driven headless
# in the test's own process (the units' objects linked in, so the test's clock and icon
# handles are theirs).
if(NOT QOR_BUILD_TESTS)
  return()
endif()
find_package(Qt6 REQUIRED COMPONENTS Test)

qor_add_test(qor_dialogs_library_dialogs_tests
  SOURCES
    DialogsTesting.h
    DialogsTestFrame.cpp
    MessageBoxTest.cpp
    PromptTest.cpp
    AboutTest.cpp
    ProgressTest.cpp
    ListDialogTest.cpp
  LIBS qordlgs_dialogs Qt6::Test)

# A caller with no application object of its own, as the launchers are.
add_executable(qordlgs_bare_caller BareCaller.cpp)
target_link_libraries(qordlgs_bare_caller PRIVATE Qt6::Core ${CMAKE_DL_LIBS})
add_dependencies(qor_dialogs_library_dialogs_tests qordlgs_bare_caller qordlgs)

# The ABI test drives a dialog export with real key events.
target_link_libraries(qor_dialogs_library_tests PRIVATE Qt6::Test)
