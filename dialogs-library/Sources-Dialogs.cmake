# Message boxes, prompt, progress window, about box, list dialog (and later the open-file,
# colour, copy-target, choose-folder, disk-usage dialogs and the mine game).
#
# The units are one object library, linked into libqordlgs.so whole (objects, not an
# archive, so their extern "C" exports stay exported) and into the tests, which then
# share the process's clock and icon table with the forms they drive.
add_library(qordlgs_dialogs OBJECT
  Components.h Components.cpp
  LibraryMessageBoxes.h LibraryMessageBoxes.cpp
  LibraryPrompt.h LibraryPrompt.cpp
  LibraryAboutBox.h LibraryAboutBox.cpp
  ProgressWindow.h ProgressWindow.cpp
  ListDialog.h ListDialog.cpp)
target_link_libraries(qordlgs_dialogs PUBLIC qor_pm qor_settings qor_settings_box qor_os Qt6::Widgets)

list(APPEND QORDLGS_SOURCES
)
list(APPEND QORDLGS_LIBS
  qordlgs_dialogs qor_pm qor_settings qor_settings_box qor_os
)
