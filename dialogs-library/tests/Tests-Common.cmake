# The library's open-file and colour dialogs through the export table, as a program calls
# them, beside the linked build of the same dialogs (a copy of its own, as in a program).
if(NOT QOR_BUILD_TESTS)
  return()
endif()
find_package(Qt6 REQUIRED COMPONENTS Test)

qor_add_test(qor_dialogs_common_tests
  SOURCES CommonDialogsTest.cpp
  LIBS qordlgs qor_linked_dialogs qor_linked_dialogs_testing qor_pm Qt6::Test Qt6::Widgets)
