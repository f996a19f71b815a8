#include "platform/os/FileStamp.h"

#include "platform/os/HostNames.h"
#include "platform/os/Paths.h"

#include <cerrno>

#include <sys/stat.h>

namespace os2 {

FileStamp StampOfState(const struct stat& st)
{
    FileStamp stamp;
    stamp.known = true;
    stamp.exists = true;
    stamp.device = uint64_t(st.st_dev);
    stamp.inode = uint64_t(st.st_ino);
    stamp.size = int64_t(st.st_size);
    stamp.modifiedSeconds = int64_t(st.st_mtim.tv_sec);
    stamp.modifiedNanoseconds = int64_t(st.st_mtim.tv_nsec);
    stamp.changedSeconds = int64_t(st.st_ctim.tv_sec);
    stamp.changedNanoseconds = int64_t(st.st_ctim.tv_nsec);
    return stamp;
}

FileStamp StampOfHostPath(const QString& hostPath)
{
    struct stat st;
    if (stat(HostNameToBytes(hostPath).constData(), &st) == 0)
        return StampOfState(st);
    FileStamp stamp;
    stamp.known = errno == ENOENT || errno == ENOTDIR;
    return stamp;
}

FileStamp StampOfPath(const QString& os2Path)
{
    const QString host = ToHostPath(os2Path);
    return host.isEmpty() ? FileStamp() : StampOfHostPath(host);
}

FileStamp StampOfDescriptor(int fd)
{
    struct stat st;
    return fstat(fd, &st) == 0 ? StampOfState(st) : FileStamp();
}

} // namespace os2
