#include "platform/os/HeldFolder.h"

#include "platform/os/CopyInProgress.h"
#include "platform/os/FileOps.h"
#include "platform/os/FileStat.h"
#include "platform/os/HostNames.h"
#include "platform/os/Paths.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace os2 {

namespace {

QByteArray encoded(const QString& hostPath)
{
    return HostNameToBytes(hostPath);
}

constexpr int FolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

} // namespace

HeldFolder::~HeldFolder()
{
    if (m_fd >= 0)
        close(m_fd);
}

HeldFolder::HeldFolder(HeldFolder&& other) noexcept
{
    *this = std::move(other);
}

HeldFolder& HeldFolder::operator=(HeldFolder&& other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
        m_path = std::move(other.m_path);
        m_host = std::move(other.m_host);
        m_modeWhenDone = std::exchange(other.m_modeWhenDone, -1);
        m_made = std::exchange(other.m_made, false);
        std::copy(other.m_accessed, other.m_accessed + 2, m_accessed);
        std::copy(other.m_modified, other.m_modified + 2, m_modified);
    }
    return *this;
}

APIRET HeldFolder::Open(const QString& path, bool throughLink)
{
    *this = HeldFolder();
    QString full = FullPath(path);
    if (full.size() > 3 && full.endsWith(u'\\'))
        full.chop(1);
    const QString host = ToHostPath(full);
    if (host.isEmpty())
        return ERROR_INVALID_DRIVE;
    const QByteArray hostBytes = encoded(host);
    const int fd = open(hostBytes.constData(), FolderFlags | (throughLink ? 0 : O_NOFOLLOW));
    if (fd < 0)
        return ERROR_PATH_NOT_FOUND;
    m_fd = fd;
    m_path = full;
    m_host = hostBytes;
    return NO_ERROR;
}

void HeldFolder::adopt(int fd, const QString& name, const QByteArray& host, HeldFolder* child) const
{
    child->m_fd = fd;
    child->m_path = PathOf(name);
    child->m_host = m_host.endsWith('/') ? m_host + host : m_host + '/' + host;
}

APIRET HeldFolder::OpenChild(const QString& name, HeldFolder* child) const
{
    *child = HeldFolder();
    const QByteArray host = hostName(name);
    if (host.isEmpty() || m_fd < 0)
        return ERROR_INVALID_NAME;
    const int fd = openat(m_fd, host.constData(), FolderFlags | O_NOFOLLOW);
    if (fd < 0)
        return errno == EACCES ? ERROR_ACCESS_DENIED : ERROR_PATH_NOT_FOUND;
    adopt(fd, name, host, child);
    return NO_ERROR;
}

APIRET HeldFolder::MakeFolder(const QString& name, const HeldEntry& like, HeldFolder* made) const
{
    *made = HeldFolder();
    const QByteArray host = hostName(name);
    if (host.isEmpty() || m_fd < 0)
        return ERROR_INVALID_NAME;
    if (mkdirat(m_fd, host.constData(), like.mode & 0777) != 0)
        return errno == EEXIST ? ERROR_ALREADY_EXISTS : ResultFromErrno(errno);
    // Opened as what it is now: should someone have put a link in its place meanwhile, that
    // is not followed.
    const int fd = openat(m_fd, host.constData(), FolderFlags | O_NOFOLLOW);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0) {
        if (fd >= 0)
            close(fd);
        return ERROR_PATH_NOT_FOUND;
    }
    adopt(fd, name, host, made);
    made->m_made = true;
    std::copy(like.accessed, like.accessed + 2, made->m_accessed);
    std::copy(like.modified, like.modified + 2, made->m_modified);
    // A folder the source's bits keep its owner out of is filled first.
    if ((st.st_mode & S_IRWXU) != S_IRWXU) {
        made->m_modeWhenDone = int(st.st_mode & 0777);
        fchmod(fd, (st.st_mode & 0777) | S_IRWXU);
    }
    return NO_ERROR;
}

APIRET HeldFolder::Finish()
{
    if (!m_made)
        return NO_ERROR;
    m_made = false;
    bool done = m_modeWhenDone < 0 || fchmod(m_fd, mode_t(m_modeWhenDone)) == 0;
    m_modeWhenDone = -1;
    const timespec times[2] = {{time_t(m_accessed[0]), long(m_accessed[1])}, {time_t(m_modified[0]), long(m_modified[1])}};
    done = futimens(m_fd, times) == 0 && done;
    return done ? NO_ERROR : ERROR_ACCESS_DENIED;
}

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

