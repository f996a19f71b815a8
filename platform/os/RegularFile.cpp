#include "platform/os/RegularFile.h"

#include "platform/os/FileOps.h"
#include "platform/os/HostNames.h"
#include "platform/os/LargeMemory.h"
#include "platform/os/Paths.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <limits>
#include <utility>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace os2 {

int OpenRegularFileAt(int folderFd, const char* name, SeenKind seen, APIRET* rc, struct stat* opened)
{
    if (seen == SeenKind::Nothing) {
        // Opening a device can act on it (a tape rewinds, a modem line hangs up): look first.
        struct stat st;
        if (fstatat(folderFd, name, &st, 0) != 0) {
            *rc = ResultFromErrno(errno);
            return -1;
        }
        if (!S_ISREG(st.st_mode)) {
            *rc = ERROR_ACCESS_DENIED;
            return -1;
        }
    }
    // O_NONBLOCK: should the name have become a FIFO since, the open does not wait for a writer.
    int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    if (seen == SeenKind::RegularFile)
        flags |= O_NOFOLLOW;
    const int fd = openat(folderFd, name, flags);
    if (fd < 0) {
        *rc = errno == ELOOP ? ERROR_ACCESS_DENIED : ResultFromErrno(errno);
        return -1;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        *rc = ERROR_ACCESS_DENIED;
        return -1;
    }
    if (opened)
        *opened = st;
    *rc = NO_ERROR;
    return fd;
}

namespace {

// The read of an open file into a buffer that grows (QByteArray, TFileBytes).
template <typename Buffer>
APIRET ReadInto(int fd, qint64 maxBytes, Buffer* data, const struct stat* opened = nullptr)
{
    const qint64 bound = maxBytes == WholeFile ? std::numeric_limits<qsizetype>::max() : std::max<qint64>(0, maxBytes);
    struct stat st;
    const qint64 size = opened ? qint64(opened->st_size) : fstat(fd, &st) == 0 ? qint64(st.st_size) : 0;
    // The size is a hint: a file that grows meanwhile is read on, up to the bound. One byte
    // more than the size lets the first read find the end; a file whose size says nothing
    // starts with a page.
    if (!data->resize(qsizetype(std::min(bound, size > 0 ? size + 1 : 4096)))) {
        data->clear();
        return ERROR_NOT_ENOUGH_MEMORY;
    }
    qint64 used = 0;
    while (used < bound) {
        if (used == data->size() && !data->resize(qsizetype(std::min(bound, used * 2)))) {
            data->clear();
            return ERROR_NOT_ENOUGH_MEMORY;
        }
        const qint64 asked = data->size() - used;
        const ssize_t n = read(fd, data->data() + used, size_t(asked));
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            data->clear();
            return ERROR_READ_FAULT;
        }
        used += n;
        // A read that came short with all the file had is at its end: no read more to learn
        // that. A file whose size says nothing (0, as the kernel's own files give) is read
        // until a read finds nothing.
        if (n < asked && size > 0 && used >= size)
            break;
    }
    data->resize(qsizetype(used));
    return NO_ERROR;
}

// QByteArray's resize, which fails by throwing.
struct ByteArrayBuffer {
    QByteArray* bytes;
    bool resize(qsizetype size)
    {
        bytes->resize(size);
        return true;
    }
    qsizetype size() const { return bytes->size(); }
    char* data() { return bytes->data(); }
    void clear() { bytes->clear(); }
};

template <typename Buffer>
APIRET ReadRegularHostFileInto(const QString& hostPath, qint64 maxBytes, Buffer* data, FileStamp* stamp = nullptr)
{
    data->clear();
    if (stamp)
        *stamp = FileStamp();
    if (hostPath.isEmpty())
        return ERROR_FILE_NOT_FOUND;
    APIRET rc = NO_ERROR;
    struct stat opened;
    const int fd = OpenRegularFileAt(AT_FDCWD, HostNameToBytes(hostPath).constData(), SeenKind::Nothing, &rc, &opened);
    if (fd < 0) {
        if (stamp && (rc == ERROR_FILE_NOT_FOUND || rc == ERROR_PATH_NOT_FOUND))
            stamp->known = true;
        return rc;
    }
    if (stamp)
        *stamp = StampOfState(opened);
    rc = ReadInto(fd, maxBytes, data, &opened);
    close(fd);
    return rc;
}

template <typename Buffer>
APIRET ReadRegularFileInto(const QString& os2Path, qint64 maxBytes, Buffer* data, FileStamp* stamp = nullptr)
{
    const QString host = ToHostPath(os2Path);
    if (host.isEmpty()) {
        data->clear();
        if (stamp)
            *stamp = FileStamp();
        return ERROR_INVALID_DRIVE;
    }
    return ReadRegularHostFileInto(host, maxBytes, data, stamp);
}

} // namespace

APIRET ReadOpenFile(int fd, qint64 maxBytes, QByteArray* data, const struct stat* opened)
{
    ByteArrayBuffer buffer{data};
    return ReadInto(fd, maxBytes, &buffer, opened);
}

TFileBytes::~TFileBytes()
{
    clear();
}

TFileBytes::TFileBytes(TFileBytes&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr))
    , m_mapped(std::exchange(other.m_mapped, 0))
    , m_size(std::exchange(other.m_size, 0))
    , m_front(std::exchange(other.m_front, 0))
{
}

TFileBytes& TFileBytes::operator=(TFileBytes&& other) noexcept
{
    if (this != &other) {
        clear();
        m_data = std::exchange(other.m_data, nullptr);
        m_mapped = std::exchange(other.m_mapped, 0);
        m_size = std::exchange(other.m_size, 0);
        m_front = std::exchange(other.m_front, 0);
    }
    return *this;
}

void TFileBytes::clear()
{
    if (m_data)
        munmap(m_data, m_mapped);
    m_data = nullptr;
    m_mapped = 0;
    m_size = 0;
    m_front = 0;
}

bool TFileBytes::resize(qsizetype size)
{
    if (size_t(size) > m_mapped) {
        const size_t page = size_t(sysconf(_SC_PAGESIZE));
        const size_t unit = size_t(size) >= HugePageBytes ? HugePageBytes : page;
        const size_t length = (size_t(size) + unit - 1) / unit * unit;
        void* memory = MAP_FAILED;
        if (m_data) {
            memory = mremap(m_data, m_mapped, length, MREMAP_MAYMOVE);
            if (memory != MAP_FAILED && unit == HugePageBytes)
                madvise(memory, length, MADV_HUGEPAGE);
        } else if (void* mapped = MapMemory(length, unit == HugePageBytes)) {
            memory = mapped;
        }
        if (memory == MAP_FAILED)
            return false;
        m_data = static_cast<char*>(memory);
        m_mapped = length;
    }
    m_size = size;
    m_front = std::min(m_front, m_size);
    return true;
}

APIRET ReadRegularHostFile(const QString& hostPath, qint64 maxBytes, QByteArray* data, FileStamp* stamp)
{
    ByteArrayBuffer buffer{data};
    return ReadRegularHostFileInto(hostPath, maxBytes, &buffer, stamp);
}

APIRET ReadRegularFile(const QString& os2Path, qint64 maxBytes, QByteArray* data, FileStamp* stamp)
{
    ByteArrayBuffer buffer{data};
    return ReadRegularFileInto(os2Path, maxBytes, &buffer, stamp);
}

APIRET ReadRegularFile(const QString& os2Path, qint64 maxBytes, TFileBytes* data, FileStamp* stamp)
{
    return ReadRegularFileInto(os2Path, maxBytes, data, stamp);
}

} // namespace os2
