#pragma once
// extern "C" declarations of the folder dialogs' and mine game's exports (include their headers here).
#include "dialogs-library/CopyTargetDialog.h"
#include "dialogs-library/ChooseFolderDialog.h"
#include "dialogs-library/MineGameWindow.h"
#include "dialogs-library/DiskUsageWindow.h"
