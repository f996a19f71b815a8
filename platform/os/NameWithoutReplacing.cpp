#include "platform/os/NameWithoutReplacing.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace os2 {

namespace {

std::atomic<bool> noReplaceRefused{false};

int noReplaceRename(int fromFolder, const char* from, int toFolder, const char* to)
{
    if (noReplaceRefused.load(std::memory_order_relaxed)) {
        errno = EINVAL;
        return -1;
    }
    return renameat2(fromFolder, from, toFolder, to, RENAME_NOREPLACE);
}

} // namespace

int NameWithoutReplacing(int fromFolder, const char* from, int toFolder, const char* to)
{
    if (noReplaceRename(fromFolder, from, toFolder, to) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    struct stat st;
    if (fstatat(fromFolder, from, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno;
    if (S_ISDIR(st.st_mode))
        return EEXIST;
    // The link itself, never what a link leads to.
    if (linkat(fromFolder, from, toFolder, to, 0) != 0)
        return errno;
    if (unlinkat(fromFolder, from, 0) != 0) {
        const int error = errno;
        unlinkat(toFolder, to, 0);
        return error;
    }
    return 0;
}

void RefuseNoReplaceRenameForTests(bool refused)
{
    noReplaceRefused = refused;
}

} // namespace os2
