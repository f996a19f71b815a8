#pragma once
// The password file pswd.cfg in the home folder's settings folder: line 1 the user name,
// line 2 the password's hash (PasswordHash.h), each ended by CR LF. Its absence means that no
// logon is asked for. The one reader and writer for the logon, the password manager and the
// desktop.

#include "platform/os/Os2Types.h"
#include "settings/PasswordHash.h"

#include <QString>

namespace qor {

// Home + "\QORConf\pswd.cfg", with the home folder read now.
QString PasswordFilePath();

// Replaces the file whole (owner-only, mode 0600) with the name and the password's hash.
// The settings folder is never created. Returns NO_ERROR or the failure's code, with the
// old file left intact (ERROR_ACCESS_DENIED for a file the user may not write). Tests that
// only need a file the logon accepts hash with fewer iterations.
os2::APIRET WritePasswordFile(const QString& userName, const QString& password,
                              int iterations = DefaultPasswordIterations);

// Deletes the file; NO_ERROR when there is none.
os2::APIRET DeletePasswordFile();

// Reads the two lines as stored (at most 255 characters each); false when there is no file.
bool ReadPasswordFile(QString* userName, QString* passwordLine);

// Whether a typed user name and password log on against the file's two lines: the name
// exactly, capitals included, the password by VerifyPassword. Both checks always run, so the
// time taken does not tell which one failed.
bool VerifyLogon(const QString& typedName, const QString& typedPassword, const QString& userName,
                 const QString& passwordLine);

// Whether a user name can be stored and handed to the logon whole: it fits a short string
// (255 bytes of UTF-8) and holds no line break.
bool IsStorableUserName(const QString& userName);

} // namespace qor
