if(NOT QOR_BUILD_TESTS)
  return()
endif()
find_package(Qt6 REQUIRED COMPONENTS Test)

# The mine game's rules, without windows.
qor_add_test(qor_saper_rules_tests CORE
  SOURCES SaperBoards.h SaperGameTest.cpp
  LIBS qordlgs_folders qordlgs_dialogs qordlgs)

# The folder dialogs and the mine game window: the units' objects, with libqordlgs.so for
# the other units' exports they call by ordinal.
qor_add_test(qor_dialogs_folders_tests
  SOURCES SaperBoards.h SaperFormTest.cpp DiskFreeTest.cpp FolderDialogsTest.cpp
  LIBS qordlgs_folders qordlgs_dialogs qordlgs Qt6::Test)
