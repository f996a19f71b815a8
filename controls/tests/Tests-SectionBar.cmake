# The section bar, with the header control and image list it builds on.
qor_add_test(qor_controls_sectionbar_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/SectionBarTestSupport.h
    ${CMAKE_CURRENT_LIST_DIR}/SectionBarTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SectionBarPaintTest.cpp
  LIBS qor_controls_sectionbar qor_controls qor_pm Qt6::Test)
