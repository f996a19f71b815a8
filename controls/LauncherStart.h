#pragma once
// A launcher (a .desktop entry of an application) as the file manager, the desktop and the
// panel take it: shown by its name in the language the suite speaks and its icon, and
// started as a program, after the one question when the user has not marked it to run.

#include "platform/os/DesktopApps.h"

#include <QString>

class QWidget;

namespace qor {

// The launcher an OS/2 path names, its name in the language of the suite's texts.
os2::TLauncher ReadShownLauncher(const QString& os2Path);

// What became of a launcher opened.
struct TLauncherOutcome {
    enum Kind {
        NotALauncher,  // no regular file, or not readable
        NoApplication, // a file that reads, but as no application's entry (a link entry,
                       // a text): never to be run as a program, whatever its permissions
        Started,
        OpenAsText,   // the user asked to open the file as a text instead
        NotStarted,   // the user said no
        Failed,       // its program did not start: `Result` tells why
    };
    Kind Outcome = NotALauncher;
    os2::APIRET Result = os2::NO_ERROR;
    QString Program; // the name it shows, or its file's name
};

// Starts the program of the launcher an OS/2 path names. A launcher the user has not
// marked as theirs to run (TLauncher::Executable) may come from anyone (a download, a
// stick): what it starts is named and the user asked, Run, Open (as a text) or Cancel,
// before anything starts. What starts is what was read when asked.
TLauncherOutcome OpenLauncherAsking(const QString& os2Path, QWidget* owner);

} // namespace qor
