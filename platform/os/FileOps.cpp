/*
 * Carries out OS/2-style file calls on the host's POSIX calls. Each path-taking call first maps
 * its OS/2 path with ToHostPath, where an empty result means no such drive (ERROR_INVALID_DRIVE),
 * and then turns errno into OS/2 result codes, mostly through ResultFromErrno. A check of the
 * parent folder lets a missing folder report ERROR_PATH_NOT_FOUND rather than
 * ERROR_FILE_NOT_FOUND. Copying looks up both ends in held folders before handing them to
 * CopyTree. Permission and drive queries read stat, statvfs, the user and group tables, the
 * process umask from /proc and the DriveTable.
 */
#include "platform/os/FileOps.h"

#include "platform/os/CopyEngine.h"
#include "platform/os/DriveTable.h"
#include "platform/os/FileStat.h"
#include "platform/os/HeldFolder.h"
#include "platform/os/HostNames.h"
#include "platform/os/NameWithoutReplacing.h"
#include "platform/os/Paths.h"
#include "platform/os/TreeCopy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStorageInfo>

#include <cerrno>
#include <cstdlib>
#include <vector>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace os2 {

namespace {

bool parentIsFolder(const QString& hostPath)
{
    // The parent is everything before the last slash, but at least one character: "/a/b" gives
    // "/a", and "/a" gives "/" (lastIndexOf is 0, raised to 1).
    const QString parent = hostPath.left(std::max<qsizetype>(1, hostPath.lastIndexOf(QLatin1Char('/'))));
    struct stat st;
    return stat(HostNameToBytes(parent).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The entry an OS/2 path (`host` on the host) names, looked at in its folder, which is held:
// ERROR_PATH_NOT_FOUND when there is no such folder.
APIRET lookAt(const QString& path, const QString& host, HeldFolder* folder, HeldEntry* entry)
{
    // A trailing backslash is dropped except from a drive root such as "C:\" (three characters),
    // so the last backslash always separates folder from name.
    QString full = FullPath(path);
    if (full.size() > 3 && full.endsWith(u'\\'))
        full.chop(1);
    // The entry's name is taken from the host spelling, which is the one the held folder is looked
    // up in.
    QString spelt = host;
    while (spelt.size() > 1 && spelt.endsWith(u'/'))
        spelt.chop(1);
    const qsizetype slash = full.lastIndexOf(u'\\');
    if (full.size() <= 3 || slash < 2)
        return ERROR_ACCESS_DENIED; // a drive's root has no folder of its own to be copied in
    // The folder keeps its root backslash: for "C:\X" the slash is at 2 and left(3) gives "C:\";
    // for "C:\A\B" it gives "C:\A".
    if (folder->Open(full.left(std::max<qsizetype>(slash, 3)), true) != NO_ERROR)
        return ERROR_PATH_NOT_FOUND;
    *entry = folder->Look(spelt.mid(spelt.lastIndexOf(u'/') + 1));
    return NO_ERROR;
}

} // namespace

// Any errno not listed falls back to ERROR_ACCESS_DENIED, as do "exists", "not empty" and
// "read-only file system".
APIRET ResultFromErrno(int error)
{
    switch (error) {
    case 0: return NO_ERROR;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES: case EPERM: case EEXIST: case ENOTEMPTY: case EISDIR: case EROFS: case EBUSY:
        return ERROR_ACCESS_DENIED;
    case EXDEV: return ERROR_NOT_SAME_DEVICE;
    case ENOSPC: case EDQUOT: return ERROR_DISK_FULL;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case EOPNOTSUPP: case ENOSYS: return ERROR_NOT_SUPPORTED;
    // A stick pulled out, a FUSE file system or a network drive gone.
    case ENODEV: case ENOTCONN: return ERROR_DEV_NOT_EXIST;
    case EMFILE: case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    default: return ERROR_ACCESS_DENIED;
    }
}

APIRET DosCreateDir(const QString& path)
{
    const QString host = ToHostPath(path);
    if (host.isEmpty())
        return ERROR_INVALID_DRIVE;
    if (!parentIsFolder(host))
        return ERROR_PATH_NOT_FOUND;
    // Mode 0777 is narrowed by the umask. Any failure but ENOENT, an existing name included,
    // reports ERROR_ACCESS_DENIED.
    if (mkdir(HostNameToBytes(host).constData(), 0777) != 0)
        return errno == ENOENT ? ERROR_PATH_NOT_FOUND : ERROR_ACCESS_DENIED;
    return NO_ERROR;
}

APIRET DosDeleteDir(const QString& path)
{
    const QString full = FullPath(path);
    const QString host = ToHostPath(full);
    if (host.isEmpty())
        return ERROR_INVALID_DRIVE;
    struct stat st;
    if (stat(HostNameToBytes(host).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return ERROR_PATH_NOT_FOUND;
    // The drive's current folder, rebuilt as a full path from the first three characters of full
    // and the reported name, is compared without regard to case. A match refuses the removal.
    QString current;
    if (DosQueryCurrentDir(DriveNumber(full), &current) == NO_ERROR
        && QString::compare(FullPath(full.left(3) + current), full, Qt::CaseInsensitive) == 0)
        return ERROR_CURRENT_DIRECTORY;
    return rmdir(HostNameToBytes(host).constData()) == 0 ? NO_ERROR : ERROR_ACCESS_DENIED;
}

APIRET DosDelete(const QString& path)
{
    const QString host = ToHostPath(path);
    if (host.isEmpty())
        return ERROR_INVALID_DRIVE;
    if (!parentIsFolder(host))
        return ERROR_PATH_NOT_FOUND;
    FileStat st;
    if (!StatHostPath(host, &st))
        return ERROR_FILE_NOT_FOUND;
    // A link is removed itself, even when it leads to a folder or a read-only file. Real folders
    // and read-only files are refused.
    if ((st.attributes & FILE_DIRECTORY) && !st.isSymLink)
        return ERROR_ACCESS_DENIED;
    if ((st.attributes & FILE_READONLY) && !st.isSymLink)
        return ERROR_ACCESS_DENIED;
    return unlink(HostNameToBytes(host).constData()) == 0 ? NO_ERROR : ResultFromErrno(errno);
}

APIRET DosMove(const QString& from, const QString& to)
{
    const QString src = ToHostPath(from);
    const QString existing = ToHostPath(to);
    if (src.isEmpty() || existing.isEmpty())
        return ERROR_INVALID_DRIVE;
    FileStat st;
    if (!StatHostPath(src, &st))
        return parentIsFolder(src) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
    if (!parentIsFolder(existing))
        return ERROR_PATH_NOT_FOUND;
    // The new name as written, so that a rename may change just the case of a name.
    const QString full = FullPath(to);
    // The target's folder comes from its host path, and its last name from the OS/2 path as
    // written.
    const QString dst = existing.left(existing.lastIndexOf(QLatin1Char('/')) + 1)
                        + full.mid(full.lastIndexOf(QLatin1Char('\\')) + 1);
    struct stat there;
    // When the target's host path is the source's own, the target names the source itself, so it
    // is not refused as taken. Only the spelling from `to` is applied, and a spelling identical to
    // the source returns at once.
    if (existing != src && lstat(HostNameToBytes(existing).constData(), &there) == 0)
        return ERROR_ACCESS_DENIED;
    if (dst == src)
        return NO_ERROR;
    // Never replacing, even in a race (a rename that changes only the case of a name too:
    // a name of another case may be another file).
    const int error = RenameWithoutReplacing(AT_FDCWD, HostNameToBytes(src).constData(), AT_FDCWD, HostNameToBytes(dst).constData());
    return error == 0 ? NO_ERROR : ResultFromErrno(error);
}

APIRET CreateNewFile(const QString& path, const QByteArray& contents)
{
    const QString host = ToHostPath(path);
    if (host.isEmpty())
        return ERROR_INVALID_DRIVE;
    if (!parentIsFolder(host))
        return ERROR_PATH_NOT_FOUND;
    const QByteArray name = HostNameToBytes(host);
    // O_EXCL makes creation fail on an existing name rather than overwrite it. O_NOFOLLOW refuses
    // a link in the final place.
    const int fd = open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno == EEXIST ? ERROR_ALREADY_EXISTS : ResultFromErrno(errno);
    APIRET rc = WriteAll(fd, contents.constData(), size_t(contents.size()));
    // The file's data and then its folder entry are flushed. On any failure after creation, the
    // partly written file is unlinked again.
    if (rc == NO_ERROR && fsync(fd) != 0)
        rc = ERROR_WRITE_FAULT;
    if (close(fd) != 0 && rc == NO_ERROR)
        rc = ERROR_WRITE_FAULT;
    if (rc == NO_ERROR) {
        const int folder = open(HostNameToBytes(QFileInfo(host).absolutePath()).constData(),
                                O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        rc = folder >= 0 ? SyncFolder(folder) : ResultFromErrno(errno);
        if (folder >= 0)
            close(folder);
    }
    if (rc != NO_ERROR)
        unlink(name.constData());
    return rc;
}

APIRET SyncFolder(int folderFd)
{
    // Some file systems cannot flush a folder; that loses nothing.
    return fsync(folderFd) == 0 || errno == EINVAL || errno == EROFS ? NO_ERROR : ERROR_WRITE_FAULT;
}

APIRET DosCopy(const QString& from, const QString& to, ULONG options)
{
    const QString src = ToHostPath(from);
    const QString dst = ToHostPath(to);
    if (src.isEmpty() || dst.isEmpty())
        return ERROR_INVALID_DRIVE;
    HeldFolder fromFolder;
    HeldEntry source;
    if (const APIRET rc = lookAt(from, src, &fromFolder, &source))
        return rc;
    if (!source.present)
        return ERROR_FILE_NOT_FOUND;
    HeldFolder toFolder;
    HeldEntry target;
    if (const APIRET rc = lookAt(to, dst, &toFolder, &target))
        return rc;
    // A present target is replaced only with DCPY_EXISTING, and only by an entry of the same kind,
    // folder for folder, file for file.
    if (target.present) {
        if (!(options & DCPY_EXISTING) || target.IsFolder() != source.IsFolder())
            return ERROR_ACCESS_DENIED;
        // The source itself, under this name or another (a hard link, a link to it).
        struct stat a, b;
        // The first test catches the same name in the same held folder. The stat pair then catches
        // another name for the same file.
        if (toFolder.Id() == fromFolder.Id() && target.host == source.host)
            return ERROR_ACCESS_DENIED;
        if (stat(HostNameToBytes(dst).constData(), &b) == 0 && stat(HostNameToBytes(src).constData(), &a) == 0
            && SameFile(a, b))
            return ERROR_ACCESS_DENIED;
    }
    // A folder into itself, however either path is spelt.
    if (source.IsFolder() && toFolder.LiesWithin({source.device, source.inode}))
        return ERROR_ACCESS_DENIED;
    const APIRET rc = CopyTree(fromFolder, source, toFolder, target, options);
    // Taken since it was looked at: as a name taken before.
    return rc == ERROR_ALREADY_EXISTS ? ERROR_ACCESS_DENIED : rc;
}

bool IsWithinFolder(const QString& path, const QString& folder)
{
    const QString outerHost = ToHostPath(folder);
    const QString innerHost = ToHostPath(path);
    if (outerHost.isEmpty() || innerHost.isEmpty())
        return false;
    const QString outer = CanonicalHostPath(outerHost);
    if (outer.isEmpty())
        return false;
    // The longest part of the path that exists, resolved; the rest as written.
    QString existing = QDir::cleanPath(innerHost);
    QString rest;
    QString resolved = CanonicalHostPath(existing);
    // The resolved part is searched for by moving the last name into rest until what remains
    // exists. Example: folder "/home/u" and path "/home/u/new/x", where "new" does not exist: rest
    // becomes "/x", then "/new/x", "/home/u" resolves, and inner is "/home/u/new/x".
    while (resolved.isEmpty()) {
        const qsizetype slash = existing.lastIndexOf(QLatin1Char('/'));
        if (slash < 0)
            return false;
        rest.prepend(existing.mid(slash));
        existing = slash == 0 ? QStringLiteral("/") : existing.left(slash);
        resolved = CanonicalHostPath(existing);
    }
    // Avoids "//" when only the root exists.
    const QString inner = resolved == QLatin1String("/") && !rest.isEmpty() ? rest : resolved + rest;
    // The folder is matched with a trailing slash, so "/home/u2" does not count as within
    // "/home/u".
    return inner == outer || inner.startsWith(outer.endsWith(QLatin1Char('/')) ? outer : outer + QLatin1Char('/'));
}

APIRET DosQueryPathInfo(const QString& path, FileStatus* status)
{
    const QString host = ToHostPath(path);
    if (host.isEmpty())
        return ERROR_INVALID_DRIVE;
    FileStat st;
    if (!StatHostPath(host, &st))
        return parentIsFolder(host) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
    *status = {st.attributes, st.size, QDateTime::fromSecsSinceEpoch(st.lastWriteTime)};
    return NO_ERROR;
}

bool IsExecutableFile(const QString& path)
{
    const QString host = ToHostPath(path);
    if (host.isEmpty())
        return false;
    const QByteArray name = HostNameToBytes(host);
    struct stat st;
    // access() grants root any file with one execute bit; a file with none is no program.
    return stat(name.constData(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0111) != 0
        && access(name.constData(), X_OK) == 0;
}

namespace {

// The process's umask, read without setting it: setting it, even for a moment, would give a
// file another thread makes meanwhile the wrong permissions.
mode_t CurrentUmask()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
            if (line.startsWith("Umask:")) {
                bool ok = false;
                // The line reads "Umask:" followed by an octal number. When /proc cannot be read
                // or the line is missing, 022 is assumed.
                const mode_t mask = mode_t(line.mid(6).trimmed().toUInt(&ok, 8));
                if (ok)
                    return mask & 0777;
            }
        }
    }
    return 022;
}

} // namespace

APIRET DosSetReadOnly(const QString& path, bool readOnly)
{
    const QString host = ToHostPath(path);
    if (host.isEmpty())
        return ERROR_INVALID_DRIVE;
    struct stat st;
    if (stat(HostNameToBytes(host).constData(), &st) != 0)
        return ResultFromErrno(errno);
    // stat follows a link, so the file a link leads to is changed. The setuid, setgid and sticky
    // bits are kept.
    mode_t mode = st.st_mode & 07777;
    if (readOnly) {
        mode &= ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH);
    } else {
        // Give back the write bits the umask allows.
        mode |= (S_IWUSR | S_IWGRP | S_IWOTH) & ~CurrentUmask();
    }
    return chmod(HostNameToBytes(host).constData(), mode) == 0 ? NO_ERROR : ResultFromErrno(errno);
}

namespace {

QString userName(uid_t uid)
{
    // An entry larger than the fixed buffer makes getpwuid_r fail, and the name falls back to the
    // number, as for an unknown id. The same holds for groupName.
    std::vector<char> buffer(16384);
    struct passwd entry;
    struct passwd* found = nullptr;
    if (getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        return QString::fromLocal8Bit(found->pw_name);
    return QString::number(uid);
}

QString groupName(gid_t gid)
{
    std::vector<char> buffer(16384);
    struct group entry;
    struct group* found = nullptr;
    if (getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        return QString::fromLocal8Bit(found->gr_name);
    return QString::number(gid);
}

} // namespace

APIRET QueryPermissions(const QString& path, FilePermissions* permissions)
{
    const QString host = ToHostPath(path);
    if (host.isEmpty())
        return ERROR_INVALID_DRIVE;
    struct stat st;
    if (lstat(HostNameToBytes(host).constData(), &st) != 0)
        return ResultFromErrno(errno);
    FilePermissions result;
    result.owner = userName(st.st_uid);
    result.group = groupName(st.st_gid);
    // lstat describes a link itself, so a link's owner and mode are shown. It is never marked
    // changeable.
    result.mode = st.st_mode & 07777;
    result.isFolder = S_ISDIR(st.st_mode);
    // Changeable only by root or the owner, as chmod itself requires.
    result.mayChange = !S_ISLNK(st.st_mode) && (geteuid() == 0 || geteuid() == st.st_uid);
    *permissions = result;
    return NO_ERROR;
}

APIRET SetPermissionBits(const QString& path, unsigned bits)
{
    const QString host = ToHostPath(path);
    if (host.isEmpty())
        return ERROR_INVALID_DRIVE;
    // Held by a descriptor of the entry itself, never of what a link leads to, from the look
    // to the change.
    const int fd = open(HostNameToBytes(host).constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return ResultFromErrno(errno);
    struct stat st;
    APIRET rc = NO_ERROR;
    if (fstat(fd, &st) != 0) {
        rc = ResultFromErrno(errno);
    } else if (S_ISLNK(st.st_mode)) {
        rc = ERROR_ACCESS_DENIED;
    } else {
        // The special bits 07000 are kept from the entry, and only the nine rwx bits come from
        // `bits`.
        const mode_t wanted = (st.st_mode & 07000) | (bits & 0777);
        // chmod goes through the /proc path of the descriptor, because an O_PATH descriptor cannot
        // be used with fchmod.
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
        const bool owner = geteuid() == 0 || geteuid() == st.st_uid;
        // A second fstat then checks that the bits took. A drive that accepts the change but keeps
        // other bits reports ERROR_NOT_SUPPORTED.
        if (chmod(self.constData(), wanted) != 0)
            // Refused to the owner: the drive keeps no permissions.
            rc = errno == EPERM && owner ? ERROR_NOT_SUPPORTED : ResultFromErrno(errno);
        else if (fstat(fd, &st) != 0)
            rc = ResultFromErrno(errno);
        else if ((st.st_mode & 0777) != (bits & 0777))
            rc = ERROR_NOT_SUPPORTED;
    }
    close(fd);
    return rc;
}

namespace {

APIRET QueryDrive(ULONG driveNumber, FsInfo* info, bool withLabel)
{
    // Drive numbers 1 to 26 stand for letters A to Z; 3 is C.
    if (driveNumber < 1 || driveNumber > 26)
        return ERROR_INVALID_DRIVE;
    const Drive* drive = DriveTable::current().find(QChar(char16_t('A' + driveNumber - 1)));
    if (!drive)
        return ERROR_INVALID_DRIVE;
    struct statvfs vfs;
    if (statvfs(HostNameToBytes(drive->root).constData(), &vfs) != 0)
        return ERROR_PATH_NOT_FOUND;
    FsInfo result;
    // Sizes count fragment-size blocks. Free bytes are those available to unprivileged users
    // (f_bavail), not the raw free count.
    result.totalBytes = uint64_t(vfs.f_blocks) * vfs.f_frsize;
    result.freeBytes = uint64_t(vfs.f_bavail) * vfs.f_frsize;
    result.bytesPerSector = 512;
    // Sectors are reported as 512 bytes. A 4096-byte fragment gives 8 sectors per unit, and a
    // fragment smaller than 512 still gives 1.
    result.sectorsPerUnit = ULONG(std::max<uint64_t>(1, vfs.f_frsize / 512));
    if (withLabel)
        result.label = DriveTable::label(*drive);
    // The file system id serves as the serial number, cut to a ULONG.
    result.serialNumber = ULONG(vfs.f_fsid);
    *info = result;
    return NO_ERROR;
}

} // namespace

APIRET DosQueryFSInfo(ULONG driveNumber, FsInfo* info)
{
    return QueryDrive(driveNumber, info, true);
}

// The same figures as DosQueryFSInfo, without reading the drive's label.
APIRET QueryDriveSizes(ULONG driveNumber, FsInfo* info)
{
    return QueryDrive(driveNumber, info, false);
}

} // namespace os2
