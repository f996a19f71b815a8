#pragma once
// What lstat says of a host path: a link itself, not what it names; all zero where nothing is.

#include <QFile>
#include <QString>

#include <sys/stat.h>

namespace qor::testing {

inline struct stat HostFileStatus(const QString& hostPath)
{
    struct stat st {};
    lstat(QFile::encodeName(hostPath).constData(), &st);
    return st;
}

} // namespace qor::testing
