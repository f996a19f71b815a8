#include "platform/os/RegularFile.h"

#include "platform/os/FileOps.h"
#include "platform/os/HostNames.h"
#include "platform/os/Paths.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <fcntl.h>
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

APIRET ReadOpenFile(int fd, qint64 maxBytes, QByteArray* data)
{
    const qint64 bound = maxBytes == WholeFile ? std::numeric_limits<qsizetype>::max() : std::max<qint64>(0, maxBytes);
    struct stat st;
    const qint64 size = fstat(fd, &st) == 0 ? qint64(st.st_size) : 0;
    // The size is a hint: a file that grows meanwhile is read on, up to the bound. One byte
    // more than the size lets the first read find the end.
    data->resize(qsizetype(std::min(bound, std::max<qint64>(size + 1, 4096))));
    qint64 used = 0;
    while (used < bound) {
        if (used == data->size())
            data->resize(qsizetype(std::min(bound, used * 2)));
        const ssize_t n = read(fd, data->data() + used, size_t(data->size() - used));
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            data->clear();
            return ERROR_READ_FAULT;
        }
        used += n;
    }
    data->resize(qsizetype(used));
    return NO_ERROR;
}

APIRET ReadRegularHostFile(const QString& hostPath, qint64 maxBytes, QByteArray* data)
{
    data->clear();
    if (hostPath.isEmpty())
        return ERROR_FILE_NOT_FOUND;
    APIRET rc = NO_ERROR;
    const int fd = OpenRegularFileAt(AT_FDCWD, HostNameToBytes(hostPath).constData(), SeenKind::Nothing, &rc);
    if (fd < 0)
        return rc;
    rc = ReadOpenFile(fd, maxBytes, data);
    close(fd);
    return rc;
}

APIRET ReadRegularFile(const QString& os2Path, qint64 maxBytes, QByteArray* data)
{
    const QString host = ToHostPath(os2Path);
    if (host.isEmpty()) {
        data->clear();
        return ERROR_INVALID_DRIVE;
    }
    return ReadRegularHostFile(host, maxBytes, data);
}

} // namespace os2