FolderId HeldFolder::Id() const
{
    struct stat st;
    if (m_fd < 0 || fstat(m_fd, &st) != 0)
        return {};
    return {uint64_t(st.st_dev), uint64_t(st.st_ino)};
}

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

QString HeldFolder::PathOf(const QString& name) const
{
    return m_path.endsWith(u'\\') ? m_path + name : m_path + u'\\' + name;
}

QByteArray HeldFolder::hostName(const QString& name)
{
    if (name.isEmpty() || name == u"." || name == u".." || name.contains(u'\\') || name.contains(u'/'))
        return {};
    return encoded(name);
}

HeldEntry HeldFolder::Free(const QString& name) const
{
    HeldEntry entry;
    entry.name = name;
    entry.host = hostName(name);
    return entry;
}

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
    entry.size = S_ISREG(st.st_mode) ? int64_t(st.st_size) : 0;
    entry.mode = st.st_mode & 07777;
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
    const bool there = target.present && fstatat(to.m_fd, target.host.constData(), &existing, AT_SYMLINK_NOFOLLOW) == 0;
    return CopyEntryAt(m_fd, from.host, from.kind, to.m_fd, target.host, there ? &existing : nullptr, options, progress);
}

bool HeldFolder::LeadsTo(const QString& path, const QString& name) const
{
    const QByteArray host = hostName(name);
    const QString other = ToHostPath(path);
    struct stat a;
    struct stat b;
    return m_fd >= 0 && !host.isEmpty() && !other.isEmpty()
           && fstatat(m_fd, host.constData(), &a, AT_SYMLINK_NOFOLLOW) == 0
           && lstat(encoded(other).constData(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool HeldFolder::ReadOnly(const QString& name) const
{
    const QByteArray host = hostName(name);
    FileStat st;
    return m_fd >= 0 && !host.isEmpty() && StatEntry(m_fd, host.constData(), &st, Identity::current()) && !st.isSymLink
           && (st.attributes & FILE_READONLY) && !(st.attributes & FILE_DIRECTORY);
}

ULONG HeldFolder::CountUnnamedEntries() const
{
    const int fd = m_fd < 0 ? -1 : openat(m_fd, ".", FolderFlags);
    DIR* dir = fd < 0 ? nullptr : fdopendir(fd);
    if (!dir) {
        if (fd >= 0)
            close(fd);
        return 0;
    }
    ULONG count = 0;
    while (const dirent* d = readdir(dir)) {
        if (std::strchr(d->d_name, '\\'))
            ++count;
    }
    closedir(dir);
    return count;
}

APIRET HeldFolder::DeleteFile(const QString& name) const
{
    const QByteArray host = hostName(name);
    if (host.isEmpty() || m_fd < 0)
        return ERROR_INVALID_NAME;
    FileStat st;
    if (!StatEntry(m_fd, host.constData(), &st, Identity::current()))
        return ERROR_FILE_NOT_FOUND;
    if (!st.isSymLink && (st.attributes & (FILE_DIRECTORY | FILE_READONLY)))
        return ERROR_ACCESS_DENIED;
    return unlinkat(m_fd, host.constData(), 0) == 0 ? NO_ERROR : ResultFromErrno(errno);
}

APIRET HeldFolder::DeleteFolder(const QString& name) const
{
    const QByteArray host = hostName(name);
    if (host.isEmpty() || m_fd < 0)
        return ERROR_INVALID_NAME;
    struct stat st;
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
    if (renameat2(m_fd, from.constData(), into.m_fd, to.constData(), RENAME_NOREPLACE) == 0)
        return NO_ERROR;
    if (errno != EINVAL && errno != ENOSYS)
        return failed(errno);
    // A file system without the no-replace rename.
    struct stat there;
    if (fstatat(into.m_fd, to.constData(), &there, AT_SYMLINK_NOFOLLOW) == 0)
        return ERROR_ALREADY_EXISTS;
    return renameat(m_fd, from.constData(), into.m_fd, to.constData()) == 0 ? NO_ERROR : failed(errno);
}

int HeldFolder::RemoveDeadCopies() const
{
    return m_fd < 0 ? 0 : RemoveDeadCopiesAt(m_fd);
}

APIRET HeldFolder::Flush() const
{
    return m_fd >= 0 && fsync(m_fd) == 0 ? NO_ERROR : ERROR_WRITE_FAULT;
}

} // namespace os2
