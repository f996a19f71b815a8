#include "platform/os/UnnamedFile.h"

#include <QByteArray>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace os2 {

namespace {

// A file without a name is named through the process's descriptors as the system shows
// them: linking it by its descriptor alone takes a right users do not have.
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
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    return linkat(AT_FDCWD, self.constData(), folderFd, name, AT_SYMLINK_FOLLOW) == 0;
}

} // namespace os2
