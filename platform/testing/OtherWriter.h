#pragma once
// What another program does to a file while a program holds what it read of it.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qor::testing {

// Moves a new file of those bytes over the path, as `mv` does: the name leads to another
// file. False when that fails.
inline bool ReplaceByRename(const QString& hostPath, const QByteArray& bytes)
{
    const QString beside = hostPath + QStringLiteral(".other-writer");
    QFile file(beside);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return false;
    file.close();
    return rename(QFile::encodeName(beside).constData(), QFile::encodeName(hostPath).constData()) == 0;
}

// Rewrites the file in place with bytes of its own size and puts its access and modification
// times back, as `cp -p`, `tar` or `rsync -t` leave a file: only its change time tells. The
// rewrite is repeated until that time moved on from what it was, as the clock behind it
// ticks coarsely. False when the file cannot be rewritten.
inline bool RewriteKeepingTimes(const QString& hostPath, const QByteArray& bytes)
{
    const QByteArray path = QFile::encodeName(hostPath);
    struct stat before {};
    if (stat(path.constData(), &before) != 0 || before.st_size != bytes.size())
        return false;
    const int fd = open(path.constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const timespec times[2] = {before.st_atim, before.st_mtim};
    struct stat now {};
    bool ok = true;
    do {
        ok = pwrite(fd, bytes.constData(), size_t(bytes.size()), 0) == bytes.size() && futimens(fd, times) == 0
            && fstat(fd, &now) == 0;
    } while (ok && now.st_ctim.tv_sec == before.st_ctim.tv_sec && now.st_ctim.tv_nsec == before.st_ctim.tv_nsec);
    close(fd);
    return ok && now.st_mtim.tv_sec == before.st_mtim.tv_sec && now.st_mtim.tv_nsec == before.st_mtim.tv_nsec
        && now.st_size == before.st_size;
}

} // namespace qor::testing
