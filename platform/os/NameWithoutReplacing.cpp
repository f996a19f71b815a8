#include "platform/os/NameWithoutReplacing.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace os2 {

namespace {

std::atomic<RenameAt2Function> replacedRename{nullptr};

int renameNoReplace(int fromFolder, const char* from, int toFolder, const char* to)
{
    if (const RenameAt2Function rename = replacedRename.load())
        return rename(fromFolder, from, toFolder, to, RENAME_NOREPLACE);
    return renameat2(fromFolder, from, toFolder, to, RENAME_NOREPLACE);
}

} // namespace

int NameWithoutReplacing(int fromFolder, const char* from, int toFolder, const char* to)
{
    if (renameNoReplace(fromFolder, from, toFolder, to) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    if (linkat(fromFolder, from, toFolder, to, 0) != 0)
        return errno;
    if (unlinkat(fromFolder, from, 0) == 0)
        return 0;
    // Another process removed the old name first: the entry is its own.
    const int error = errno;
    unlinkat(toFolder, to, 0);
    return error;
}

void SetRenameAt2ForTests(RenameAt2Function rename)
{
    replacedRename.store(rename);
}

} // namespace os2
