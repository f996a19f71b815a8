#pragma once
// Files handed to and taken from other programs, through the clipboard and through drags,
// in the two forms desktop file managers exchange:
//
//   text/uri-list                 one file URL a line, each line ended by CR LF; lines
//                                 starting with "#" are comments
//   x-special/gnome-copied-files  "copy" or "cut", then one file URL a line, lines
//                                 separated by LF, nothing after the last URL
//
// plus text/plain with the host paths, one a line, for programs that take text only.
// A URL holds the host path's exact bytes, percent-encoded: a name that is not UTF-8 or
// holds blanks, "%" or "#" comes back as the same bytes. "cut" asks the receiver to move
// the files; the giver does not delete them itself.
//
// The suite names files by their OS/2 paths; only here are they turned into host paths
// and URLs and back. A URL that is no file URL is not a file to take and is passed over;
// a file URL of another machine, or a host path no drive holds, is a file the suite
// cannot take, and is reported as such.

#include <QByteArray>
#include <QString>
#include <QStringList>

class QMimeData;

namespace pm {

QString UriListMimeType();      // "text/uri-list"
QString CopiedFilesMimeType();  // "x-special/gnome-copied-files"

// The forms' bytes for a list of host paths.
QByteArray UriListBytes(const QStringList& hostPaths);
QByteArray CopiedFilesBytes(const QStringList& hostPaths, bool cut);

// What a text/uri-list or x-special/gnome-copied-files record holds, as host paths.
struct THostFiles {
    bool Cut = false;
    QStringList HostPaths;  // the local file URLs, in their order
    QStringList Foreign;    // file URLs of another machine, as written
};
// Other URLs and comments are passed over; CR LF, LF and a trailing NUL are taken.
THostFiles HostFilesOfUriList(const QByteArray& bytes);
// False when the first line is neither "copy" nor "cut".
bool HostFilesOfCopiedFiles(const QByteArray& bytes, THostFiles* files);

// Files another program handed over, as the suite names them.
struct TSharedFiles {
    bool Cut = false;       // to be moved, not copied
    QStringList Paths;      // OS/2 paths
    QStringList Refused;    // what cannot be taken, as shown to the user: a host path no
                            // drive holds, a file URL of another machine
};

// Puts the files (OS/2 paths) into `mime` in all three forms; a path no drive holds is
// left out. False when none was left.
bool SetSharedFiles(QMimeData* mime, const QStringList& paths, bool cut);
// The files `mime` carries, x-special/gnome-copied-files first, then text/uri-list; false
// when it carries neither form (a record of no files at all is still true).
bool SharedFilesOf(const QMimeData* mime, TSharedFiles* files);

// The clipboard: the files put on it (false when none could be), and what it holds now.
bool PutFilesOnClipboard(const QStringList& paths, bool cut);
bool FilesOnClipboard(TSharedFiles* files);
// After a cut has been pasted, as peers do.
void ClearClipboard();

} // namespace pm
