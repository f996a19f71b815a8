#pragma once
// How a host file's state reads in the suite's terms. Internal to the platform layer.

#include "Os2Types.h"

#include <QDateTime>
#include <QString>

namespace os2 {

struct FileStat {
    ULONG attributes = 0;
    int64_t size = 0;
    QDateTime lastWrite;
    bool isSymLink = false;
};

// Attributes: folder; read-only when the user may not write it; hidden for a name that
// begins with "."; archived for every file; never system. A symbolic link reports its
// target (a dangling one reports itself). False when nothing is there.
bool StatHostPath(const QString& hostPath, FileStat* result);

} // namespace os2
