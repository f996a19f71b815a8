#include "platform/os/FileOps.h"

#include "platform/os/DriveTable.h"
#include "platform/os/FileStat.h"
#include "platform/os/Paths.h"

#include <QDir>
#include <QFile>
#include <QStorageInfo>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace os2 {

namespace {

QByteArray encoded(const QString& hostPath)
{
    return QFile::encodeName(hostPath);
}

bool parentIsFolder(const QString& hostPath)
{
    const QString parent = hostPath.left(std::max<qsizetype>(1, hostPath.lastIndexOf(QLatin1Char('/'))));
    struct stat st;
    return stat(encoded(parent).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

APIRET copyFile(const QByteArray& from, const QByteArray& to, mode_t mode)
{
    const int in = open(from.constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return ResultFromErrno(errno);
    const int out = open(to.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode & 07777);
    if (out < 0) {
        const int e = errno;
        close(in);
        return ResultFromErrno(e);
    }
    APIRET rc = NO_ERROR;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = read(in, buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            rc = ERROR_READ_FAULT;
            break;
        }
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = write(out, buffer + done, size_t(n - done));
            if (w < 0) {
                if (errno == EINTR)
                    continue;
                rc = errno == ENOSPC ? ERROR_DISK_FULL : ERROR_WRITE_FAULT;
                break;
            }
            done += w;
        }
        if (rc != NO_ERROR)
            break;
    }
    close(in);
    if (close(out) != 0 && rc == NO_ERROR)
        rc = ERROR_WRITE_FAULT;
    return rc;
}

APIRET copyTree(const QByteArray& from, const QByteArray& to)
{
    struct stat st;
    if (lstat(from.constData(), &st) != 0)
        return ResultFromErrno(errno);
    if (S_ISLNK(st.st_mode)) {
        char target[4096];
        const ssize_t n = readlink(from.constData(), target, sizeof target - 1);
        if (n < 0)
            return ResultFromErrno(errno);
        target[n] = 0;
        struct stat existing;
        if (lstat(to.constData(), &existing) == 0 && !S_ISDIR(existing.st_mode))
            unlink(to.constData());
        return symlink(target, to.constData()) == 0 ? NO_ERROR : ResultFromErrno(errno);
    }
    if (!S_ISDIR(st.st_mode))
        return copyFile(from, to, st.st_mode);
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
        const APIRET one = copyTree(from + '/' + name, to + '/' + name);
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
    if (mkdir(encoded(host).constData(), 0777) != 0)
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
    if (stat(encoded(host).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return ERROR_PATH_NOT_FOUND;
    QString current;
    if (DosQueryCurrentDir(DriveNumber(full), &current) == NO_ERROR
        && QString::compare(FullPath(full.left(3) + current), full, Qt::CaseInsensitive) == 0)
        return ERROR_CURRENT_DIRECTORY;
    return rmdir(encoded(host).constData()) == 0 ? NO_ERROR : ERROR_ACCESS_DENIED;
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
    return unlink(encoded(host).constData()) == 0 ? NO_ERROR : ResultFromErrno(errno);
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
    const bool sameEntry = existing == src;
    struct stat there;
    if (!sameEntry && lstat(encoded(existing).constData(), &there) == 0)
        return ERROR_ACCESS_DENIED;
    if (!sameEntry) {
        // renameat2(RENAME_NOREPLACE): never replace, even in a race.
        if (renameat2(AT_FDCWD, encoded(src).constData(), AT_FDCWD, encoded(dst).constData(),
                      RENAME_NOREPLACE) == 0)
            return NO_ERROR;
        if (errno != EINVAL && errno != ENOSYS)
            return ResultFromErrno(errno);
        struct stat existing;
        if (lstat(encoded(dst).constData(), &existing) == 0)
            return ERROR_ACCESS_DENIED;
    }
    return rename(encoded(src).constData(), encoded(dst).constData()) == 0 ? NO_ERROR
                                                                           : ResultFromErrno(errno);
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
    if (!parentIsFolder(dst))
        return ERROR_PATH_NOT_FOUND;
    FileStat target;
    if (StatHostPath(dst, &target)) {
        if (!(options & DCPY_EXISTING))
            return ERROR_ACCESS_DENIED;
        if ((target.attributes & FILE_DIRECTORY) != (st.attributes & FILE_DIRECTORY))
            return ERROR_ACCESS_DENIED;
    }
    if (QDir::cleanPath(src) == QDir::cleanPath(dst)
        || QDir::cleanPath(dst).startsWith(QDir::cleanPath(src) + QLatin1Char('/')))
        return ERROR_ACCESS_DENIED; // a folder into itself
    return copyTree(encoded(src), encoded(dst));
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

APIRET DosSetReadOnly(const QString& path, bool readOnly)
{
    const QString host = ToHostPath(path);
    if (host.isEmpty())
        return ERROR_INVALID_DRIVE;
    struct stat st;
    if (stat(encoded(host).constData(), &st) != 0)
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
    return chmod(encoded(host).constData(), mode) == 0 ? NO_ERROR : ResultFromErrno(errno);
}

APIRET DosQueryFSInfo(ULONG driveNumber, FsInfo* info)
{
    if (driveNumber < 1 || driveNumber > 26)
        return ERROR_INVALID_DRIVE;
    const Drive* drive = DriveTable::current().find(QChar(char16_t('A' + driveNumber - 1)));
    if (!drive)
        return ERROR_INVALID_DRIVE;
    struct statvfs vfs;
    if (statvfs(encoded(drive->root).constData(), &vfs) != 0)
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
