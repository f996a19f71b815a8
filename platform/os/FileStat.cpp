#include "FileStat.h"

#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

namespace os2 {

namespace {

bool writableByUs(const struct stat& st)
{
    const uid_t euid = geteuid();
    if (euid == 0)
        return st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH);
    if (st.st_uid == euid)
        return st.st_mode & S_IWUSR;
    if (st.st_gid == getegid())
        return st.st_mode & S_IWGRP;
    return st.st_mode & S_IWOTH;
}

} // namespace

bool StatHostPath(const QString& hostPath, FileStat* result)
{
    const QByteArray path = QFile::encodeName(hostPath);
    struct stat st;
    if (lstat(path.constData(), &st) != 0)
        return false;
    result->isSymLink = S_ISLNK(st.st_mode);
    if (result->isSymLink) {
        struct stat target;
        if (stat(path.constData(), &target) == 0)
            st = target;
    }
    ULONG attributes = 0;
    if (S_ISDIR(st.st_mode))
        attributes |= FILE_DIRECTORY;
    else
        attributes |= FILE_ARCHIVED;
    if (!writableByUs(st))
        attributes |= FILE_READONLY;
    const int slash = hostPath.lastIndexOf(QLatin1Char('/'));
    const QStringView name = QStringView(hostPath).mid(slash + 1);
    if (name.startsWith(u'.') && name != u"." && name != u"..")
        attributes |= FILE_HIDDEN;
    result->attributes = attributes;
    result->size = S_ISDIR(st.st_mode) ? 0 : int64_t(st.st_size);
    result->lastWrite = QDateTime::fromSecsSinceEpoch(st.st_mtim.tv_sec);
    return true;
}

} // namespace os2
