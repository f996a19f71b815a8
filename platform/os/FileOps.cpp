#include "platform/os/FileOps.h"

#include "platform/os/CopyInProgress.h"
#include "platform/os/CopyProgress.h"
#include "platform/os/DriveTable.h"
#include "platform/os/FileStat.h"
#include "platform/os/HostNames.h"
#include "platform/os/Paths.h"
#include "platform/os/RegularFile.h"
#include "platform/os/UnnamedFile.h"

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

QByteArray encoded(const QString& hostPath)
{
    return HostNameToBytes(hostPath);
}

bool parentIsFolder(const QString& hostPath)
{
    const QString parent = hostPath.left(std::max<qsizetype>(1, hostPath.lastIndexOf(QLatin1Char('/'))));
    struct stat st;
    return stat(encoded(parent).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

APIRET writeAll(int fd, const char* data, size_t size)
{
    for (size_t done = 0; done < size;) {
        const ssize_t w = write(fd, data + done, size - done);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            return errno == ENOSPC || errno == EDQUOT ? ERROR_DISK_FULL : ERROR_WRITE_FAULT;
        }
        done += size_t(w);
    }
    return NO_ERROR;
}

// A new file beside `target` (a name relative to `folderFd`), never one that exists
// (O_EXCL); the kernel applies the umask to `mode`. Returns the descriptor and its name, or
// -1 and errno.
int createBeside(int folderFd, const QByteArray& target, mode_t mode, QByteArray* temp)
{
    const int slash = target.lastIndexOf('/');
    for (int attempt = 0; attempt < 100; ++attempt) {
        *temp = target.left(slash + 1) + NewCopyName();
        const int fd = openat(folderFd, temp->constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

constexpr off_t UnnamedBytes = 64 << 10;

// A new copy without a name in the folder of `target` (a name relative to `folderFd`), named
// only once it is whole (nameUnnamed); -1 where the file system cannot make one.
int createUnnamed(int folderFd, const QByteArray& target, mode_t mode)
{
    const int slash = target.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : target.left(slash);
    return CreateUnnamedFile(folderFd, folder.constData(), O_WRONLY, mode);
}

// Never in place of anything that took the name meanwhile (ERROR_ALREADY_EXISTS).
APIRET nameUnnamed(int fd, int folderFd, const QByteArray& target)
{
    if (NameUnnamedFile(fd, folderFd, target.constData()))
        return NO_ERROR;
    return errno == EEXIST ? ERROR_ALREADY_EXISTS : ResultFromErrno(errno);
}

// Gives the whole copy `temp` the name `target`, both in `folderFd`: in place of what stands
// there when `replace`, else never (ERROR_ALREADY_EXISTS when the name is taken).
APIRET nameCopy(int folderFd, const QByteArray& temp, const QByteArray& target, bool replace)
{
    if (replace)
        return renameat(folderFd, temp.constData(), folderFd, target.constData()) == 0 ? NO_ERROR : ResultFromErrno(errno);
    if (renameat2(folderFd, temp.constData(), folderFd, target.constData(), RENAME_NOREPLACE) == 0)
        return NO_ERROR;
    if (errno == EEXIST)
        return ERROR_ALREADY_EXISTS;
    if (errno != EINVAL && errno != ENOSYS)
        return ResultFromErrno(errno);
    // A file system without the no-replace rename: a second name never replaces either.
    if (linkat(folderFd, temp.constData(), folderFd, target.constData(), 0) != 0)
        return errno == EEXIST ? ERROR_ALREADY_EXISTS : ResultFromErrno(errno);
    unlinkat(folderFd, temp.constData(), 0);
    return NO_ERROR;
}

// Copies the bytes from `start` to `end` (-1: to the end of the file, whatever its size says:
// some files are filled as they are read) of one open file to the same place of another: in
// the kernel where the file systems allow it, else through a buffer. *copied counts the
// bytes; the progress learns of each part and may stop the copy.
APIRET copyRange(int in, int out, int64_t start, int64_t end, const CopyProgress* progress, int64_t* copied)
{
    const int64_t part = progress && progress->partBytes > 0 ? progress->partBytes : int64_t(8) << 20;
    int64_t told = *copied;
    const auto tell = [&] {
        if (!progress || !progress->partDone || *copied - told < part)
            return true;
        told = *copied;
        return progress->partDone(*copied);
    };
    loff_t inAt = start;
    loff_t outAt = start;
    while (end < 0 || inAt < end) {
        const size_t want = size_t(end < 0 ? part : std::min<int64_t>(part, end - inAt));
        const ssize_t n = copy_file_range(in, &inAt, out, &outAt, want, 0);
        // A file that says it is empty may still give bytes to a read.
        if (n == 0 && inAt == start && end < 0)
            break;
        if (n == 0)
            return NO_ERROR;
        if (n > 0) {
            *copied += n;
            if (!tell())
                return ERROR_INTERRUPT;
            continue;
        }
        if (errno == EINTR)
            continue;
        if (errno == ENOSPC || errno == EDQUOT)
            return ERROR_DISK_FULL;
        // Not between these file systems (or not by this kernel): nothing was copied by this
        // call, and the buffer goes on from there.
        if (errno == EXDEV || errno == ENOSYS || errno == EOPNOTSUPP || errno == EINVAL || errno == EBADF
            || errno == EPERM)
            break;
        return errno == EIO ? ERROR_READ_FAULT : ERROR_WRITE_FAULT;
    }
    char buffer[1 << 16];
    while (end < 0 || inAt < end) {
        const size_t want = end < 0 ? sizeof buffer : size_t(std::min<int64_t>(sizeof buffer, end - inAt));
        const ssize_t n = pread(in, buffer, want, inAt);
        if (n == 0)
            return NO_ERROR;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return ERROR_READ_FAULT;
        }
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = pwrite(out, buffer + done, size_t(n - done), outAt);
            if (w < 0) {
                if (errno == EINTR)
                    continue;
                return errno == ENOSPC || errno == EDQUOT ? ERROR_DISK_FULL : ERROR_WRITE_FAULT;
            }
            done += w;
            outAt += w;
        }
        inAt += n;
        *copied += n;
        if (!tell())
            return ERROR_INTERRUPT;
    }
    return NO_ERROR;
}

// The bytes of one open file into another. A file with holes (fewer blocks than its size
// needs) keeps them: only its data is copied, and the copy gets the source's size.
APIRET copyContent(int in, int out, const struct stat& source, const CopyProgress* progress)
{
    int64_t copied = 0;
    const int64_t size = source.st_size;
    if (size == 0 || int64_t(source.st_blocks) * 512 >= size)
        return copyRange(in, out, 0, -1, progress, &copied);
    for (int64_t at = 0; at < size;) {
        const off_t data = lseek(in, at, SEEK_DATA);
        if (data < 0) {
            if (errno == ENXIO)
                break; // only a hole is left
            // The file system cannot tell its holes: everything from here.
            return copyRange(in, out, at, -1, progress, &copied);
        }
        const off_t hole = lseek(in, data, SEEK_HOLE);
        if (hole < 0)
            return copyRange(in, out, data, -1, progress, &copied);
        if (const APIRET rc = copyRange(in, out, data, hole, progress, &copied))
            return rc;
        at = hole;
    }
    return ftruncate(out, size) == 0 ? NO_ERROR : ERROR_WRITE_FAULT;
}

// The source's modification and access times on a copy.
bool keepTimes(int fd, const struct stat& source)
{
    const timespec times[2] = {source.st_atim, source.st_mtim};
    return futimens(fd, times) == 0;
}

// Copies a regular file, `from` and `to` named relative to their folders (AT_FDCWD: paths).
// `existing` is what stands at `to` as it was just looked at without following a link
// (nullptr: nothing). The target is never opened for writing: the copy goes to a new file
// beside it, made in the target's own folder, which then takes its name, so that a failed
// copy leaves the old target whole; where nothing stands, a small file is made without a
// name where the file system can, and a new copy never takes a name someone took meanwhile
// (ERROR_ALREADY_EXISTS). A new copy has the source's permission bits less the umask,
// without set-user and set-group bits; a replaced regular file keeps its permission bits
// (and owner, where allowed); a link there is replaced itself. Every copy keeps the source's
// times and holes. A replacing copy, and a durable one, is on the disk before it takes the name.
APIRET copyFile(int fromFolder, const char* from, SeenKind seen, int toFolder, const QByteArray& to,
                const struct stat* existing, bool durable, const CopyProgress* progress)
{
    APIRET rc = NO_ERROR;
    struct stat source;
    const int in = OpenRegularFileAt(fromFolder, from, seen, &rc, &source);
    if (in < 0)
        return rc;
    const auto fail = [in](APIRET code) {
        close(in);
        return code;
    };

    const bool replacingFile = existing && S_ISREG(existing->st_mode);
    if (existing && !replacingFile && !S_ISLNK(existing->st_mode))
        return fail(ERROR_ACCESS_DENIED);
    if (replacingFile) {
        // The source itself under another name (a hard link): copying would be replacing it
        // with itself.
        if (sameFile(*existing, source))
            return fail(ERROR_ACCESS_DENIED);
        // rename() would replace a file the user may not write.
        if (faccessat(toFolder, to.constData(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) != 0)
            return fail(ResultFromErrno(errno));
    }

    // A large file is read ahead further.
    if (source.st_size >= (1 << 20))
        posix_fadvise(in, 0, 0, POSIX_FADV_SEQUENTIAL);

    QByteArray temp;
    // No set-user or set-group bit on a copy: it would run with the copier's rights.
    const mode_t mode = replacingFile ? 0600 : source.st_mode & 0777;
    // A file without a name writes slower on some file systems (ext4): only for small files,
    // whose cost is in naming them.
    const int unnamed = existing || source.st_size > UnnamedBytes ? -1 : createUnnamed(toFolder, to, mode);
    const int out = unnamed >= 0 ? unnamed : createBeside(toFolder, to, mode, &temp);
    if (out < 0)
        return fail(ResultFromErrno(errno));
    rc = copyContent(in, out, source, progress);
    close(in);
    if (rc == NO_ERROR && replacingFile) {
        if (fchown(out, existing->st_uid, existing->st_gid) != 0)
            (void)fchown(out, uid_t(-1), existing->st_gid); // another user's file: the group at least
        if (fchmod(out, existing->st_mode & 0777) != 0)
            rc = ERROR_WRITE_FAULT;
    }
    if (rc == NO_ERROR && !keepTimes(out, source))
        rc = ERROR_WRITE_FAULT;
    if (rc == NO_ERROR && (replacingFile || durable) && fsync(out) != 0)
        rc = ERROR_WRITE_FAULT;
    if (unnamed >= 0) {
        const bool whole = rc == NO_ERROR;
        if (whole)
            rc = nameUnnamed(out, toFolder, to);
        if (close(out) != 0 && rc == NO_ERROR) {
            rc = ERROR_WRITE_FAULT;
            if (whole)
                unlinkat(toFolder, to.constData(), 0);
        }
        return rc;
    }
    if (close(out) != 0 && rc == NO_ERROR)
        rc = ERROR_WRITE_FAULT;
    if (rc == NO_ERROR)
        rc = nameCopy(toFolder, temp, to, existing != nullptr);
    if (rc != NO_ERROR)
        unlinkat(toFolder, temp.constData(), 0);
    return rc;
}

// A link is copied as a link, with the source's times when `source` gives them; in place of
// a file or link of the same name only when `replace`, else never (ERROR_ALREADY_EXISTS).
APIRET copyLink(int fromFolder, const char* from, int toFolder, const QByteArray& to, bool replace,
                const struct stat* source)
{
    char target[4096];
    const ssize_t n = readlinkat(fromFolder, from, target, sizeof target - 1);
    if (n < 0)
        return ResultFromErrno(errno);
    target[n] = 0;
    const auto made = [&](const QByteArray& name) {
        if (source) {
            const timespec times[2] = {source->st_atim, source->st_mtim};
            utimensat(toFolder, name.constData(), times, AT_SYMLINK_NOFOLLOW);
        }
    };
    if (!replace) {
        if (symlinkat(target, toFolder, to.constData()) != 0)
            return errno == EEXIST ? ERROR_ALREADY_EXISTS : ResultFromErrno(errno);
        made(to);
        return NO_ERROR;
    }
    struct stat existing;
    if (fstatat(toFolder, to.constData(), &existing, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(existing.st_mode))
        return ERROR_ACCESS_DENIED;
    const int slash = to.lastIndexOf('/');
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray temp = to.left(slash + 1) + NewCopyName();
        if (symlinkat(target, toFolder, temp.constData()) != 0) {
            if (errno == EEXIST)
                continue;
            return ResultFromErrno(errno);
        }
        made(temp);
        if (renameat(toFolder, temp.constData(), toFolder, to.constData()) == 0)
            return NO_ERROR;
        const int e = errno;
        unlinkat(toFolder, temp.constData(), 0);
        return ResultFromErrno(e);
    }
    return ERROR_ACCESS_DENIED;
}

// Regular files, folders and links; a FIFO, a device or a socket is refused (reading a FIFO
// waits for a writer, a device may never end).
APIRET copyTree(const QByteArray& from, const QByteArray& to, bool durable)
{
    struct stat st;
    if (lstat(from.constData(), &st) != 0)
        return ResultFromErrno(errno);
    if (S_ISLNK(st.st_mode))
        return copyLink(AT_FDCWD, from.constData(), AT_FDCWD, to, true, &st);
    if (S_ISREG(st.st_mode)) {
        // Nothing there, a copy's usual case, is one look; the source was looked at just now.
        struct stat there;
        if (lstat(to.constData(), &there) != 0)
            return copyFile(AT_FDCWD, from.constData(), SeenKind::RegularFile, AT_FDCWD, to, nullptr, durable, nullptr);
        // A link there is followed, as every replace of the suite's own files does: the file
        // it leads to is replaced; a link that leads nowhere is replaced itself.
        QByteArray target = to;
        if (S_ISLNK(there.st_mode)) {
            struct stat led;
            char* real = realpath(to.constData(), nullptr);
            if (real && stat(real, &led) == 0) {
                target = real;
                there = led;
            }
            free(real);
        }
        return copyFile(AT_FDCWD, from.constData(), SeenKind::RegularFile, AT_FDCWD, target, &there, durable, nullptr);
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

APIRET CopyEntryAt(int fromFolder, const QByteArray& from, FileKind kind, int toFolder, const QByteArray& to,
                   const struct stat* existing, ULONG options, const CopyProgress* progress)
{
    if (existing && !(options & DCPY_EXISTING))
        return ERROR_ALREADY_EXISTS;
    if (kind == FileKind::Link)
        return copyLink(fromFolder, from.constData(), toFolder, to, existing != nullptr, nullptr);
    if (kind != FileKind::Regular)
        return ERROR_ACCESS_DENIED;
    return copyFile(fromFolder, from.constData(), SeenKind::RegularFile, toFolder, to, existing,
                    (options & DCPY_DURABLE) != 0, progress);
}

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
    return rename(encoded(src).constData(), encoded(dst).constData()) == 0 ? NO_ERROR : ResultFromErrno(errno);
}

APIRET CreateNewFile(const QString& path, const QByteArray& contents)
{
    const QString host = ToHostPath(path);
    if (host.isEmpty())
        return ERROR_INVALID_DRIVE;
    if (!parentIsFolder(host))
        return ERROR_PATH_NOT_FOUND;
    const QByteArray name = encoded(host);
    const int fd = open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno == EEXIST ? ERROR_ALREADY_EXISTS : ResultFromErrno(errno);
    APIRET rc = writeAll(fd, contents.constData(), size_t(contents.size()));
    if (close(fd) != 0 && rc == NO_ERROR)
        rc = ERROR_WRITE_FAULT;
    if (rc != NO_ERROR)
        unlink(name.constData());
    return rc;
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
    if (targetThere && stat(encoded(dst).constData(), &b) == 0 && stat(encoded(src).constData(), &a) == 0
        && sameFile(a, b))
        return ERROR_ACCESS_DENIED; // the source under another name
    if (st.kind == FileKind::Folder) {
        // A folder into itself, however either path is spelt.
        const QString inside = CanonicalHostPath(src) + QLatin1Char('/');
        const QString there = dst.left(std::max<qsizetype>(1, dst.lastIndexOf(QLatin1Char('/'))));
        if ((CanonicalHostPath(there) + QLatin1Char('/')).startsWith(inside))
            return ERROR_ACCESS_DENIED;
    }
    return copyTree(encoded(src), encoded(dst), (options & DCPY_DURABLE) != 0);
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
    const QByteArray name = encoded(host);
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
