# Explorer-style button, folder edit field, folder and drive boxes, list boxes, file list box.
list(APPEND QOR_CONTROLS_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/FormResources.h ${CMAKE_CURRENT_LIST_DIR}/FormResources.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SpeedButton.h ${CMAKE_CURRENT_LIST_DIR}/SpeedButton.cpp
  ${CMAKE_CURRENT_LIST_DIR}/XplorBtn.h ${CMAKE_CURRENT_LIST_DIR}/XplorBtn.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DirectoryEdit.h ${CMAKE_CURRENT_LIST_DIR}/DirectoryEdit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PathTokens.h ${CMAKE_CURRENT_LIST_DIR}/PathTokens.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MaskedBitmaps.h ${CMAKE_CURRENT_LIST_DIR}/MaskedBitmaps.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FolderPictures.h ${CMAKE_CURRENT_LIST_DIR}/FolderPictures.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ListBox.h ${CMAKE_CURRENT_LIST_DIR}/ListBox.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CustomListBox.h ${CMAKE_CURRENT_LIST_DIR}/CustomListBox.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BmpList.h ${CMAKE_CURRENT_LIST_DIR}/BmpList.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CustomFileControls.h ${CMAKE_CURRENT_LIST_DIR}/CustomFileControls.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FolderTreeAccessible.h ${CMAKE_CURRENT_LIST_DIR}/FolderTreeAccessible.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LauncherStart.h ${CMAKE_CURRENT_LIST_DIR}/LauncherStart.cpp
)

