#include "platform/os/HeldFolder.h"

#include "platform/os/FileOps.h"
#include "platform/os/FileStat.h"
#include "platform/os/FolderIndex.h"
#include "platform/os/HostNames.h"
#include "platform/os/Paths.h"

#include <QFile>

#include <cerrno>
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
    : m_fd(std::exchange(other.m_fd, -1))
    , m_path(std::move(other.m_path))
    , m_host(std::move(other.m_host))
{
}

HeldFolder& HeldFolder::operator=(HeldFolder&& other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
        m_path = std::move(other.m_path);
        m_host = std::move(other.m_host);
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

APIRET HeldFolder::OpenChild(const QString& name, HeldFolder* child) const
{
    *child = HeldFolder();
    const QByteArray host = hostName(name);
    if (host.isEmpty())
        return ERROR_INVALID_NAME;
    const int fd = openat(m_fd, host.constData(), FolderFlags | O_NOFOLLOW);
    if (fd < 0)
        return ERROR_PATH_NOT_FOUND;
    child->m_fd = fd;
    child->m_path = PathOf(name);
    child->m_host = m_host.endsWith('/') ? m_host + host : m_host + '/' + host;
    return NO_ERROR;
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

QString HeldFolder::PathOf(const QString& name) const
{
    return m_path.endsWith(u'\\') ? m_path + name : m_path + u'\\' + name;
}

QByteArray HeldFolder::hostName(const QString& name, struct stat* st, bool* present) const
{
    if (m_fd < 0 || name.isEmpty() || name == u"." || name == u".." || name.contains(u'\\') || name.contains(u'/'))
        return {};
    struct stat own;
    if (!st)
        st = &own;
    const QByteArray exact = encoded(name);
    bool there = false;
    QByteArray found = exact;
    if (KeptWithoutMatchAt(m_fd, m_host, name)) {
        // missing, in whatever case
    } else if (fstatat(m_fd, exact.constData(), st, AT_SYMLINK_NOFOLLOW) == 0) {
        there = true;
    } else {
        // Another case of the name: the platform's one look-up finds it.
        const QByteArray other = CaseInsensitiveMatchAt(m_fd, m_host, name);
        if (!other.isEmpty() && fstatat(m_fd, other.constData(), st, AT_SYMLINK_NOFOLLOW) == 0) {
            found = other;
            there = true;
        }
    }
    if (present)
        *present = there;
    return found;
}

HeldEntry HeldFolder::Look(const QString& name) const
{
    HeldEntry entry;
    entry.name = name;
    struct stat st;
    entry.host = hostName(name, &st, &entry.present);
    if (entry.present) {
        entry.kind = KindOfMode(st.st_mode);
        entry.size = S_ISREG(st.st_mode) ? int64_t(st.st_size) : 0;
    }
    return entry;
}

APIRET HeldFolder::CopyEntry(const HeldEntry& from, const HeldFolder& to, const HeldEntry& target, ULONG options) const
{
    if (m_fd < 0 || to.m_fd < 0 || from.host.isEmpty() || target.host.isEmpty())
        return ERROR_INVALID_NAME;
    if (!from.present)
        return ERROR_FILE_NOT_FOUND;
    const APIRET rc = CopyEntryAt(m_fd, from.host, from.kind, to.m_fd, target.host, target.present, options);
    if (rc == NO_ERROR && !target.present)
        NoteEntryMadeAt(to.m_fd, to.m_host, target.host);
    return rc;
}

bool HeldFolder::LeadsTo(const QString& path, const QString& name) const
{
    const QByteArray host = hostName(name);
    const QString other = ToHostPath(path);
    struct stat a;
    struct stat b;
    return !host.isEmpty() && !other.isEmpty() && fstatat(m_fd, host.constData(), &a, AT_SYMLINK_NOFOLLOW) == 0
           && lstat(encoded(other).constData(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

APIRET HeldFolder::DeleteFile(const QString& name) const
{
    const QByteArray host = hostName(name);
    if (host.isEmpty())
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
    if (host.isEmpty())
        return ERROR_INVALID_NAME;
    struct stat st;
    if (fstatat(m_fd, host.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode))
        return ERROR_PATH_NOT_FOUND;
    return unlinkat(m_fd, host.constData(), AT_REMOVEDIR) == 0 ? NO_ERROR : ERROR_ACCESS_DENIED;
}

APIRET HeldFolder::MoveTo(const QString& name, const QString& to) const
{
    const QByteArray from = hostName(name);
    if (from.isEmpty())
        return ERROR_INVALID_NAME;
    struct stat st;
    if (fstatat(m_fd, from.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return ERROR_FILE_NOT_FOUND;
    const QString existing = ToHostPath(to);
    if (existing.isEmpty())
        return ERROR_INVALID_DRIVE;
    // The new name as written; its folder as the path leads.
    const QString folder = existing.left(std::max<qsizetype>(1, existing.lastIndexOf(u'/')));
    const QByteArray target = encoded(folder + u'/' + NamePartOf(FullPath(to)));
    struct stat there;
    if (stat(encoded(folder).constData(), &there) != 0 || !S_ISDIR(there.st_mode))
        return ERROR_PATH_NOT_FOUND;
    if (lstat(target.constData(), &there) == 0)
        return ERROR_ACCESS_DENIED;
    if (renameat2(m_fd, from.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return NO_ERROR;
    if (errno != EINVAL && errno != ENOSYS)
        return ResultFromErrno(errno);
    // A file system without the no-replace rename: checked just above.
    return renameat(m_fd, from.constData(), AT_FDCWD, target.constData()) == 0 ? NO_ERROR : ResultFromErrno(errno);
}

APIRET FlushFolder(const QString& path)
{
    const QString host = ToHostPath(path);
    if (host.isEmpty())
        return ERROR_INVALID_DRIVE;
    const int fd = open(encoded(host).constData(), FolderFlags);
    if (fd < 0)
        return ERROR_PATH_NOT_FOUND;
    const bool flushed = fsync(fd) == 0;
    close(fd);
    return flushed ? NO_ERROR : ERROR_WRITE_FAULT;
}

} // namespace os2
