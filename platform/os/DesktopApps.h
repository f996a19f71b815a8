#pragma once
// The user's applications as the rest of the desktop knows them: a file's type from the
// shared MIME database, the applications installed for a type and the user's default one
// (mimeapps.list and the .desktop entries of the XDG data folders, through GIO), a default
// chosen anew (written to the user's mimeapps.list, which every other program reads), and an
// application or a launcher file started with files, its Exec line's field codes filled and
// its arguments passed as a list, never through a shell.
//
// Files another program or user may have put there (a launcher in a listed folder) are read
// as regular files only, bounded, never waiting. GIO reads the XDG variables once per
// process: a program that changes them afterwards is not followed.

#include "platform/os/Os2Types.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

namespace os2 {

// An installed application.
struct TDesktopApp {
    QString Id;            // its desktop id ("org.example.Writer.desktop"); "" for a launcher file
    QString Name;          // the name it shows, in the user's language
    QStringList IconNames; // the icon theme's names of its icon, the most specific first
    QString IconFile;      // or a picture file (host path) that is a regular file; else ""
};

// The MIME type of the file an OS/2 path names, by its name and its first bytes (read as a
// regular file only, never waiting); by the name alone when it cannot be read so.
// "application/octet-stream" when nothing tells.
QString MimeTypeOfFile(const QString& os2Path);
// The icon theme's names for a MIME type: its own icon, then its generic one
// ("application-vnd.oasis.opendocument.text", "x-office-document").
QStringList MimeTypeIconNames(const QString& mimeType);

// The user's default application for the type, when one is set or installed.
std::optional<TDesktopApp> DefaultAppForType(const QString& mimeType);
// Every application that can open the type: the default first, then the recommended and the
// others, each once.
QVector<TDesktopApp> AppsForType(const QString& mimeType);
// Makes the application (a desktop id) the default for the type in the user's
// mimeapps.list. NO_ERROR, ERROR_FILE_NOT_FOUND when no such application is installed,
// else ERROR_WRITE_FAULT with the reason in `message`.
APIRET SetDefaultAppForType(const QString& appId, const QString& mimeType, QString* message = nullptr);

// Starts the application (a desktop id) with files (OS/2 paths), in the caller's current
// folder unless the entry names one. NO_ERROR; ERROR_FILE_NOT_FOUND when the application or
// its program is not there, ERROR_ACCESS_DENIED when the program may not be run, else
// ERROR_BAD_EXE_FORMAT; `message` tells GIO's reason.
APIRET LaunchApp(const QString& appId, const QStringList& os2Paths, QString* message = nullptr);

// A launcher file (a .desktop entry in a listed folder).
struct TLauncher {
    enum Kind {
        Application, // an application entry that can be started
        Other,       // a file that is no entry of an application (a link entry, a text)
        Unreadable,  // no regular file, or not readable
    };
    Kind Launch = Unreadable;
    TDesktopApp App;         // Application: its name and icon
    bool Executable = false; // the user's own file (no link) with the execute permission, that
                             // no one else may write: the very file read
    QByteArray Entry;        // Application: the bytes read, which StartLauncher starts
    QString Command;         // Application: its Exec line, what starts whatever its name says
};
// Whether a name is a launcher's (".desktop", in any case).
bool IsLauncherName(const QString& name);
// Reads the launcher an OS/2 path names (at most 1 MiB of a regular file). Its name is the
// one for `locale` ("ru_RU": Name[ru_RU], else Name[ru], else Name) when one is given, else
// the one for the process's locale.
TLauncher ReadLauncher(const QString& os2Path, const QString& locale = QString());
// Starts the application the launcher read describes, as LaunchApp does: what the user
// was asked about, whatever the file holds since.
APIRET StartLauncher(const TLauncher& launcher, QString* message = nullptr);

} // namespace os2
