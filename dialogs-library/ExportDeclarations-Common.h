#pragma once
// extern "C" declarations of the open-file and colour dialogs' exports (include their headers here).
#include "dialogs-library/LibraryColorDialog.h"
#include "dialogs-library/LibraryOpenDialog.h"
