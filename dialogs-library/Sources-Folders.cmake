# Copy-target, choose-folder and disk-usage dialogs; the mine game.
#
# The units are one object library, linked into libqordlgs.so whole (objects, so their
# extern "C" exports stay exported) and into the tests, which then share the process's
# clock, drives and current folders with the forms they drive. Other units' exports are
# called by ordinal (ExportCalls), so a test links libqordlgs.so for those, and the
# dialog units' objects for the components they share.
add_library(qordlgs_folders OBJECT
  ExportCalls.h ExportCalls.cpp
  CopyTargetDialog.h CopyTargetDialog.cpp
  ChooseFolderDialog.h ChooseFolderDialog.cpp
  SaperGame.h SaperGame.cpp
  MineGameWindow.h MineGameWindow.cpp
  DiskUsageWindow.h DiskUsageWindow.cpp)
target_link_libraries(qordlgs_folders PUBLIC qordlgs_dialogs qor_controls qor_pm qor_settings qor_os Qt6::Widgets)

list(APPEND QORDLGS_LIBS
  qordlgs_folders qor_controls qor_pm qor_settings qor_os
)
