# The section bar with the header control and image list it builds on. The units are one
# object library, so that libqordlgs.so carries them whole although none of its own code
# creates a section bar.
add_library(qor_controls_sectionbar OBJECT
  ${CMAKE_CURRENT_LIST_DIR}/HeaderControl.h ${CMAKE_CURRENT_LIST_DIR}/HeaderControl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ImageList.h ${CMAKE_CURRENT_LIST_DIR}/ImageList.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SectionBar.h ${CMAKE_CURRENT_LIST_DIR}/SectionBar.cpp)
target_link_libraries(qor_controls_sectionbar PUBLIC qor_controls qor_pm Qt6::Widgets)
