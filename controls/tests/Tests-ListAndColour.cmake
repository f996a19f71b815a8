# The container file list, the colour model, the colour wheel and the value bar.
find_package(Qt6 REQUIRED COMPONENTS Test)
qor_add_test(qor_controls_list_colour_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ColorHelpersTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ColorWheelTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/qorFileBoxTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ContainerListDragTest.cpp
  LIBS qor_controls Qt6::Test)
qor_add_test(qor_controls_drag_x11_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ContainerListDragX11Test.cpp
  LIBS qor_pm)
if(QOR_BUILD_TESTS)
  # Both ends of the drag, run by that test under its own X server, from the test's folder.
  add_executable(qor_container_drag_probe ${CMAKE_CURRENT_LIST_DIR}/ContainerListDragProbe.cpp)
  target_link_libraries(qor_container_drag_probe PRIVATE qor_controls qor_probesupport)
  add_dependencies(qor_controls_drag_x11_tests qor_container_drag_probe)
endif()
