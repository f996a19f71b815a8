#include "platform/os/UnnamedFile.h"

#include <QByteArray>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace os2 {

namespace {

// A file without a name is named by its descriptor, or, where the system does not let a user
// link one so (before Linux 6.10), through the process's descriptors as the system shows
// them.
bool canName()
{
    static const bool named = access("/proc/self/fd", F_OK) == 0;
    return named;
}

} // namespace

int CreateUnnamedFile(int folderFd, const char* folder, int access, mode_t mode)
{
    if (!canName()) {
        errno = EOPNOTSUPP;
        return -1;
    }
    return openat(folderFd, folder, O_TMPFILE | access | O_CLOEXEC, mode);
}

bool NameUnnamedFile(int fd, int folderFd, const char* name)
{
    // By the descriptor itself where the system lets this process (a user who opened the file
    // may, since Linux 6.10): no walk through the descriptors' folder. Elsewhere the answer is
    // that there is no such file.
    if (linkat(fd, "", folderFd, name, AT_EMPTY_PATH) == 0)
        return true;
    if (errno != ENOENT)
        return false;
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    return linkat(AT_FDCWD, self.constData(), folderFd, name, AT_SYMLINK_FOLLOW) == 0;
}

} // namespace os2
