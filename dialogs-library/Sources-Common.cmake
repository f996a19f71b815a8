# The open-file and colour dialogs: the linked dialogs' one design, built by the library
# with its own form data, font and boxes.
#
# The units are one object library, linked into libqordlgs.so whole (objects, so their
# extern "C" exports stay exported) and into the tests.
add_library(qordlgs_common OBJECT
  LibraryColorDialog.h LibraryColorDialog.cpp
  LibraryOpenDialog.h LibraryOpenDialog.cpp)
target_link_libraries(qordlgs_common PUBLIC
  qordlgs_dialogs qor_linked_dialogs qor_controls qor_pm qor_settings qor_os Qt6::Widgets)

list(APPEND QORDLGS_LIBS
  qordlgs_common qor_linked_dialogs qor_controls qor_pm qor_settings qor_os
)
