#pragma once
// Where the desktop keeps its files, and how it reads and writes them.
//
// The desktop's own files lie below its program folder (an OS/2 folder ending in "\"):
// the object table in "QORConf\desktop.progs", the quick notes in the user's home folder.
// They are read as text in the encoding they were written in (UTF-8, else IBM866) and
// written back whole, atomically, in that encoding.

#include "platform/os/FileStamp.h"
#include "platform/os/Os2Types.h"
#include "platform/os/Paths.h"
#include "platform/os/TextCodec.h"
#include "platform/os/TextFile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace wex {

using os2::FolderPartOf;
using os2::IsAbsolutePath;
using os2::NamePartOf;

// The program folder joined with a path that may begin with "\" (the general.cfg folder
// keys, "\Utils\qorlogo.exe"): the two separators count as one.
QString JoinProgramFolder(const QString& programFolder, const QString& path);

// An absolute path as it is, any other below the program folder.
QString ProgramFolderFile(const QString& programFolder, const QString& path);

// The folder of the icons shipped with the desktop, below the program folder.
QString ShippedIconsFolder(); // "bitmaps\wex\"
// An icon file chosen in a file dialog as an object's icon line holds it: a file right in
// the shipped icon folder as "bitmaps\wex\" and its name, below the program folder
// wherever that is; any other path (a sub-folder too) as it is. The folder is compared
// without regard to case, as the system's file names are, so the host's spelling of it
// counts the same.
QString IconLineForChosenFile(const QString& programFolder, const QString& chosen);

// programFolder + "QORConf\desktop.progs".
QString DesktopObjectsPath(const QString& programFolder);
// The user's start-up folder: programFolder joined with general.cfg "userstartup".
QString StartupFolderPath(const QString& programFolder);
// programFolder joined with general.cfg "userhome", + "\quicknotes.txt".
QString QuickNotesPath(const QString& programFolder);

enum class ReadResult {
    Read,       // the file was read whole
    Missing,    // nothing of that name
    Unreadable, // something is there that cannot be read as the file (a folder, a FIFO,
                // no permission, too large): writing over it would lose what it holds
};

// A settings value on its one line: a line break would start a line of its own in the
// file, so each becomes a blank.
QString OneLineValue(QString value);

// The largest desktop file the desktop reads.
inline constexpr qint64 MaxDesktopFileBytes = 16 * 1024 * 1024;

// Reads a whole regular file (never opening a FIFO or a device); `stamp`, when asked, gets
// the state of the file read (known and absent when it is missing).
ReadResult ReadDesktopFile(const QString& os2Path, QByteArray* bytes, os2::FileStamp* stamp = nullptr);

// The lines of a text: CR LF, CR or LF end a line, a line end at the very end makes no
// empty line after it; each line cut to `limit` characters (0: whole).
QStringList SplitTextLines(const QString& text, int limit);

// The bytes of a text in `*encoding` (with its byte-order mark) when that holds every
// character, else in UTF-8 (and *encoding says so).
QByteArray EncodeDesktopText(const QString& text, os2::TextEncoding* encoding);

// Replaces a file whole, atomically; NO_ERROR or the failure's result code. `written`, when
// asked, gets the state of the file written; a file changed since `expected` is left as it is
// (ERROR_SHARING_VIOLATION).
os2::APIRET ReplaceDesktopFile(const QString& os2Path, const QByteArray& bytes, os2::FileStamp* written = nullptr,
                               const os2::ExpectedFile& expected = {});

// Writes a file the desktop keeps (the object table, the quick notes) at its close, when
// nobody can be asked. `known` is the file as the desktop read or last wrote it; a write
// there updates it. When someone else wrote or replaced the file since, it is left as they
// made it, and the desktop's bytes, if `ownChanges` says it changed what it read, go to a new
// file beside it (BesideName, never replacing anything), named in `beside`. A file removed
// since is made again only when the desktop has changes of its own. This holds up to the moment
// the file is replaced, where `lastMoment` runs (for tests). NO_ERROR or the failure's result
// code.
os2::APIRET WriteAtClose(const QString& os2Path, const QByteArray& bytes, bool ownChanges, os2::FileStamp* known,
                         QString* beside, const std::function<void()>& lastMoment = {});
// A file the desktop writes at its close: its state as the desktop read or last wrote it, and
// what it then held for the desktop (`Content`, compared with what the desktop holds now).
template <typename Content>
struct TFiledAtClose {
    os2::FileStamp stamp;
    Content content;

    // WriteAtClose of `bytes`, the file's form of `now`; what is written in the file's place
    // is what it holds from then on.
    os2::APIRET Write(const QString& os2Path, const QByteArray& bytes, const Content& now, QString* beside)
    {
        QString besideName;
        const os2::APIRET rc = WriteAtClose(os2Path, bytes, now != content, &stamp, &besideName);
        if (rc == os2::NO_ERROR && besideName.isEmpty())
            content = now;
        if (beside)
            *beside = besideName;
        return rc;
    }
};

// "quicknotes.txt" beside itself as "quicknotes.<n>.txt"; a name without an extension gets
// ".<n>" at its end.
QString BesideName(const QString& os2Path, int n);

} // namespace wex
