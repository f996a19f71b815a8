# Sources that compile alone in a unity build (QOR_UNITY_BUILD): each defines, in a namespace
# of its own file, a name that another source of its target defines too, or takes a meaning
# from a name another source declares. Paths from the repository root.
set(QOR_COMPILED_ALONE
  controls/tests/ListBoxesTest.cpp
  desktop/tests/DesktopDropsTest.cpp
  desktop/tests/DesktopIconsTest.cpp
  desktop/tests/NewObjectDialogTest.cpp
  editor/tests/BlockEditTest.cpp
  editor/tests/KeysTest.cpp
  editor/tests/LineEditTest.cpp
  editor/tests/SearchWindowTest.cpp
  editor/tests/UndoRedoTest.cpp
  file-manager/tests/ItemPropertiesTest.cpp
  file-manager/tests/LibraryImportsTest.cpp
  panel/tests/PanelCommandsTest.cpp
  platform/os/tests/HeldFolderTest.cpp
  platform/os/tests/RecoveryCopiesTest.cpp
  platform/os/tests/TextFileTest.cpp
  small-programs/galvim/tests/RecoveryTest.cpp
  small-programs/mereth/tests/WindowsTest.cpp
)
