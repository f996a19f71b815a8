#include "platform/os/CopyEngine.h"

#include "platform/os/CopyInProgress.h"
#include "platform/os/FileOps.h"
#include "platform/os/MountedDrives.h"
#include "platform/os/NameWithoutReplacing.h"
#include "platform/os/RegularFile.h"
#include "platform/os/UnnamedFile.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace os2 {

namespace {

APIRET writeFailure(int error)
{
    const APIRET rc = ResultFromErrno(error);
    return rc == ERROR_DISK_FULL || rc == ERROR_DEV_NOT_EXIST ? rc : ERROR_WRITE_FAULT;
}

APIRET readFailure(int error, int fd)
{
    if (error == EIO && BlockDeviceGone(fd))
        return ERROR_DEV_NOT_EXIST;
    return ResultFromErrno(error) == ERROR_DEV_NOT_EXIST ? ERROR_DEV_NOT_EXIST : ERROR_READ_FAULT;
}

// A new file beside `target` (a name relative to `folderFd`), never one that exists
// (O_EXCL). Returns the descriptor and its name, or -1 and errno.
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
// there when `replace`, else never (ERROR_ALREADY_EXISTS when the name is taken), also where
// the file system names nothing without replacing.
APIRET nameCopy(int folderFd, const QByteArray& temp, const QByteArray& target, bool replace)
{
    if (replace)
        return renameat(folderFd, temp.constData(), folderFd, target.constData()) == 0 ? NO_ERROR : ResultFromErrno(errno);
    const int error = RenameWithoutReplacing(folderFd, temp.constData(), folderFd, target.constData());
    return error == 0 ? NO_ERROR : error == EEXIST ? ERROR_ALREADY_EXISTS : ResultFromErrno(error);
}

// What may be replaced at the target: a regular file the user may write (rename() would
// replace one the user may not) that is not the source under another name, or a link.
APIRET mayReplace(int toFolder, const QByteArray& to, const struct stat& existing, const struct stat* source)
{
    if (S_ISLNK(existing.st_mode))
        return NO_ERROR;
    if (!S_ISREG(existing.st_mode))
        return ERROR_ACCESS_DENIED;
    if (source && SameFile(existing, *source))
        return ERROR_ACCESS_DENIED;
    if (faccessat(toFolder, to.constData(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) != 0)
        return ResultFromErrno(errno);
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
        return errno == EIO ? readFailure(errno, in) : writeFailure(errno);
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
            return readFailure(errno, in);
        }
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = pwrite(out, buffer + done, size_t(n - done), outAt);
            if (w < 0) {
                if (errno == EINTR)
                    continue;
                return writeFailure(errno);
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
    if (ftruncate(out, size) == 0)
        return NO_ERROR;
    return writeFailure(errno);
}

bool keepTimes(int fd, const struct stat& source)
{
    const timespec times[2] = {source.st_atim, source.st_mtim};
    return futimens(fd, times) == 0;
}

void tell(const CopyProgress* progress, unsigned notKept)
{
    if (notKept && progress && progress->notKept)
        progress->notKept(notKept);
}

// Copies a regular file. The target is never opened for writing: the copy goes to a new
// file beside it, made in the target's own folder, which then takes its name, so that a
// failed copy leaves the old target whole; where nothing stands, a small file is made
// without a name where the file system can. A replacing copy, and a durable one, is on the
// disk before it takes the name. Where the file system cannot name a whole copy without
// replacing (a FAT stick through FUSE), it is named as a rename without replacing names
// there: a copier killed midway leaves no part of a file under the copy's name, only the
// copy beside it, which the next copier into that folder removes.
APIRET copyFile(int fromFolder, const char* from, int toFolder, const QByteArray& to, const struct stat* existing,
                ULONG options, const CopyProgress* progress)
{
    APIRET rc = NO_ERROR;
    struct stat source;
    const int in = OpenRegularFileAt(fromFolder, from, SeenKind::RegularFile, &rc, &source);
    if (in < 0)
        return rc;
    const auto fail = [in](APIRET code) {
        close(in);
        return code;
    };
    if (existing) {
        if (const APIRET refused = mayReplace(toFolder, to, *existing, &source))
            return fail(refused);
    }
    const bool replacingFile = existing && S_ISREG(existing->st_mode);
    const bool asSource = options & DCPY_AS_SOURCE;

    // A large file is read ahead further.
    if (source.st_size >= (1 << 20))
        posix_fadvise(in, 0, 0, POSIX_FADV_SEQUENTIAL);

    // No set-user or set-group bit while it is filled: it would run with the copier's rights.
    // The kernel takes away what the umask says; kept as the source's, the bits are set
    // whole once the copy is filled. A replaced file's own bits come then too.
    const mode_t mode = replacingFile && !asSource ? 0600 : source.st_mode & 0777;
    // A file without a name writes slower on some file systems (ext4): only for small files,
    // whose cost is in naming them.
    const int unnamed = existing || source.st_size > UnnamedBytes || !NamingOffered(toFolder)
        ? -1
        : createUnnamed(toFolder, to, mode);
    QByteArray temp;
    const int out = unnamed >= 0 ? unnamed : createBeside(toFolder, to, mode, &temp);
    if (out < 0)
        return fail(errno == EEXIST ? ERROR_ALREADY_EXISTS : ResultFromErrno(errno));
    rc = copyContent(in, out, source, progress);
    unsigned notKept = 0;
    if (rc == NO_ERROR && asSource) {
        bool whole = true;
        const ExtendedAttributes attributes = ReadExtendedAttributes(in, &whole);
        notKept = KeepAsSource(out, source, attributes) | (whole ? 0u : unsigned(NOT_KEPT_ATTRIBUTES));
    } else if (rc == NO_ERROR) {
        if (replacingFile) {
            if (fchown(out, existing->st_uid, existing->st_gid) != 0)
                (void)fchown(out, uid_t(-1), existing->st_gid); // another user's file: the group at least
            if (fchmod(out, existing->st_mode & 0777) != 0)
                notKept |= NOT_KEPT_OWNER_OR_MODE;
        }
        if (!keepTimes(out, source))
            notKept |= NOT_KEPT_TIMES;
    }
    close(in);
    if (rc == NO_ERROR && (replacingFile || (options & DCPY_DURABLE)) && fsync(out) != 0)
        rc = writeFailure(errno);
    if (unnamed >= 0) {
        const bool whole = rc == NO_ERROR;
        if (whole)
            rc = nameUnnamed(out, toFolder, to);
        if (close(out) != 0 && rc == NO_ERROR) {
            rc = writeFailure(errno);
            if (whole)
                unlinkat(toFolder, to.constData(), 0);
        }
    } else {
        if (close(out) != 0 && rc == NO_ERROR)
            rc = writeFailure(errno);
        if (rc == NO_ERROR)
            rc = nameCopy(toFolder, temp, to, existing != nullptr);
        if (rc != NO_ERROR)
            unlinkat(toFolder, temp.constData(), 0);
    }
    if (rc == NO_ERROR)
        tell(progress, notKept);
    return rc;
}

// A name beside `to` that nothing has, made by `make` (which gives errno, EEXIST when the
// name is taken), then given the name `to` in place of what stands there.
template<typename Make>
APIRET makeBesideAndReplace(int toFolder, const QByteArray& to, Make make, const std::function<void(const QByteArray&)>& made)
{
    const int slash = to.lastIndexOf('/');
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray temp = to.left(slash + 1) + NewCopyName();
        if (const int error = make(temp)) {
            if (error == EEXIST)
                continue;
            return ResultFromErrno(error);
        }
        if (made)
            made(temp);
        if (renameat(toFolder, temp.constData(), toFolder, to.constData()) == 0)
            return NO_ERROR;
        const int e = errno;
        unlinkat(toFolder, temp.constData(), 0);
        return ResultFromErrno(e);
    }
    return ERROR_ACCESS_DENIED;
}

// A link is copied as a link, with the source's times (and, kept as the source's, its owner).
APIRET copyLink(int fromFolder, const char* from, int toFolder, const QByteArray& to, const struct stat* existing,
                ULONG options, const CopyProgress* progress)
{
    struct stat source;
    if (fstatat(fromFolder, from, &source, AT_SYMLINK_NOFOLLOW) != 0)
        return ResultFromErrno(errno);
    if (!S_ISLNK(source.st_mode))
        return ERROR_ACCESS_DENIED;
    char target[4096];
    const ssize_t n = readlinkat(fromFolder, from, target, sizeof target - 1);
    if (n < 0)
        return ResultFromErrno(errno);
    target[n] = 0;
    unsigned notKept = 0;
    const auto keep = [&](const QByteArray& name) {
        if (options & DCPY_AS_SOURCE) {
            if (fchownat(toFolder, name.constData(), source.st_uid, source.st_gid, AT_SYMLINK_NOFOLLOW) != 0)
                (void)fchownat(toFolder, name.constData(), uid_t(-1), source.st_gid, AT_SYMLINK_NOFOLLOW);
        }
        const timespec times[2] = {source.st_atim, source.st_mtim};
        if (utimensat(toFolder, name.constData(), times, AT_SYMLINK_NOFOLLOW) != 0)
            notKept |= NOT_KEPT_TIMES;
    };
    APIRET rc = NO_ERROR;
    if (!existing) {
        if (symlinkat(target, toFolder, to.constData()) != 0)
            return errno == EEXIST ? ERROR_ALREADY_EXISTS : errno == ENOSPC ? ERROR_DISK_FULL : ResultFromErrno(errno);
        keep(to);
    } else {
        if (const APIRET refused = mayReplace(toFolder, to, *existing, nullptr))
            return refused;
        rc = makeBesideAndReplace(
            toFolder, to, [&](const QByteArray& temp) { return symlinkat(target, toFolder, temp.constData()) == 0 ? 0 : errno; },
            keep);
    }
    if (rc == NO_ERROR)
        tell(progress, notKept);
    return rc;
}

} // namespace

