#pragma once
// The user's private folder for temporary files that the suite's programs hand each other
// (the editor's drag files, the file manager's preview pictures, the copier's job lists).
//
// Every program finds it by the same rule: `$XDG_RUNTIME_DIR/qor` when XDG_RUNTIME_DIR names
// a folder, else "qor-<user number>" in the temporary folder (os2::TempFolder). It is made
// with mode 0700 when missing. At every use it must be a folder (not a link), owned by the
// user, with mode 0700: a folder someone else made or opened up in its place is refused,
// with a warning on the log that names it, and nothing is created in it.

#include "platform/os/Os2Types.h"

#include <QFile>
#include <QString>

namespace os2 {

// NO_ERROR when the folder is there (made now, if need be) and sound; ERROR_ACCESS_DENIED
// when it is refused; ERROR_PATH_NOT_FOUND when it cannot be made. The paths are given even
// on failure, for messages; `os2Path` (without a final "\") is "" when no drive holds it.
APIRET QueryPrivateTempFolder(QString* os2Path, QString* hostPath = nullptr);

struct PrivateTempFile {
    QString name;    // in the folder, for DeletePrivateTempFile
    QString hostPath;
    QString os2Path; // "" when no drive holds the folder
    QFile file;      // open for writing
};

// Creates a new file of that name in the private folder with mode 0600, never taking an
// existing file or link (ERROR_ALREADY_EXISTS). "XXXXXX" in the name is replaced by a text
// that makes it unique. ERROR_INVALID_NAME for an empty name, "." or "..", or one holding
// "/" or "\"; otherwise as QueryPrivateTempFolder. The paths are given even on failure.
APIRET CreatePrivateTempFile(const QString& name, PrivateTempFile* created);

// Takes a file that one of the user's programs made here and named to this one (a job
// list): renames it within the folder to a new name of its own, so that no other program
// takes it too, and reads it whole. Only a regular file of the user, of mode 0600, is taken:
// anything else under that name is ERROR_ACCESS_DENIED (and left alone);
// ERROR_FILE_NOT_FOUND when nothing has that name (also once another program took it),
// ERROR_INVALID_NAME as for CreatePrivateTempFile. `claimedName` is the file's new name.
APIRET ClaimPrivateTempFile(const QString& name, QString* claimedName, QByteArray* data);

// Deletes a file of the private folder by its name; the same rules for the name and the
// folder. Never follows a link.
APIRET DeletePrivateTempFile(const QString& name);

} // namespace os2
