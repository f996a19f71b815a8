#pragma once
// What the properties command finds out about a listed item without a window: its kind
// (which dialog shows it), the size, program and date lines, the attributes, the drive of
// a drive shortcut; and the count of a folder's size that the size line offers.

#include "settings/Associations.h"

#include <QString>

#include <cstdint>
#include <functional>

namespace brenvik {

enum class TItemKind {
    Plain,           // a folder, a file, a shortcut of an unknown type: the file properties
    ProgramShortcut, // "APP" or "QOR": the shortcut dialog
    FolderShortcut,  // "FOLDER": the shortcut dialog
    DriveShortcut,   // "HDD", "FDD" or "CD-ROM": the drive properties
};

struct TItemProperties {
    TItemKind Kind = TItemKind::Plain;
    bool Found = false;  // the item is still there
    bool Folder = false; // a search of its contents finds something
    QString SizeText;    // empty for an item no longer there
    QString ProgramText;
    QString DateText;
    bool System = false;
    bool Hidden = false;
    bool ReadOnly = false;
    bool Archive = false;
    int DriveNumber = 0; // of a drive shortcut: 1 for A:; 0 when its object names no drive
};

// The item `name` of the listed folder (ending with "\"). A file's program is its
// association's, found by the rule of the listing and the opener (an entry that names no
// program, "TYPE", leaves it unknown). Only a regular file is read for the shortcut test,
// never waited on.
TItemProperties GatherItemProperties(const QString& folder, const QString& name, const TAssocTable& table,
                                     const TAssocIndex& index);

// The drive a drive shortcut names, from its first lines alone: 1 for A:; 0 for a file that
// is no drive shortcut, or whose object names no drive.
int ShortcutDriveNumber(const QString& path);

// A count of bytes, files and folders; 64-bit, so that trees of 4 GiB and more add up.
struct TFolderCount {
    uint64_t Bytes = 0;
    int64_t Files = 0;
    int64_t Folders = 0; // the folder counted, and every folder below it
};

// Counts a path: a folder (one whose contents a search finds) with everything below it,
// else one file. Links inside are counted as files, never followed, so no link loop runs
// for ever. `keepGoing` is asked before each entry; false ends the count at once, and the
// result is false.
bool CountFolder(const QString& path, TFolderCount* count, const std::function<bool()>& keepGoing);

// "<KB> КБ (файлов: <files>; папок: <folders>)", the kilobytes rounded down.
QString FolderCountText(const TFolderCount& count);

} // namespace brenvik
