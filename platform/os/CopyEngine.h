#pragma once
// The one copy engine of the platform layer: a regular file's bytes and holes, a link as a
// link, or a FIFO, a socket or a device made anew as `cp -a` makes them, into a folder held
// by its descriptor, with what the copy keeps of its source. The
// one rule for links: nothing at the target is ever followed. What stands there is replaced
// itself (a link by the copy, never the file it leads to), and only a regular file or a
// link; a new copy takes its name only once it is whole, and never a name that something
// took meanwhile.

#include "platform/os/CopyProgress.h"
#include "platform/os/DirSearch.h"
#include "platform/os/FileOps.h"
#include "platform/os/Os2Types.h"

#include <QByteArray>
#include <QList>
#include <QPair>

#include <sys/types.h>

struct stat;

namespace os2 {

// What a copy could not keep of its source: the copy itself is whole and named.
enum CopyNotKept : unsigned {
    NOT_KEPT_TIMES = 0x1,
    NOT_KEPT_OWNER_OR_MODE = 0x2,
    NOT_KEPT_ATTRIBUTES = 0x4,    // extended attributes or ACLs of this file refused
    NO_ATTRIBUTES_THERE = 0x8,    // the target's file system keeps no extended attributes
};

// Writes the whole buffer to an open file: ERROR_DISK_FULL, ERROR_WRITE_FAULT.
APIRET WriteAll(int fd, const char* data, size_t size);

// The entry `from` of the folder `fromFolder`, seen as `kind` (a regular file, a link, or
// Other: a FIFO, a socket or a device, never opened, ERROR_NOT_SUPPORTED where it cannot be
// made: a device by a user who may not make one, a kind the target's file system cannot
// hold), copied into `toFolder` as `to`, where `existing` stands as just looked at without
// following a link (nullptr: nothing); neither is looked at again (the source is checked as
// it is opened). `existing` is replaced only with DCPY_EXISTING (ERROR_ALREADY_EXISTS otherwise),
// only when it is a regular file the user may write, or a link; never the source itself
// under another name (ERROR_ACCESS_DENIED). A new copy never takes a name someone took
// meanwhile (ERROR_ALREADY_EXISTS). `progress` (may be nullptr) learns how far a file is,
// may stop it (ERROR_INTERRUPT, nothing of the copy left) and learns what it did not keep.
APIRET CopyEntryAt(int fromFolder, const QByteArray& from, FileKind kind, int toFolder, const QByteArray& to,
                   const struct stat* existing, ULONG options, const CopyProgress* progress);

// A second name `to` in `toFolder` for the file `from` of `fromFolder`, which must still be
// the file `device`/`inode` (ERROR_FILE_NOT_FOUND otherwise): in place of `existing` by the
// rules of CopyEntryAt.
APIRET LinkEntryAt(int fromFolder, const QByteArray& from, uint64_t device, uint64_t inode, int toFolder,
                   const QByteArray& to, const struct stat* existing);

// Whether two looks at a file saw one file (device and inode).
bool SameFile(const struct stat& a, const struct stat& b);

// The extended attributes of an open file or folder, names with values. `whole`, when asked,
// is false when some could not be read (the user may not, or they changed too often while
// being read); one removed meanwhile is not missed.
using ExtendedAttributes = QList<QPair<QByteArray, QByteArray>>;
ExtendedAttributes ReadExtendedAttributes(int fd, bool* whole = nullptr);
// What `cp -a` keeps of `source` on the open copy `fd`: owner and group where allowed,
// `attributes`, every permission bit (set-user-ID, set-group-ID and a file's sticky bit only
// where owner and group are kept) and the times. CopyNotKept bits of what could not be kept;
// a group not kept is told where its bits gave it more than everyone (the user's own group
// has those rights now).
unsigned KeepAsSource(int fd, const struct stat& source, const ExtendedAttributes& attributes);
// The same for a new file that takes the place of `old` (a save), without the times: the new
// text is new.
unsigned KeepAsReplaced(int fd, const struct stat& old, const ExtendedAttributes& attributes);

} // namespace os2
