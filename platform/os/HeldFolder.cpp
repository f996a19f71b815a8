/*
 * Holds an open descriptor of a folder together with its path in the suite's form (m_path) and on
 * the host (m_host), and works on the folder's entries only through that descriptor with the *at
 * calls and single names. A folder renamed, or replaced by a link, after it was opened therefore
 * never redirects an operation. Open resolves a whole path once; OpenChild and MakeFolder go down
 * one name at a time, refusing links, and adopt builds the child's two paths. A folder from
 * MakeFolder keeps the entry it copies and that source's extended attributes until Finish applies
 * them, after it has been filled. Moving hands the descriptor over; Duplicate gives a second one.
 */
#include "platform/os/HeldFolder.h"

#include "platform/os/CopyEngine.h"
#include "platform/os/CopyInProgress.h"
#include "platform/os/FileOps.h"
#include "platform/os/FileStat.h"
#include "platform/os/HostNames.h"
#include "platform/os/NameWithoutReplacing.h"
#include "platform/os/Paths.h"
#include "platform/os/RemoveTree.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <utility>

namespace os2 {

namespace {

// Each folder is opened read-only and only if it is a folder; the descriptor is not passed on to
// programs this process runs.
constexpr int FolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

} // namespace

// Closes only a descriptor this object still owns; one moved from holds -1.
HeldFolder::~HeldFolder()
{
    if (m_fd >= 0)
        close(m_fd);
}

// Goes through the move assignment, which takes the other's descriptor and leaves it -1.
HeldFolder::HeldFolder(HeldFolder&& other) noexcept
{
    *this = std::move(other);
}

HeldFolder& HeldFolder::operator=(HeldFolder&& other) noexcept
{
    // Without this guard a self-move would close the descriptor and then keep its number.
    if (this != &other) {
        if (m_fd >= 0)
            close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
        m_path = std::move(other.m_path);
        m_host = std::move(other.m_host);
        m_made = std::exchange(other.m_made, false);
        m_like = std::move(other.m_like);
        m_likeAttributes = std::move(other.m_likeAttributes);
        // The source goes back to true, the same value Finish leaves: nothing is missing from
        // attributes not read.
        m_likeAttributesWhole = std::exchange(other.m_likeAttributesWhole, true);
    }
    return *this;
}

// Resets first, so on any failure the object holds nothing. A final "\" is dropped except on a
// drive's root: "C:\Work\" becomes "C:\Work", while "C:\" stays.
APIRET HeldFolder::Open(const QString& path, bool throughLink, Spelling spelling)
{
    *this = HeldFolder();
    QString full = FullPath(path);
    if (full.size() > 3 && full.endsWith(u'\\'))
        full.chop(1);
    // A drive's root has no name to spell.
    const QString host = spelling == Spelling::Listed && full.size() > 3 ? SpeltHostPath(full) : ToHostPath(full);
    // The path maps to no host path.
    if (host.isEmpty())
        return ERROR_INVALID_DRIVE;
    const QByteArray hostBytes = HostNameToBytes(host);
    // Without throughLink, a link in the folder's own place makes open fail. Every failure except
    // running out of descriptors is reported as path not found.
    const int fd = open(hostBytes.constData(), FolderFlags | (throughLink ? 0 : O_NOFOLLOW));
    if (fd < 0)
        return errno == EMFILE || errno == ENFILE ? ERROR_TOO_MANY_OPEN_FILES : ERROR_PATH_NOT_FOUND;
    m_fd = fd;
    m_path = full;
    m_host = hostBytes;
    return NO_ERROR;
}

// The child's host path joins with exactly one "/": "/" and "x" give "/x", and "/home/a" and "x"
// give "/home/a/x".
void HeldFolder::adopt(int fd, const QString& name, const QByteArray& host, HeldFolder* child) const
{
    child->m_fd = fd;
    child->m_path = PathOf(name);
    child->m_host = m_host.endsWith('/') ? m_host + host : m_host + '/' + host;
}

// hostName refuses ".", ".." and any separator, and O_NOFOLLOW refuses a link. The child is
// therefore always an entry directly inside this folder and is never reached through a link.
APIRET HeldFolder::OpenChild(const QString& name, HeldFolder* child) const
{
    *child = HeldFolder();
    const QByteArray host = hostName(name);
    if (host.isEmpty() || m_fd < 0)
        return ERROR_INVALID_NAME;
    const int fd = openat(m_fd, host.constData(), FolderFlags | O_NOFOLLOW);
    if (fd < 0)
        return errno == EACCES ? ERROR_ACCESS_DENIED
            : errno == EMFILE || errno == ENFILE ? ERROR_TOO_MANY_OPEN_FILES
                                                 : ERROR_PATH_NOT_FOUND;
    adopt(fd, name, host, child);
    return NO_ERROR;
}

namespace {

// Whether an open folder holds nothing but "." and "..".
bool isEmptyFolder(int fd)
{
    alignas(8) char buffer[1024];
    const long n = syscall(SYS_getdents64, fd, buffer, sizeof buffer);
    if (n < 0)
        return false;
    for (long at = 0; at < n;) {
        const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            return false;
        at += entry->d_reclen;
    }
    return true;
}

} // namespace

// Until Finish runs, the new folder has mode 0700 and belongs to the effective user.
APIRET HeldFolder::MakeFolder(const QString& name, const HeldEntry& like, HeldFolder* made,
                              const HeldFolder* likeFolder) const
{
    *made = HeldFolder();
    const QByteArray host = hostName(name);
    if (host.isEmpty() || m_fd < 0)
        return ERROR_INVALID_NAME;
    // The user's alone while it is filled: no one else puts anything into it meanwhile.
    if (mkdirat(m_fd, host.constData(), 0700) != 0)
        return errno == EEXIST ? ERROR_ALREADY_EXISTS : ResultFromErrno(errno);
    // Opened as what it is now: should someone have put a link in its place meanwhile, that
    // is not followed; should someone have put a folder of their own or a full one there,
    // it is no folder of the job's.
    const int fd = openat(m_fd, host.constData(), FolderFlags | O_NOFOLLOW);
    if (fd < 0 && (errno == EMFILE || errno == ENFILE)) {
        // No descriptor left to hold it: the empty folder just made goes again.
        unlinkat(m_fd, host.constData(), AT_REMOVEDIR);
        return ERROR_TOO_MANY_OPEN_FILES;
    }
    struct stat st;
    // Any other failure to open it or to look at it also means the entry is not the folder made
    // here.
    if (fd < 0 || fstat(fd, &st) != 0) {
        if (fd >= 0)
            close(fd);
        return ERROR_ALREADY_EXISTS;
    }
    // A folder owned by someone else, or one with content, was put in place after mkdirat and is
    // not used.
    if (st.st_uid != geteuid() || !isEmptyFolder(fd)) {
        close(fd);
        return ERROR_ALREADY_EXISTS;
    }
    adopt(fd, name, host, made);
    made->m_made = true;
    made->m_like = like;
    // The source's attributes are read now, while its descriptor is at hand; m_likeAttributesWhole
    // turns false when they could not all be read.
    if (likeFolder && likeFolder->m_fd >= 0)
        made->m_likeAttributes = ReadExtendedAttributes(likeFolder->m_fd, &made->m_likeAttributesWhole);
    return NO_ERROR;
}

// Applies the recorded mode, owner, times and attributes once; a second call returns 0. It is
// called after filling, since adding entries changes a folder's modification time. The result
// holds the flags of what could not be kept.
unsigned HeldFolder::Finish()
{
    if (!m_made)
        return 0;
    m_made = false;
    struct stat like {};
    like.st_mode = S_IFDIR | m_like.mode;
    like.st_uid = m_like.owner;
    like.st_gid = m_like.group;
    like.st_atim = {time_t(m_like.accessed[0]), long(m_like.accessed[1])};
    like.st_mtim = {time_t(m_like.modified[0]), long(m_like.modified[1])};
    const unsigned notKept =
        KeepAsSource(m_fd, like, m_likeAttributes) | (m_likeAttributesWhole ? 0u : unsigned(NOT_KEPT_ATTRIBUTES));
    m_likeAttributes.clear();
    m_likeAttributesWhole = true;
    return notKept;
}

// A second descriptor on the same open folder. The made state and the recorded source are not
// copied, so Finish on the copy does nothing.
HeldFolder HeldFolder::Duplicate() const
{
    HeldFolder copy;
    if (m_fd >= 0) {
        copy.m_fd = fcntl(m_fd, F_DUPFD_CLOEXEC, 0);
        copy.m_path = m_path;
        copy.m_host = m_host;
    }
    return copy;
}

// The device and inode of the folder held; an empty id when nothing is held or it cannot be looked
// at.
FolderId HeldFolder::Id() const
{
    struct stat st;
    if (m_fd < 0 || fstat(m_fd, &st) != 0)
        return {};
    return {uint64_t(st.st_dev), uint64_t(st.st_ino)};
}

// Also true for the folder itself. For example, with /a/b/c held and the id of /a, the walk checks
// c, then b, then a.
bool HeldFolder::LiesWithin(FolderId folder) const
{
    if (m_fd < 0)
        return false;
    // Up from here by "..", which the system never takes through a link, to the root.
    int fd = openat(m_fd, ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    struct stat st;
    bool within = false;
    while (fd >= 0 && fstat(fd, &st) == 0) {
        if (uint64_t(st.st_dev) == folder.device && uint64_t(st.st_ino) == folder.inode) {
            within = true;
            break;
        }
        const int up = openat(fd, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
        struct stat above;
        // The root's ".." is the root itself; a ".." that cannot be opened or looked at also ends
        // the walk.
        const bool root = up < 0 || fstat(up, &above) != 0 || (above.st_dev == st.st_dev && above.st_ino == st.st_ino);
        close(fd);
        fd = up;
        if (root)
            break;
    }
    if (fd >= 0)
        close(fd);
    return within;
}

// "C:\" and "x" give "C:\x"; "C:\Work" and "x" give "C:\Work\x".
QString HeldFolder::PathOf(const QString& name) const
{
    return m_path.endsWith(u'\\') ? m_path + name : m_path + u'\\' + name;
}

// An empty result means the name is refused, and each caller returns an error for it.
QByteArray HeldFolder::hostName(const QString& name)
{
    if (name.isEmpty() || name == u"." || name == u".." || name.contains(u'\\') || name.contains(u'/'))
        return {};
    return HostNameToBytes(name);
}

// Names an entry without looking at the disk, as for a target that is to be made.
HeldEntry HeldFolder::Free(const QString& name) const
{
    HeldEntry entry;
    entry.name = name;
    entry.host = hostName(name);
    return entry;
}

// Describes a link as itself, never what it leads to. Only EACCES marks the entry unreadable; a
// missing entry stays readable and not present. The size is kept for regular files only, and
// others get 0.
HeldEntry HeldFolder::Look(const QString& name) const
{
    HeldEntry entry = Free(name);
    struct stat st;
    if (m_fd < 0 || entry.host.isEmpty())
        return entry;
    if (fstatat(m_fd, entry.host.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        entry.readable = errno != EACCES;
        return entry;
    }
    entry.present = true;
    entry.kind = KindOfMode(st.st_mode);
    entry.deviceFile = S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode);
    entry.size = S_ISREG(st.st_mode) ? int64_t(st.st_size) : 0;
    entry.mode = st.st_mode & 07777;
    entry.owner = st.st_uid;
    entry.group = st.st_gid;
    entry.links = st.st_nlink;
    entry.accessed[0] = st.st_atim.tv_sec;
    entry.accessed[1] = st.st_atim.tv_nsec;
    entry.modified[0] = st.st_mtim.tv_sec;
    entry.modified[1] = st.st_mtim.tv_nsec;
    entry.device = st.st_dev;
    entry.inode = st.st_ino;
    return entry;
}

APIRET HeldFolder::CopyEntry(const HeldEntry& from, const HeldFolder& to, const HeldEntry& target, ULONG options,
                             const CopyProgress* progress) const
{
    if (m_fd < 0 || to.m_fd < 0 || from.host.isEmpty() || target.host.isEmpty())
        return ERROR_INVALID_NAME;
    if (!from.present)
        return ERROR_FILE_NOT_FOUND;
    // What is to be replaced, as it is now, never what a link there leads to.
    struct stat existing;
    // A target not marked present is passed on as absent, even if something is there now.
    const bool there = target.present && fstatat(to.m_fd, target.host.constData(), &existing, AT_SYMLINK_NOFOLLOW) == 0;
    return CopyEntryAt(m_fd, from.host, from.kind, to.m_fd, target.host, there ? &existing : nullptr, options, progress);
}

APIRET HeldFolder::LinkEntry(const QString& from, uint64_t device, uint64_t inode, const HeldFolder& to,
                             const HeldEntry& target, ULONG options) const
{
    const QByteArray host = hostName(from);
    if (m_fd < 0 || to.m_fd < 0 || host.isEmpty() || target.host.isEmpty())
        return ERROR_INVALID_NAME;
    struct stat existing;
    const bool there = target.present && fstatat(to.m_fd, target.host.constData(), &existing, AT_SYMLINK_NOFOLLOW) == 0;
    // Without DCPY_EXISTING, an existing target is never replaced by a link.
    if (there && !(options & DCPY_EXISTING))
        return ERROR_ALREADY_EXISTS;
    return LinkEntryAt(m_fd, host, device, inode, to.m_fd, target.host, there ? &existing : nullptr);
}

// Whether the entry and the path are one file, comparing device and inode. Neither is followed
// through a final link.
bool HeldFolder::LeadsTo(const QString& path, const QString& name) const
{
    const QByteArray host = hostName(name);
    const QString other = ToHostPath(path);
    struct stat a;
    struct stat b;
    return m_fd >= 0 && !host.isEmpty() && !other.isEmpty()
           && fstatat(m_fd, host.constData(), &a, AT_SYMLINK_NOFOLLOW) == 0
           && lstat(HostNameToBytes(other).constData(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A link or a folder never counts as read-only.
bool HeldFolder::ReadOnly(const QString& name) const
{
    const QByteArray host = hostName(name);
    FileStat st;
    return m_fd >= 0 && !host.isEmpty() && StatEntry(m_fd, host.constData(), &st, Identity::current()) && !st.isSymLink
           && (st.attributes & FILE_READONLY) && !(st.attributes & FILE_DIRECTORY);
}

QList<QByteArray> HeldFolder::hostNames() const
{
    QList<QByteArray> names;
    // Opens "." anew, so the held descriptor's read position does not matter; closedir then closes
    // the new descriptor.
    const int fd = m_fd < 0 ? -1 : openat(m_fd, ".", FolderFlags);
    DIR* dir = fd < 0 ? nullptr : fdopendir(fd);
    if (!dir) {
        if (fd >= 0)
            close(fd);
        return names;
    }
    while (const dirent* d = readdir(dir)) {
        if (std::strcmp(d->d_name, ".") != 0 && std::strcmp(d->d_name, "..") != 0)
            names.append(QByteArray(d->d_name));
    }
    closedir(dir);
    return names;
}

// Host names containing "\", which cannot be suite names because "\" separates the suite's paths;
// Names gives all the others.
QList<QByteArray> HeldFolder::UnnamedEntries() const
{
    QList<QByteArray> names = hostNames();
    names.removeIf([](const QByteArray& name) { return !name.contains('\\'); });
    return names;
}

QList<QString> HeldFolder::Names() const
{
    QList<QString> names;
    for (const QByteArray& host : hostNames()) {
        if (!host.contains('\\'))
            names.append(HostNameFromBytes(host));
    }
    return names;
}

APIRET HeldFolder::DeleteFile(const QString& name) const
{
    const QByteArray host = hostName(name);
    if (host.isEmpty() || m_fd < 0)
        return ERROR_INVALID_NAME;
    FileStat st;
    if (!StatEntry(m_fd, host.constData(), &st, Identity::current()))
        return ERROR_FILE_NOT_FOUND;
    // A link is removed as itself, whatever it leads to; folders and read-only files are refused.
    if (!st.isSymLink && (st.attributes & (FILE_DIRECTORY | FILE_READONLY)))
        return ERROR_ACCESS_DENIED;
    return unlinkat(m_fd, host.constData(), 0) == 0 ? NO_ERROR : ResultFromErrno(errno);
}

int HeldFolder::RemoveForGood(const HeldEntry& entry, const RemovalFailed& failed, TreeRemoval* removal) const
{
    if (m_fd < 0)
        return EBADF;
    // Returns an errno value, not an APIRET.
    return RemoveTreeAt(m_fd, entry.host, entry.host, failed, removal);
}

APIRET HeldFolder::DeleteFolder(const QString& name) const
{
    const QByteArray host = hostName(name);
    if (host.isEmpty() || m_fd < 0)
        return ERROR_INVALID_NAME;
    struct stat st;
    // A link to a folder is not a folder here. Any failure of the removal, a non-empty folder
    // included, is reported as access denied.
    if (fstatat(m_fd, host.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode))
        return ERROR_PATH_NOT_FOUND;
    return unlinkat(m_fd, host.constData(), AT_REMOVEDIR) == 0 ? NO_ERROR : ERROR_ACCESS_DENIED;
}

APIRET HeldFolder::MoveTo(const QString& name, const HeldFolder& into, const QString& newName) const
{
    const QByteArray from = hostName(name);
    const QByteArray to = hostName(newName);
    if (from.isEmpty() || to.isEmpty() || m_fd < 0 || into.m_fd < 0)
        return ERROR_INVALID_NAME;
    const auto failed = [](int error) {
        return error == EEXIST || error == ENOTEMPTY ? ERROR_ALREADY_EXISTS : ResultFromErrno(error);
    };
    // Never replaces an entry: both EEXIST and ENOTEMPTY become already exists.
    const int error = RenameWithoutReplacing(m_fd, from.constData(), into.m_fd, to.constData());
    return error == 0 ? NO_ERROR : failed(error);
}

// Replaces only the entry recorded in existing when it was looked at, and only a regular file the
// effective user may write, or a link.
APIRET HeldFolder::MoveOver(const QString& name, const HeldFolder& into, const HeldEntry& existing) const
{
    const QByteArray from = hostName(name);
    if (from.isEmpty() || existing.host.isEmpty() || m_fd < 0 || into.m_fd < 0)
        return ERROR_INVALID_NAME;
    struct stat source;
    struct stat there;
    if (fstatat(m_fd, from.constData(), &source, AT_SYMLINK_NOFOLLOW) != 0)
        return ResultFromErrno(errno);
    if (fstatat(into.m_fd, existing.host.constData(), &there, AT_SYMLINK_NOFOLLOW) != 0)
        return ResultFromErrno(errno);
    // Only what was looked at, and never the source itself under another name (a rename
    // onto another name of the same file does nothing and keeps both).
    if (uint64_t(there.st_dev) != existing.device || uint64_t(there.st_ino) != existing.inode
        || (source.st_dev == there.st_dev && source.st_ino == there.st_ino))
        return ERROR_ACCESS_DENIED;
    if (S_ISREG(there.st_mode)) {
        // rename() would replace a file the user may not write.
        if (faccessat(into.m_fd, existing.host.constData(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) != 0)
            return ResultFromErrno(errno);
    } else if (!S_ISLNK(there.st_mode)) {
        return ERROR_ACCESS_DENIED;
    }
    // Checked before the rename, so the result names this case.
    if (source.st_dev != there.st_dev)
        return ERROR_NOT_SAME_DEVICE;
    return renameat(m_fd, from.constData(), into.m_fd, existing.host.constData()) == 0 ? NO_ERROR : ResultFromErrno(errno);
}

int HeldFolder::RemoveDeadCopies() const
{
    return m_fd < 0 ? 0 : RemoveDeadCopiesAt(m_fd);
}

APIRET HeldFolder::FlushFileSystem() const
{
    // Flushes the whole file system that holds the folder; when nothing is held or the flush
    // fails, the result is a write fault.
    return m_fd >= 0 && syncfs(m_fd) == 0 ? NO_ERROR : ERROR_WRITE_FAULT;
}

} // namespace os2
