#pragma once
// extern "C" declarations of the dialog units' exports (include their headers here).
#include "dialogs-library/LibraryMessageBoxes.h"
#include "dialogs-library/LibraryPrompt.h"
#include "dialogs-library/LibraryAboutBox.h"
#include "dialogs-library/ProgressWindow.h"
#include "dialogs-library/ListDialog.h"
