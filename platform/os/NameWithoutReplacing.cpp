#include "platform/os/NameWithoutReplacing.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <unistd.h>
#include <vector>

namespace os2 {

namespace {

// The file systems met in this process that name nothing without replacing. A device
// number another file system takes later only makes its new files be written in place,
// which never replaces either.
std::mutex notOfferedLock;
std::vector<dev_t> notOfferedOn;

void noteNotOffered(dev_t device)
{
    const std::lock_guard lock(notOfferedLock);
    if (std::find(notOfferedOn.begin(), notOfferedOn.end(), device) == notOfferedOn.end())
        notOfferedOn.push_back(device);
}

// Whether the folder that would hold `to` is the folder `folder` or lies inside it, walked
// up by "..": the rename's EINVAL then means "into itself", not "not offered".
bool liesInside(int toFolder, const char* to, const struct stat& folder)
{
    const char* slash = std::strrchr(to, '/');
    const std::string parent = !slash ? std::string(".") : slash == to ? std::string("/") : std::string(to, slash);
    int fd = openat(toFolder, parent.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    bool inside = false;
    for (int depth = 0; fd >= 0 && depth < 4096; ++depth) {
        struct stat here;
        if (fstat(fd, &here) != 0 || here.st_dev != folder.st_dev)
            break;
        if (here.st_ino == folder.st_ino) {
            inside = true;
            break;
        }
        const int up = openat(fd, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
        close(fd);
        fd = up;
        struct stat above;
        if (fd >= 0 && fstat(fd, &above) == 0 && above.st_dev == here.st_dev && above.st_ino == here.st_ino)
            break; // the root
    }
    if (fd >= 0)
        close(fd);
    return inside;
}

// NameWithoutReplacing, with *entry describing `from` where it answers NamingNotOffered.
int nameEntry(int fromFolder, const char* from, int toFolder, const char* to, struct stat* entry)
{
    if (renameat2(fromFolder, from, toFolder, to, RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    if (fstatat(fromFolder, from, entry, AT_SYMLINK_NOFOLLOW) != 0)
        return errno;
    if (S_ISDIR(entry->st_mode))
        return liesInside(toFolder, to, *entry) ? EINVAL : NamingNotOffered;
    // The link itself, never what a link leads to.
    if (linkat(fromFolder, from, toFolder, to, 0) != 0) {
        if (!LinkRefused(errno))
            return errno;
        noteNotOffered(entry->st_dev);
        return NamingNotOffered;
    }
    if (unlinkat(fromFolder, from, 0) != 0) {
        const int error = errno;
        unlinkat(toFolder, to, 0);
        return error;
    }
    return 0;
}

// Whether the folder `name` holds no entry.
bool emptyFolder(int folderFd, const char* name)
{
    const int fd = openat(folderFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    DIR* dir = fd >= 0 ? fdopendir(fd) : nullptr;
    if (!dir) {
        if (fd >= 0)
            close(fd);
        return false;
    }
    bool empty = true;
    while (const dirent* entry = readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
            empty = false;
            break;
        }
    }
    closedir(dir);
    return empty;
}

} // namespace

int NameWithoutReplacing(int fromFolder, const char* from, int toFolder, const char* to)
{
    struct stat entry;
    return nameEntry(fromFolder, from, toFolder, to, &entry);
}

int RenameWithoutReplacing(int fromFolder, const char* from, int toFolder, const char* to)
{
    struct stat entry;
    const int error = nameEntry(fromFolder, from, toFolder, to, &entry);
    if (error != NamingNotOffered)
        return error;
    struct stat there;
    if (S_ISDIR(entry.st_mode)) {
        // A FAT stick through FUSE (fusefat) loses the entries of a folder it renames: a
        // folder that holds any is moved by copies (NamingNotOffered) instead. An empty one
        // is renamed once the name is free: a rename puts a folder in the place of nothing
        // but an empty folder, which fusefat refuses too.
        if (!emptyFolder(fromFolder, from))
            return NamingNotOffered;
        if (fstatat(toFolder, to, &there, AT_SYMLINK_NOFOLLOW) == 0)
            return EEXIST;
        if (errno != ENOENT)
            return errno;
        return renameat(fromFolder, from, toFolder, to) == 0 ? 0 : errno;
    }
    // Anything else takes the name first as a new empty file of its own, which fails where
    // the name is taken (O_EXCL), and the rename then replaces only that file: an entry
    // someone else makes under the name meanwhile is never replaced.
    struct stat made;
    const int fd = CreateInPlace(toFolder, to, S_IRUSR | S_IWUSR, &made);
    if (fd < 0)
        return errno;
    close(fd);
    if (fstatat(toFolder, to, &there, AT_SYMLINK_NOFOLLOW) != 0 || there.st_dev != made.st_dev
        || there.st_ino != made.st_ino)
        return EEXIST;
    if (renameat(fromFolder, from, toFolder, to) == 0)
        return 0;
    const int failed = errno;
    RemoveMadeInPlace(toFolder, to, made);
    return failed;
}

bool LinkRefused(int error)
{
    return error == EPERM || error == EOPNOTSUPP || error == ENOSYS;
}

bool NamingOffered(int folderFd)
{
    // Every file system names until one has said otherwise: the folder is looked at only then.
    const std::lock_guard lock(notOfferedLock);
    if (notOfferedOn.empty())
        return true;
    struct stat folder;
    if (fstat(folderFd, &folder) != 0)
        return true;
    return std::find(notOfferedOn.begin(), notOfferedOn.end(), folder.st_dev) == notOfferedOn.end();
}

int CreateInPlace(int folderFd, const char* name, mode_t mode, struct stat* made)
{
    const int fd = openat(folderFd, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0 && fstat(fd, made) != 0) {
        const int error = errno;
        close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

void RemoveMadeInPlace(int folderFd, const char* name, const struct stat& made)
{
    // Someone may have put another file there since; that one stays.
    struct stat there;
    if (fstatat(folderFd, name, &there, AT_SYMLINK_NOFOLLOW) == 0 && there.st_dev == made.st_dev
        && there.st_ino == made.st_ino)
        unlinkat(folderFd, name, 0);
}

} // namespace os2
