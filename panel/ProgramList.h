#pragma once
// The panel program list qpanel.progs and what a program button does.
//
// One file serves the reader, the writer and the drop: qpanel.progs in the home folder's
// QORConf. Line 1 is a comment, skipped whatever it holds; then one record of five lines
// per button (type, icon, path, working folder, parameters), no separators. Lines are
// taken as they stand, at most 255 characters; a record cut short by the end of the file
// reads its missing lines as empty.
//
// The panel shows at most MaxPanelPrograms buttons. Records after those are kept as they
// were read, so that the writer puts them back unchanged.

#include "platform/os/FileStamp.h"
#include "platform/os/Paths.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace tolvane {

inline constexpr int MaxPanelPrograms = 200;
// The longest line the reader takes whole.
inline constexpr int MaxProgramLine = 255;
inline const QString ProgramListFile = QStringLiteral("qpanel.progs");
// The line the writer puts first.
inline const QString ProgramListComment =
    QStringLiteral("//Programs on Panel (near the menu button): [type, name, path, parameters]");

struct TPanelProgram {
    int Index = 0;     // 1-based position when read; carried along, never consulted
    QString ProgType;  // "APP" or "FOLDER"; anything else does nothing
    QString IconPath;  // below the program folder; empty: the icon of Path
    QString Path;      // absolute when its second character is ":", else below the program folder
    QString WorkDir;   // APP: working folder; FOLDER: the folder to open
    QString Params;    // APP: parameters
};

// The home folder's QORConf\qpanel.progs.
QString ProgramListPath();

// Every record of the file, numbered from 1; none when the file is missing or unreadable.
// `stamp`, when asked, gets the state of the file as it was read.
QVector<TPanelProgram> ReadProgramList(const QString& os2Path, os2::FileStamp* stamp = nullptr);

// A stored path is absolute when its second character is ":".
using os2::IsAbsolutePath;

// The file whose icon the button shows: program folder + IconPath when there is one, else
// Path (below the program folder when relative).
QString ProgramIconFile(const TPanelProgram& program, const QString& programFolder);

// A button's tool tip: for an APP that is one of the suite's programs its caption from
// `suiteCaptions` (translated as SuiteProgramCaptionTexts gives them, ProgramCaptions.h),
// else the name of the program or folder, the last part of the stored path ("root\Home\"
// shows "Home", "D:\Tools\calc.exe" "calc.exe", a drive root itself), as names are shown.
QString ProgramHint(const TPanelProgram& program, const QString& programFolder, const QStringList& suiteCaptions);

// What a click on a program button starts: an APP its program in its working folder (both
// below the program folder when Path is relative), a FOLDER the file manager from the
// program folder with the folder as its parameter. An APP whose program is a launcher (a
// .desktop entry, os2::IsLauncherName) starts what the launcher says: PgmName is its file.
// Any other type starts nothing.
struct TProgramStart {
    enum TKind { None, Program, FileManager, Launcher };
    TKind Kind = None;
    QString PgmName;
    QString WorkDir;
    QString Params;
};
TProgramStart ProgramStartOf(const TPanelProgram& program, const QString& programFolder);

} // namespace tolvane
