#pragma once
// Puts in a file's place what a program may not take for its file, in a folder that anyone
// may write, so that only the program's own rule keeps the thing there:
// - Unreadable: the contents at mode 0200, owned by the unprivileged user of
//   AsUnprivilegedUser when the tests run as root: it may write the file but not read it.
// - Fifo, Folder: a FIFO or an empty folder of that name.

#include "platform/testing/TempDrive.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <sys/stat.h>
#include <unistd.h>

namespace qor::testing {

enum class Planted { Unreadable, Fifo, Folder };

inline void Plant(const TempDrive& drive, const QString& relative, Planted kind, const QByteArray& contents = {})
{
    const QString path = drive.host(relative);
    const QString folder = QFileInfo(path).absolutePath();
    QDir().mkpath(folder);
    chmod(QFile::encodeName(folder).constData(), 0777);
    const QByteArray encoded = QFile::encodeName(path);
    switch (kind) {
    case Planted::Unreadable:
        drive.write(relative, contents);
        chmod(encoded.constData(), 0200);
        if (geteuid() == 0)
            (void)chown(encoded.constData(), 65534, 65534);
        break;
    case Planted::Fifo:
        mkfifo(encoded.constData(), 0666);
        break;
    case Planted::Folder:
        QDir().mkpath(path);
        break;
    }
}

// Whether the place still holds what Plant put there (for Unreadable: the same bytes, mode
// and all).
inline bool StillPlanted(const TempDrive& drive, const QString& relative, Planted kind, const QByteArray& contents = {})
{
    const QByteArray encoded = QFile::encodeName(drive.host(relative));
    struct stat st;
    if (lstat(encoded.constData(), &st) != 0)
        return false;
    switch (kind) {
    case Planted::Unreadable: {
        if (!S_ISREG(st.st_mode) || (st.st_mode & 0777) != 0200)
            return false;
        // Readable for a moment, also when the tests do not run as root.
        chmod(encoded.constData(), 0600);
        const bool same = drive.read(relative) == contents;
        chmod(encoded.constData(), 0200);
        return same;
    }
    case Planted::Fifo:
        return S_ISFIFO(st.st_mode);
    case Planted::Folder:
        return S_ISDIR(st.st_mode);
    }
    return false;
}

} // namespace qor::testing
