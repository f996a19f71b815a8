#pragma once
// How a host file's state reads in the suite's terms. Internal to the platform layer.

#include "platform/os/DirSearch.h"
#include "platform/os/Os2Types.h"

#include <QDateTime>
#include <QString>

struct stat;

namespace os2 {

struct FileStat {
    ULONG attributes = 0;
    int64_t size = 0;
    int64_t lastWriteTime = 0; // seconds since 1970 (UTC)
    bool isSymLink = false;
    FileKind kind = FileKind::Regular;       // the entry itself
    FileKind targetKind = FileKind::Regular; // where a link leads (Other when nowhere); else `kind`
    bool executable = false; // a regular file (or a link to one) that this user may run
};

// What a host entry of that mode (st_mode) is.
FileKind KindOfMode(unsigned mode);

// Attributes: folder; read-only when the user may not write it; hidden for a name that
// begins with "."; archived for every file; never system. A symbolic link reports its
// target (a dangling one reports itself). False when nothing is there.
bool StatHostPath(const QString& hostPath, FileStat* result);
// The host path with every link and "." or ".." resolved ("" when it is not there).
QString CanonicalHostPath(const QString& hostPath);
// Who asks: read-only means "this user may not write it".
struct Identity {
    unsigned uid;
    unsigned gid;
    static Identity current();
};
// Whether `who` may write the entry looked at as `st` (root: where any write bit is set).
bool WritableBy(const struct stat& st, const Identity& who);

// The same for an entry of an open folder (`folderFd`), named by its raw bytes; a listing
// passes its Identity once instead of asking the system for every entry.
bool StatEntry(int folderFd, const char* name, FileStat* result, const Identity& who);
// The same for one entry: who asks is asked only when the entry is there.
bool StatEntry(int folderFd, const char* name, FileStat* result);

} // namespace os2
