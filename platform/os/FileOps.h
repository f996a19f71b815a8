#pragma once
// File and folder operations with the system's result codes.

#include "platform/os/CopyProgress.h"
#include "platform/os/DirSearch.h"
#include "platform/os/Os2Types.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

struct stat;

namespace os2 {

// 0, or ERROR_ACCESS_DENIED when something of that name exists or may not be created,
// ERROR_PATH_NOT_FOUND when the parent folder is missing.
APIRET DosCreateDir(const QString& path);
// Removes an empty folder: ERROR_PATH_NOT_FOUND, ERROR_ACCESS_DENIED (not empty, not allowed),
// ERROR_CURRENT_DIRECTORY (the emulated current folder of its drive).
APIRET DosDeleteDir(const QString& path);
// Deletes a file: ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND, ERROR_ACCESS_DENIED
// (a folder, a read-only file, no permission).
APIRET DosDelete(const QString& path);
// Moves or renames a file or folder. Never replaces: an existing target gives
// ERROR_ACCESS_DENIED. Between file systems: ERROR_NOT_SAME_DEVICE.
APIRET DosMove(const QString& from, const QString& to);
// Creates a file that is not there yet and writes `contents` to it: never replaces or
// follows anything of that name (ERROR_ALREADY_EXISTS, whatever it is), so two programs
// that pick the same new name never write one file. A file that cannot be written whole
// is removed again and the write's result code returned.
// The file is on the disk, under its name, before this returns.
APIRET CreateNewFile(const QString& path, const QByteArray& contents);
// Puts a folder's entries on the disk (inside the platform layer): NO_ERROR also on a file
// system that cannot flush a folder, ERROR_WRITE_FAULT when the flush fails.
APIRET SyncFolder(int folderFd);

enum : ULONG {
    DCPY_EXISTING = 0x01,
    // Each file copied is on the disk before it takes its name.
    DCPY_DURABLE = 0x100,
    // The copy keeps what `cp -a` keeps: owner and group where the user may set them, every
    // permission bit (not less the umask; set-user-ID and set-group-ID only where owner and
    // group are kept), extended attributes and ACLs, also in place of a file. Without it a
    // new copy gets the permission bits less the umask (no set-user or set-group bits) and a
    // replaced file keeps its own.
    DCPY_AS_SOURCE = 0x200,
};
// Copies a file, or a folder with everything in it, replacing files of the same name with
// DCPY_EXISTING (without it, a target that exists gives ERROR_ACCESS_DENIED, as does one
// that something took while the copy was under way: a folder made there meanwhile is never
// entered). Symbolic links are copied as links, never followed; folders are entered by
// descriptor (os2::CopyTree, TreeCopy.h), so that a folder swapped for a link during the
// copy leads nowhere. Only regular files, folders and links are copied: a FIFO, a device or
// a socket gives ERROR_ACCESS_DENIED (in a folder: the rest is copied, and the result is the
// first failure). A file is never copied onto itself under another name (a hard link, a
// link to it): ERROR_ACCESS_DENIED, as for a folder into itself. What is new keeps what
// `cp -a` keeps (permission bits, owner and group where allowed, extended attributes and
// ACLs, times, names of one file as names of one copy, holes). A file is replaced through a
// new copy beside it that takes its name, so that a failed copy leaves the old file whole;
// the replaced file keeps its permissions (with DCPY_AS_SOURCE it gets the source's, as a
// new copy does), a file the user may not write is not replaced, and a link there is
// replaced itself, never followed (os2::CopyEntryAt, CopyEngine.h). With DCPY_EXISTING a
// folder there (not a link to one) gets the source's entries by these rules.
APIRET DosCopy(const QString& from, const QString& to, ULONG options = DCPY_EXISTING);

// Whether `path` is the folder `folder` or lies below it, however either is spelt (links,
// the case of letters); `path` need not exist (what of it exists is resolved, the rest
// taken as written). False when `folder` is not there.
bool IsWithinFolder(const QString& path, const QString& folder);

struct FileStatus {
    ULONG attributes = 0;
    int64_t size = 0;
    QDateTime lastWrite;
};
APIRET DosQueryPathInfo(const QString& path, FileStatus* status);
// Only the read-only bit can be changed (the host's write permission); hidden follows the
// name and cannot be set.
APIRET DosSetReadOnly(const QString& path, bool readOnly);

// The host's owner, group and permission bits of an entry, the entry itself when it is a
// link. Owner and group are the names the system knows, else their numbers; `mayChange`
// says whether the running user may change the bits (the owner, or the administrator).
struct FilePermissions {
    QString owner;
    QString group;
    unsigned mode = 0; // the 07777 bits
    bool isFolder = false;
    bool mayChange = false;
};
APIRET QueryPermissions(const QString& path, FilePermissions* permissions);
// Sets the read, write and execute bits (0777) of the entry, keeping its set-user, set-group
// and sticky bits; a link is never followed. A drive that does not keep the bits asked for
// (a FAT stick, say) answers ERROR_NOT_SUPPORTED.
APIRET SetPermissionBits(const QString& path, unsigned bits);

// Whether the path names a regular file, or a link to one, that the user may run. The
// system knew a program by its name's extension; a host program carries a permission.
bool IsExecutableFile(const QString& path);

// File-system information of a drive (1 for A): sizes in bytes, 64-bit.
struct FsInfo {
    uint64_t totalBytes = 0;
    uint64_t freeBytes = 0;
    ULONG bytesPerSector = 512;
    ULONG sectorsPerUnit = 8;
    QString label;
    ULONG serialNumber = 0;
};
// ERROR_INVALID_DRIVE for an unmapped drive, ERROR_PATH_NOT_FOUND when its folder is gone.
APIRET DosQueryFSInfo(ULONG driveNumber, FsInfo* info);
// The same but for the label, which reads the table of mounts: what a free-space text that
// follows every change in a folder asks for.
APIRET QueryDriveSizes(ULONG driveNumber, FsInfo* info);

// Maps a host errno onto the nearest system result code: what the file system does not offer
// is ERROR_NOT_SUPPORTED, a drive gone (a stick pulled out) ERROR_DEV_NOT_EXIST.
APIRET ResultFromErrno(int error);

} // namespace os2
