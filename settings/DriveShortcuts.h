#pragma once
// The drives folder shows the drives as shortcut files of the drive types ("HDD", "FDD",
// "CD-ROM"), whose line 4 is the drive's root ("C:\"). The drives in use come from the drive
// table at run time, so the file manager adds the files that are missing before it lists
// the folder.

#include <QString>

namespace qor {

// Writes a shortcut file into the folder (ending with "\") for each drive of the drive table
// that no drive shortcut there names, called Prefix + " " + the letter ("Drive C"), or
// "Drive C (2)" ... when a file of that name is there: no file is ever replaced. Returns how
// many were written; a folder that cannot be read or written gets none.
int AddMissingDriveShortcuts(const QString& Folder, const QString& Prefix);

// The drives folder as the file manager and the panel open it: the home folder, the
// general.cfg key userdrives and "\", with the missing drive shortcuts added (named with the
// translated bkDriveShortcut, "Drive C"); without the key, the home folder itself with
// nothing added.
QString PrepareDrivesFolder();

} // namespace qor
