#pragma once
// Recovery copies as a program that has ended leaves them, for tests of the next start: named
// for a process of this boot that no longer runs (this process's number with another start
// time), so that the next start takes them for its own.

#include "platform/os/FileOps.h"
#include "platform/os/RecoveryCopies.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

namespace qor::testing {

// The name a process of this boot that has ended would have given a copy of `program`.
inline QString EndedProcessCopyName(const QString& program, int serial)
{
    QStringList parts = os2::NewRecoveryCopyName(program).split(u'.');
    parts[3] = QStringLiteral("1");
    parts[4] = QString::number(serial);
    return parts.join(u'.');
}

// Leaves a copy in the folder (an OS/2 path) as such a process would; its name.
inline QString LeaveRecoveryCopy(const QString& folder, const QString& program, int serial,
                                 const os2::RecoveryCopy& copy)
{
    const QString name = EndedProcessCopyName(program, serial);
    return os2::WriteRecoveryCopy(folder, name, os2::EncodeRecoveryCopy(copy)) == os2::NO_ERROR ? name : QString();
}

// A copy of a document whose file is there, as it was when the copy was written (an OS/2 path).
inline os2::RecoveryCopy RecoveryCopyOfFile(const QString& document)
{
    os2::RecoveryCopy copy;
    copy.document = document;
    os2::FileStatus file;
    if (os2::DosQueryPathInfo(document, &file) == os2::NO_ERROR) {
        copy.fileSize = file.size;
        copy.fileTime = file.lastWrite.toMSecsSinceEpoch();
    }
    return copy;
}

// The texts of the recovery copies in a folder (a host path), decoded: what a program that
// ended kept of its typed work.
inline QStringList RecoveryCopyTexts(const QString& hostFolder)
{
    QStringList texts;
    for (const QString& name : QDir(hostFolder).entryList(QDir::Files)) {
        if (name.startsWith(u'~')) // a copy being written
            continue;
        QFile file(hostFolder + u'/' + name);
        os2::RecoveryCopy copy;
        bool incomplete = false;
        if (file.open(QIODevice::ReadOnly) && os2::DecodeRecoveryCopy(file.readAll(), &copy, &incomplete))
            texts << QString::fromUtf8(copy.text);
    }
    return texts;
}

} // namespace qor::testing
