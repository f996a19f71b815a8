# Container file list, colour model, colour wheel and value bar.
list(APPEND QOR_CONTROLS_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/ColorHelpers.h ${CMAKE_CURRENT_LIST_DIR}/ColorHelpers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ColorWheel.h ${CMAKE_CURRENT_LIST_DIR}/ColorWheel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ColorWheelAccessible.h ${CMAKE_CURRENT_LIST_DIR}/ColorWheelAccessible.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ContainerList.h ${CMAKE_CURRENT_LIST_DIR}/ContainerList.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qorFileBox.h ${CMAKE_CURRENT_LIST_DIR}/qorFileBox.cpp
)
