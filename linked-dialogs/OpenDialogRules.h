#pragma once
// The rules of the open-file dialog that need no window: the filter, the result path, the
// parent-folder step, the user folders and the bookmark names.
//
// Paths are OS/2 paths, kept as the user or the listing gives them (with or without a
// final "\").

#include <QString>
#include <QStringList>

namespace qor {

// The filter's entries, each the text before its closing "|", in order, empty ones
// included ("||" gives an empty entry). Text after the last "|" is an entry of its own;
// an empty filter has none.
QStringList FilterEntries(const QString& Filter);

// An entry's mask: the text after its first "(" up to, not including, its last character
// ("Programs (*.exe;*.com)" gives "*.exe;*.com"). An entry without "(" lists every file.
QString FilterEntryMask(const QString& Entry);

// Folder + Name, with a "\" between them unless Folder is empty or ends in ":" or "\", or
// Name is empty.
QString JoinResultPath(const QString& Folder, const QString& Name);

// The path a name typed into the name field names, seen from Folder. A name with a drive
// ("C:\x\y.txt") is that path; one with a leading "\" is that path on Folder's drive; "c:x"
// is x in Folder when c is Folder's drive, else in that drive's current folder. "." and ".."
// step through the folders. These come back in full form (os2::FullPath). Any other name is
// joined to Folder as JoinResultPath joins it.
QString TypedPath(const QString& Folder, const QString& Name);

// Whether a typed name can only name a folder: a drive alone ("D:"), a name ending in "\",
// or one whose last part is "." or "..".
bool NamesFolderOnly(const QString& Name);

// Whether TypedPath takes the name as written rather than joining it to the folder: it has a
// drive, a leading "\", or a part "." or "..".
bool IsPathName(const QString& Name);

// One folder up: C:\WORK\SUB\ and C:\WORK\SUB give C:\WORK\ . A path of 3 characters or
// fewer (a drive root), or one without a "\", stays as it is.
QString ParentFolder(const QString& Path);

// The path ending in "\" ("" stays "").
QString WithFinalBackslash(const QString& Path);

// The folder a new folder's name is joined to: Path + "\" + Name, without a second "\".
QString NewFolderTarget(const QString& Path, const QString& Name);

// The name a bookmark of a folder gets: its last folder name (C:\WORK\DATA\ gives DATA);
// a drive root gives its letter (C:\ gives C).
QString BookmarkName(const QString& Path);

// The file a bookmark of Folder named Name is written to, in UserBookmarksFolder():
// "[Name]", or "[Name (2)]", "[Name (3)]" ... when a file of the name before is there and is
// not the bookmark of the same folder (whose file is written again). "" when every name up
// to 999 is taken.
QString BookmarkFileFor(const QString& Folder, const QString& Name);

// Home + the value of a key of "general.cfg" (Default when it is missing or empty):
// "userhome", "userdocs", "userdrives", "userbookmarks". Read afresh at each call.
QString UserFolder(const QString& Key, const QString& Default);
QString UserHomeFolder();      // "userhome", "\root\Home"
QString UserDocsFolder();      // "userdocs", "\root\Documents"
QString UserDrivesFolder();    // "userdrives", "\root\Drives"
QString UserBookmarksFolder(); // "userbookmarks", "\root\Bookmarks"

} // namespace qor
