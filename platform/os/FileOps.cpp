#include "platform/os/FileOps.h"

#include "platform/os/CopyEngine.h"
#include "platform/os/DriveTable.h"
#include "platform/os/FileStat.h"
#include "platform/os/HostNames.h"
#include "platform/os/NameWithoutReplacing.h"
#include "platform/os/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStorageInfo>

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace os2 {

namespace {

bool parentIsFolder(const QString& hostPath)
{
    const QString parent = hostPath.left(std::max<qsizetype>(1, hostPath.lastIndexOf(QLatin1Char('/'))));
    struct stat st;
    return stat(HostNameToBytes(parent).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Regular files, folders and links; a FIFO, a device or a socket is refused (reading a FIFO
// waits for a writer, a device may never end).
APIRET copyTree(const QByteArray& from, const QByteArray& to, bool durable)
{
    struct stat st;
    if (lstat(from.constData(), &st) != 0)
        return ResultFromErrno(errno);
    if (S_ISLNK(st.st_mode) || S_ISREG(st.st_mode)) {
        // Nothing there, a copy's usual case, is one look; the source was looked at just now.
        // What stands there is replaced itself: a link there is never followed.
        struct stat there;
        const bool present = lstat(to.constData(), &there) == 0;
        return CopyEntryAt(AT_FDCWD, from, S_ISLNK(st.st_mode) ? FileKind::Link : FileKind::Regular, AT_FDCWD, to,
                           present ? &there : nullptr, DCPY_EXISTING | (durable ? ULONG(DCPY_DURABLE) : ULONG(0)), nullptr);
    }
    if (!S_ISDIR(st.st_mode))
        return ERROR_ACCESS_DENIED;
    if (mkdir(to.constData(), (st.st_mode & 07777) | S_IRWXU) != 0 && errno != EEXIST)
        return ResultFromErrno(errno);
    DIR* dir = opendir(from.constData());
    if (!dir)
        return ResultFromErrno(errno);
    APIRET rc = NO_ERROR;
    while (dirent* e = readdir(dir)) {
        const QByteArray name(e->d_name);
        if (name == "." || name == "..")
            continue;
        const APIRET one = copyTree(from + '/' + name, to + '/' + name, durable);
        if (one != NO_ERROR && rc == NO_ERROR)
            rc = one;
    }
    closedir(dir);
    return rc;
}

} // namespace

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
    const QString dst = existing.left(existing.lastIndexOf(QLatin1Char('/')) + 1)
                        + full.mid(full.lastIndexOf(QLatin1Char('\\')) + 1);
    struct stat there;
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
    const int fd = open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno == EEXIST ? ERROR_ALREADY_EXISTS : ResultFromErrno(errno);
    APIRET rc = WriteAll(fd, contents.constData(), size_t(contents.size()));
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
    FileStat st;
    if (!StatHostPath(src, &st))
        return parentIsFolder(src) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
    if (st.kind == FileKind::Other)
        return ERROR_ACCESS_DENIED;
    if (!parentIsFolder(dst))
        return ERROR_PATH_NOT_FOUND;
    FileStat target;
    const bool targetThere = StatHostPath(dst, &target);
    if (targetThere) {
        if (!(options & DCPY_EXISTING))
            return ERROR_ACCESS_DENIED;
        if ((target.attributes & FILE_DIRECTORY) != (st.attributes & FILE_DIRECTORY))
            return ERROR_ACCESS_DENIED;
    }
    if (QDir::cleanPath(src) == QDir::cleanPath(dst))
        return ERROR_ACCESS_DENIED;
    struct stat a, b;
    if (targetThere && stat(HostNameToBytes(dst).constData(), &b) == 0 && stat(HostNameToBytes(src).constData(), &a) == 0
        && SameFile(a, b))
        return ERROR_ACCESS_DENIED; // the source under another name
    if (st.kind == FileKind::Folder) {
        // A folder into itself, however either path is spelt.
        const QString inside = CanonicalHostPath(src) + QLatin1Char('/');
        const QString there = dst.left(std::max<qsizetype>(1, dst.lastIndexOf(QLatin1Char('/'))));
        if ((CanonicalHostPath(there) + QLatin1Char('/')).startsWith(inside))
            return ERROR_ACCESS_DENIED;
    }
    return copyTree(HostNameToBytes(src), HostNameToBytes(dst), (options & DCPY_DURABLE) != 0);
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
    while (resolved.isEmpty()) {
        const qsizetype slash = existing.lastIndexOf(QLatin1Char('/'));
        if (slash < 0)
            return false;
        rest.prepend(existing.mid(slash));
        existing = slash == 0 ? QStringLiteral("/") : existing.left(slash);
        resolved = CanonicalHostPath(existing);
    }
    const QString inner = resolved == QLatin1String("/") && !rest.isEmpty() ? rest : resolved + rest;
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

APIRET DosSetReadOnly(const QString& path, bool readOnly)
{
    const QString host = ToHostPath(path);
    if (host.isEmpty())
        return ERROR_INVALID_DRIVE;
    struct stat st;
    if (stat(HostNameToBytes(host).constData(), &st) != 0)
        return ResultFromErrno(errno);
    mode_t mode = st.st_mode & 07777;
    if (readOnly) {
        mode &= ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH);
    } else {
        // Give back the write bits the umask allows.
        const mode_t mask = umask(0);
        umask(mask);
        mode |= (S_IWUSR | S_IWGRP | S_IWOTH) & ~mask;
    }
    return chmod(HostNameToBytes(host).constData(), mode) == 0 ? NO_ERROR : ResultFromErrno(errno);
}

APIRET DosQueryFSInfo(ULONG driveNumber, FsInfo* info)
{
    if (driveNumber < 1 || driveNumber > 26)
        return ERROR_INVALID_DRIVE;
    const Drive* drive = DriveTable::current().find(QChar(char16_t('A' + driveNumber - 1)));
    if (!drive)
        return ERROR_INVALID_DRIVE;
    struct statvfs vfs;
    if (statvfs(HostNameToBytes(drive->root).constData(), &vfs) != 0)
        return ERROR_PATH_NOT_FOUND;
    FsInfo result;
    result.totalBytes = uint64_t(vfs.f_blocks) * vfs.f_frsize;
    result.freeBytes = uint64_t(vfs.f_bavail) * vfs.f_frsize;
    result.bytesPerSector = 512;
    result.sectorsPerUnit = ULONG(std::max<uint64_t>(1, vfs.f_frsize / 512));
    result.label = DriveTable::label(*drive);
    result.serialNumber = ULONG(vfs.f_fsid);
    *info = result;
    return NO_ERROR;
}

} // namespace os2
