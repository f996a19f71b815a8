/*
 * Turns the host's stat of an entry into a FileStat: its kind, attributes in the system's terms,
 * size, time of last write and whether the user may run it. statEntry looks at the entry without
 * following it and then, for a link, at its target, whose state gives the attributes, size and
 * time. The public StatEntry overloads and StatHostPath differ only in the folder descriptor they
 * pass and in where the asking Identity comes from. WritableBy decides the read-only bit from
 * owner, group and mode bits alone.
 */
#include "platform/os/FileStat.h"

#include "platform/os/HostNames.h"

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace os2 {

bool WritableBy(const struct stat& st, const Identity& who)
{
    // Root may write when any of the three write bits is set, so a file with none is read-only
    // even to root.
    if (who.uid == 0)
        return st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH);
    // Only one class of bits applies, owner before group before others: an owner without the
    // owner's write bit may not write even where others may. Only the entry's group is compared
    // with `gid`.
    if (st.st_uid == who.uid)
        return st.st_mode & S_IWUSR;
    if (st.st_gid == who.gid)
        return st.st_mode & S_IWGRP;
    return st.st_mode & S_IWOTH;
}

FileKind KindOfMode(unsigned mode)
{
    if (S_ISREG(mode))
        return FileKind::Regular;
    if (S_ISDIR(mode))
        return FileKind::Folder;
    if (S_ISLNK(mode))
        return FileKind::Link;
    return FileKind::Other;
}

Identity Identity::current()
{
    // The effective ids, so a set-user-ID program is judged as it runs.
    return {geteuid(), getegid()};
}

namespace {

// Who asks (`who`, else asked here) matters only once something is there: a missing name
// costs one call.
bool statEntry(int folderFd, const char* name, FileStat* result, const Identity* who)
{
    struct stat st;
    if (fstatat(folderFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    result->isSymLink = S_ISLNK(st.st_mode);
    result->kind = KindOfMode(st.st_mode);
    result->targetKind = result->kind;
    // For a link `st` becomes the target's state, so what follows describes the target; a dangling
    // link keeps its own state, and its target kind is Other.
    if (result->isSymLink) {
        struct stat target;
        if (fstatat(folderFd, name, &target, 0) == 0) {
            st = target;
            result->targetKind = KindOfMode(st.st_mode);
        } else {
            result->targetKind = FileKind::Other;
        }
    }
    ULONG attributes = 0;
    if (S_ISDIR(st.st_mode))
        attributes |= FILE_DIRECTORY;
    else
        attributes |= FILE_ARCHIVED;
    if (!WritableBy(st, who ? *who : Identity::current()))
        attributes |= FILE_READONLY;
    // `name` may hold slashes (StatHostPath passes a whole path), so only its last part decides
    // hidden: "/home/.profile" is hidden, "." and ".." are not.
    const char* base = std::strrchr(name, '/');
    base = base ? base + 1 : name;
    if (base[0] == '.' && std::strcmp(base, ".") != 0 && std::strcmp(base, "..") != 0)
        attributes |= FILE_HIDDEN;
    result->attributes = attributes;
    result->size = S_ISDIR(st.st_mode) ? 0 : int64_t(st.st_size);
    // Only whole seconds are kept.
    result->lastWriteTime = st.st_mtim.tv_sec;
    // Asked of the system only for a file with an execute bit: root may run a file only
    // when one is set, and the groups a user belongs to are the system's to know.
    result->executable =
        S_ISREG(st.st_mode) && (st.st_mode & 0111) != 0 && faccessat(folderFd, name, X_OK, 0) == 0;
    return true;
}

} // namespace

bool StatEntry(int folderFd, const char* name, FileStat* result, const Identity& who)
{
    return statEntry(folderFd, name, result, &who);
}

bool StatEntry(int folderFd, const char* name, FileStat* result)
{
    return statEntry(folderFd, name, result, nullptr);
}

bool StatHostPath(const QString& hostPath, FileStat* result)
{
    return StatEntry(AT_FDCWD, HostNameToBytes(hostPath).constData(), result);
}

QString CanonicalHostPath(const QString& hostPath)
{
    // With nullptr realpath allocates the result with malloc, which is why it is released with
    // free.
    char* real = realpath(HostNameToBytes(hostPath).constData(), nullptr);
    if (!real)
        return QString();
    const QString path = HostNameFromBytes(real);
    free(real);
    return path;
}

} // namespace os2
