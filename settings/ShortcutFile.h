#pragma once
// Shortcut files: the suite's link objects. Six lines, each ended by CR LF:
//   1 "[SHORTCUT]"
//   2 "//link: type, object-name, path, parameters" (never interpreted)
//   3 the type word: "APP", "QOR", "FOLDER", "HDD", "FDD" or "CD-ROM", compared exactly
//   4 the object name, 5 the working folder, 6 the parameters (may be empty)
// The one reader and writer of the format for every program.

#include "platform/os/DirSearch.h"
#include "platform/os/Os2Types.h"

#include <QString>

#include <vector>

namespace qor {

QString ShortcutHeaderLine();  // "[SHORTCUT]"
QString ShortcutCommentLine(); // "//link: type, object-name, path, parameters"

enum class ShortcutType { Unknown, APP, QOR, FOLDER, HDD, FDD, CDROM };

// The type of a type word, byte for byte ("app" or "APP " is Unknown).
ShortcutType ShortcutTypeOf(const QString& word);
// The type word of a type; "" for Unknown.
QString ShortcutTypeWord(ShortcutType type);

struct ShortcutFile {
    QString header;     // line 1
    QString comment;    // line 2
    QString type;       // line 3, as written
    QString objectName; // line 4
    QString workFolder; // line 5
    QString parameters; // line 6

    // Line 1 is exactly "[SHORTCUT]".
    bool isShortcut() const;
    ShortcutType kind() const { return ShortcutTypeOf(type); }
};

// Reads the first `lines` lines (1 to 6) by position: a line ends at CR LF, a lone CR or a
// lone LF; a longer line gives its first 255 characters; nothing is trimmed. Lines past
// the end of a short file read as "". Shortcut files lie in folders anyone may fill: only a
// regular file, or a link to one, is opened (never a FIFO or a device), and at most 64 KiB
// of it is read, 4 KiB for line 1 alone. False when the file cannot be opened or read, or
// is no regular file (its fields are then all "").
bool ReadShortcutFile(const QString& os2Path, ShortcutFile* shortcut, int lines = 6);

// Reads line 1 only and compares it with "[SHORTCUT]".
bool IsShortcutFile(const QString& os2Path);

// The same for an entry of an open directory search, read relative to the search's folder
// with the kind the listing saw (os2::DirSearch::readEntry): no path is looked up again, so a
// listing of many files can tell its shortcut files quickly.
bool ReadShortcutEntry(const os2::DirSearch& search, const os2::FileFindBuf& entry, ShortcutFile* shortcut,
                       int lines = 6);
bool IsShortcutEntry(const os2::DirSearch& search, const os2::FileFindBuf& entry);
// The same for many entries of one search, read several at once; an entry that cannot be
// read gives a shortcut of empty fields (no shortcut).
std::vector<ShortcutFile> ReadShortcutEntries(const os2::DirSearch& search,
                                              const std::vector<os2::FileFindBuf>& entries, int lines = 6);

// Creates or replaces the file whole (atomically) with all six lines, lines 1 and 2 as the
// format fixes them, each line cut to 255 characters and followed by CR LF. A field that
// holds a CR or LF would break the six lines: ERROR_INVALID_PARAMETER, nothing written.
// Returns NO_ERROR or the failure's result code.
os2::APIRET WriteShortcutFile(const QString& os2Path, const QString& type, const QString& objectName,
                              const QString& workFolder, const QString& parameters);
os2::APIRET WriteShortcutFile(const QString& os2Path, const ShortcutFile& shortcut);
// The same for a new shortcut file, which never takes the place of anything:
// ERROR_ALREADY_EXISTS when a file, folder or link of that name is there.
os2::APIRET CreateShortcutFile(const QString& os2Path, const ShortcutFile& shortcut);

} // namespace qor