APIRET WriteAll(int fd, const char* data, size_t size)
{
    for (size_t done = 0; done < size;) {
        const ssize_t w = write(fd, data + done, size - done);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            return writeFailure(errno);
        }
        done += size_t(w);
    }
    return NO_ERROR;
}

namespace {

// The bytes `get` gives into a buffer of a size it named first: asked again when they grew in
// between (ERANGE), as another program may change them at any time. False, with errno, when
// they could not be read.
template <typename Get>
bool readSized(const Get& get, QByteArray* bytes)
{
    for (int tries = 0; tries < 16; ++tries) {
        const ssize_t size = get(nullptr, 0);
        if (size < 0)
            return false;
        bytes->resize(size);
        const ssize_t got = size ? get(bytes->data(), size_t(size)) : 0;
        if (got >= 0) {
            bytes->truncate(got);
            return true;
        }
        if (errno != ERANGE)
            return false;
    }
    return false;
}

// The names (`list`) and values (`get`) of a file's extended attributes; see
// ReadExtendedAttributes.
template <typename List, typename Get>
ExtendedAttributes readAttributes(const List& list, const Get& get, bool* whole)
{
    ExtendedAttributes attributes;
    if (whole)
        *whole = true;
    char small[1024];
    QByteArray names;
    const ssize_t n = list(small, sizeof small);
    if (n == 0)
        return attributes; // most files have none
    if (n > 0) {
        names = QByteArray(small, int(n));
    } else if (errno != ERANGE || !readSized(list, &names)) {
        // A file system without them has none; otherwise what there is went unread.
        if (whole && errno != ENOTSUP)
            *whole = false;
        return attributes;
    }
    for (const QByteArray& name : names.split('\0')) {
        if (name.isEmpty())
            continue;
        QByteArray value;
        if (readSized([&](char* to, size_t size) { return get(name.constData(), to, size); }, &value)) {
            attributes.append({name, value});
        } else if (whole && errno != ENODATA) {
            *whole = false; // one removed meanwhile is not missed
        }
    }
    return attributes;
}

// A copy that KeepAsSource gives what it keeps: through its descriptor, open for writing,
// or, for a FIFO, a socket or a device (never opened: a read of a FIFO waits for a writer, a
// device may act on being opened), through the /proc name of its O_PATH descriptor, which
// is that very file whatever takes its name.
struct MadeCopy {
    int fd;
    QByteArray byName; // empty: fd is open for writing
    bool setOwner(uid_t owner, gid_t group) const
    {
        return (byName.isEmpty() ? fchown(fd, owner, group) : chown(byName.constData(), owner, group)) == 0;
    }
    bool setAttribute(const QByteArray& name, const QByteArray& value) const
    {
        const size_t size = size_t(value.size());
        return (byName.isEmpty() ? fsetxattr(fd, name.constData(), value.constData(), size, 0)
                                 : setxattr(byName.constData(), name.constData(), value.constData(), size, 0))
               == 0;
    }
    bool setMode(mode_t mode) const
    {
        return (byName.isEmpty() ? fchmod(fd, mode) : chmod(byName.constData(), mode)) == 0;
    }
    bool setTimes(const struct stat& source) const
    {
        const timespec times[2] = {source.st_atim, source.st_mtim};
        return byName.isEmpty() ? keepTimes(fd, source) : utimensat(AT_FDCWD, byName.constData(), times, 0) == 0;
    }
};

QByteArray procName(int fd)
{
    return "/proc/self/fd/" + QByteArray::number(fd);
}

unsigned keepAsSource(const MadeCopy& copy, const struct stat& source, const ExtendedAttributes& attributes,
                      bool times = true)
{
    unsigned notKept = 0;
    // What the copy has already is not set again: most copies are made with the owner, the
    // group and the bits they keep.
    struct stat made;
    if (fstat(copy.fd, &made) != 0)
        made.st_mode = made.st_uid = made.st_gid = ~0u;
    // As root, owner and group; as another user, the owner is the user's own, and the group
    // is set where the user belongs to it.
    const bool sameGroup = made.st_gid == source.st_gid;
    bool ownerKept;
    if (made.st_uid == source.st_uid && sameGroup) {
        ownerKept = true; // the user's own file, as most are: nothing to ask
    } else if (geteuid() == 0) {
        ownerKept = copy.setOwner(source.st_uid, source.st_gid);
        if (!ownerKept)
            notKept |= NOT_KEPT_OWNER_OR_MODE;
    } else {
        const bool groupKept = sameGroup || copy.setOwner(uid_t(-1), source.st_gid);
        ownerKept = groupKept && source.st_uid == made.st_uid;
        // The bits stay as `cp -a` keeps them; what the source's group alone might do, the
        // user's own group may do now: told.
        const mode_t groupAlone = source.st_mode & S_IRWXG & ~((source.st_mode & S_IRWXO) << 3);
        if (!groupKept && groupAlone)
            notKept |= NOT_KEPT_OWNER_OR_MODE;
    }
    // After the owner: a change of owner takes file capabilities away.
    for (const auto& [name, value] : attributes) {
        if (copy.setAttribute(name, value))
            continue;
        notKept |= errno == ENOTSUP ? NO_ATTRIBUTES_THERE : NOT_KEPT_ATTRIBUTES;
    }
    // The bits as they are, not less the umask; the sticky bit too. Set-user-ID and
    // set-group-ID would run with rights the source's owner never gave; a file's sticky bit
    // goes with them, as `cp -a` drops it, a folder's stays. An ACL set just now may have
    // changed the group's bits.
    mode_t mode = source.st_mode & 07777;
    if (!ownerKept)
        mode &= ~mode_t(S_ISUID | S_ISGID | (S_ISDIR(source.st_mode) ? 0 : S_ISVTX));
    if (((made.st_mode & 07777) != mode || !attributes.isEmpty()) && !copy.setMode(mode))
        notKept |= NOT_KEPT_OWNER_OR_MODE;
    if (times && !copy.setTimes(source))
        notKept |= NOT_KEPT_TIMES;
    return notKept;
}

// What stops a FIFO, a socket or a device from being made: a device by a user who may not
// make one, or a kind the file system cannot hold, is not supported.
APIRET specialFailure(int error)
{
    switch (error) {
    case EEXIST: return ERROR_ALREADY_EXISTS;
    case EPERM: case EINVAL: return ERROR_NOT_SUPPORTED;
    default: return ResultFromErrno(error);
    }
}

// A FIFO, a socket or a device is made anew as `cp -a` makes it (mknod), the user's alone
// until it has what it keeps of its source; neither it nor its source is ever opened.
APIRET copySpecial(int fromFolder, const char* from, int toFolder, const QByteArray& to, const struct stat* existing,
                   ULONG options, const CopyProgress* progress)
{
    const int in = openat(fromFolder, from, O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (in < 0)
        return ResultFromErrno(errno);
    struct stat source;
    const bool special = fstat(in, &source) == 0
                         && (S_ISFIFO(source.st_mode) || S_ISSOCK(source.st_mode) || S_ISCHR(source.st_mode)
                             || S_ISBLK(source.st_mode));
    const bool asSource = options & DCPY_AS_SOURCE;
    bool whole = true;
    ExtendedAttributes attributes;
    if (special && asSource) {
        const QByteArray name = procName(in);
        attributes = readAttributes([&](char* to, size_t size) { return listxattr(name.constData(), to, size); },
                                    [&](const char* attribute, char* to, size_t size) {
                                        return getxattr(name.constData(), attribute, to, size);
                                    },
                                    &whole);
    }
    close(in);
    if (!special)
        return ERROR_ACCESS_DENIED;
    if (existing) {
        if (const APIRET refused = mayReplace(toFolder, to, *existing, &source))
            return refused;
    }
    const mode_t type = source.st_mode & S_IFMT;
    int makeError = 0;
    const auto make = [&](const QByteArray& name) {
        const mode_t mode = asSource ? 0600 : source.st_mode & 0777;
        makeError = mknodat(toFolder, name.constData(), type | mode, source.st_rdev) == 0 ? 0 : errno;
        return makeError;
    };
    unsigned notKept = 0;
    // Through the entry just made, as long as it is that one: never what someone put in its
    // place, nor a link's target.
    const auto keep = [&](const QByteArray& name) {
        const int fd = openat(toFolder, name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        struct stat made;
        if (fd < 0 || fstat(fd, &made) != 0 || (made.st_mode & S_IFMT) != type || made.st_uid != geteuid()) {
            notKept |= NOT_KEPT_OWNER_OR_MODE | NOT_KEPT_TIMES;
        } else {
            const MadeCopy copy{fd, procName(fd)};
            if (asSource)
                notKept |= keepAsSource(copy, source, attributes) | (whole ? 0u : unsigned(NOT_KEPT_ATTRIBUTES));
            else if (!copy.setTimes(source))
                notKept |= NOT_KEPT_TIMES;
        }
        if (fd >= 0)
            close(fd);
    };
    APIRET rc = NO_ERROR;
    if (!existing) {
        if (make(to) != 0)
            return specialFailure(makeError);
        keep(to);
    } else {
        rc = makeBesideAndReplace(toFolder, to, make, keep);
        if (rc != NO_ERROR && makeError != 0)
            rc = specialFailure(makeError);
    }
    if (rc == NO_ERROR)
        tell(progress, notKept);
    return rc;
}
} // namespace

ExtendedAttributes ReadExtendedAttributes(int fd, bool* whole)
{
    return readAttributes([fd](char* to, size_t size) { return flistxattr(fd, to, size); },
                          [fd](const char* name, char* to, size_t size) { return fgetxattr(fd, name, to, size); },
                          whole);
}

unsigned KeepAsSource(int fd, const struct stat& source, const ExtendedAttributes& attributes)
{
    return keepAsSource(MadeCopy{fd, {}}, source, attributes);
}

unsigned KeepAsReplaced(int fd, const struct stat& old, const ExtendedAttributes& attributes)
{
    return keepAsSource(MadeCopy{fd, {}}, old, attributes, false);
}

APIRET CopyEntryAt(int fromFolder, const QByteArray& from, FileKind kind, int toFolder, const QByteArray& to,
                   const struct stat* existing, ULONG options, const CopyProgress* progress)
{
    if (existing && !(options & DCPY_EXISTING))
        return ERROR_ALREADY_EXISTS;
    if (kind == FileKind::Link)
        return copyLink(fromFolder, from.constData(), toFolder, to, existing, options, progress);
    if (kind == FileKind::Other)
        return copySpecial(fromFolder, from.constData(), toFolder, to, existing, options, progress);
    if (kind != FileKind::Regular)
        return ERROR_ACCESS_DENIED;
    return copyFile(fromFolder, from.constData(), toFolder, to, existing, options, progress);
}

APIRET LinkEntryAt(int fromFolder, const QByteArray& from, uint64_t device, uint64_t inode, int toFolder,
                   const QByteArray& to, const struct stat* existing)
{
    // The very file looked at is linked, by its descriptor: never another one put there since.
    const int fd = openat(fromFolder, from.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || uint64_t(st.st_dev) != device
        || uint64_t(st.st_ino) != inode) {
        if (fd >= 0)
            close(fd);
        return ERROR_FILE_NOT_FOUND;
    }
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    const auto link = [&](const QByteArray& name) {
        return linkat(AT_FDCWD, self.constData(), toFolder, name.constData(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
    };
    APIRET rc = NO_ERROR;
    if (!existing) {
        const int error = link(to);
        rc = error == 0 ? NO_ERROR
            : error == EEXIST ? ERROR_ALREADY_EXISTS
            : LinkRefused(error) ? ERROR_NOT_SUPPORTED
                                 : ResultFromErrno(error);
    } else if (SameFile(*existing, st)) {
        rc = NO_ERROR; // already a name of it
    } else if ((rc = mayReplace(toFolder, to, *existing, nullptr)) == NO_ERROR) {
        rc = makeBesideAndReplace(toFolder, to, link, nullptr);
    }
    close(fd);
    return rc;
}

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace os2
