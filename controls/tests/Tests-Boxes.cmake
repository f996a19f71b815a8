# Explorer-style button, folder edit field, folder and drive boxes, list boxes, file list box.
if(QOR_BUILD_TESTS)
  find_package(Qt6 REQUIRED COMPONENTS Test)
endif()
qor_add_test(qor_controls_boxes_tests
  SOURCES
    BoxesTestSupport.h BoxesTestSupport.cpp
    ExplorerButtonTest.cpp
    DirectoryEditTest.cpp
    FileControlsTest.cpp
    ListBoxesTest.cpp
  LIBS qor_controls qor_pm qor_os Qt6::Test)
