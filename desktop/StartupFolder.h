#pragma once
// The user's start-up folder: every shortcut file in it starts its program when the desktop
// starts.

#include "desktop/ProgramStarter.h"

#include <QString>
#include <QVector>

namespace wex {

// The starts the shortcut files of `folder` ask for, in the order the folder search returns
// them: "APP" its program in its working folder with its parameters, "FOLDER" the file
// manager of the program folder on that folder, "QOR" a program below the program folder.
// "." and ".." are passed over by name; only regular files are read (a FIFO or a device is
// never opened), and only those whose line 1 is exactly "[SHORTCUT]" start anything.
QVector<TStartRequest> StartupFolderRequests(const QString& programFolder, const QString& folder);

} // namespace wex
