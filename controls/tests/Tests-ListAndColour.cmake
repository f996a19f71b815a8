# The container file list, the colour model, the colour wheel and the value bar.
find_package(Qt6 REQUIRED COMPONENTS Test)
qor_add_test(qor_controls_list_colour_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ColorHelpersTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ColorWheelTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/qorFileBoxTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ContainerListDragTest.cpp
  LIBS qor_controls Qt6::Test)
