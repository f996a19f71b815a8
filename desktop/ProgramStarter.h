#pragma once
// The desktop's one start operation: everything the desktop starts (the logo program, the
// start-up folder, the screen saver, desktop objects, command windows) is started as an
// independent session, never waited for.

#include "desktop/DesktopObject.h"

#include "platform/os/Os2Types.h"
#include "platform/os/Sessions.h"

#include <QString>

#include <array>
#include <optional>

namespace wex {

// What StartProgram is asked to start.
struct TStartRequest {
    QString Program;    // passed on unchanged; a bare name ("cmd.exe") gets no folder
    QString Folder;     // working folder with its trailing "\", or "" (the current one stays)
    QString Parameters;
    int SessionType = 0;
    bool NoQuotes = false;  // false: non-empty parameters go to the program as one argument
    bool Foreground = true;

    bool operator==(const TStartRequest&) const = default;
};

// The session type the record gets: 0, 1, 2, 3, 4 and 7 as they are, any other value 0.
os2::USHORT StartSessionType(int sessionType);

// The parameter text of the record. Quoted, the parameters reach the program whole as one
// argument, however long and whatever quotes they hold; nothing when no parameter text can
// carry them whole (SplitArguments would give the program something else).
std::optional<QString> StartParameters(const QString& parameters, bool noQuotes);

// Makes os2::StartFolder(folder), when not empty, the current drive and folder, so that a
// session started next inherits them. They stay so afterwards; failures are not reported.
void MakeStartFolderCurrent(const QString& folder);

// The session start record of a request; nothing when its parameters cannot be passed whole.
// The session inherits the desktop's current folders (InheritOpt 1), so that the program
// runs in the folder given.
std::optional<os2::STARTDATA> StartRecord(const TStartRequest& request);

// Makes the folder (when given) the current drive and folder, then starts the session.
// The result of the start (ERROR_INVALID_PARAMETER, nothing started, for parameters that
// cannot be passed whole); the desktop reports a failure only of a start the user asked for
// (a double click, a command window).
os2::APIRET StartProgram(const TStartRequest& request);

// The six items of the command-window submenu.
struct TCommandItem {
    const char* Name;    // the menu item
    const char* Key;     // its caption's translation key
    const char* Caption; // the built-in caption
    const char* Program;
    int SessionType;
};
extern const std::array<TCommandItem, 6> CommandItems;
TStartRequest CommandRequest(const TCommandItem& item);

// The logo program at start-up: programFolder + "\Utils\qorlogo.exe" with the greeting.
TStartRequest LogoRequest(const QString& programFolder, const QString& greeting);
// Whether the logo program is there, by the starter's own rule of finding programs.
bool LogoProgramPresent(const QString& programFolder);

// The screen saver: an absolute program in its own folder, any other below the program
// folder, in a full-screen session; no request when none is set.
std::optional<TStartRequest> ScreenSaverRequest(const QString& programFolder, const QString& screenSaver);

// What a double click on a desktop object starts: a program ("APP") with its parameters as
// they are, a folder ("FOLDER") in the file manager of the program folder, the folder as one
// quoted parameter. A relative name is taken below the program folder, and so is a relative
// program's working folder. The type must match exactly: "app" or "SHORTCUT" start nothing.
std::optional<TStartRequest> OpenObjectRequest(const QString& programFolder, const TDesktopObjectRecord& object);

// The launcher a program object names: an "APP" whose program is a .desktop entry
// (os2::IsLauncherName), below the program folder when relative; "" for any other object.
// Such an object shows the launcher's name and icon and starts what the launcher says.
QString ObjectLauncher(const QString& programFolder, const TDesktopObjectRecord& object);

} // namespace wex
