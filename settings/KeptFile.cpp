#include "settings/KeptFile.h"

#include "platform/os/HostNames.h"
#include "platform/os/Paths.h"
#include "platform/os/TextFile.h"

#include <QMutex>
#include <QSet>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qor {

namespace {

// The host paths noted unreadable in this process.
QMutex notedMutex;
QSet<QString>& noted()
{
    static QSet<QString> paths;
    return paths;
}

bool isNoted(const QString& hostPath)
{
    const QMutexLocker lock(&notedMutex);
    return noted().contains(hostPath);
}

} // namespace

void NoteUnreadable(const QString& os2Path)
{
    const QString host = os2::ToHostPath(os2Path);
    struct stat st;
    if (host.isEmpty() || lstat(os2::HostNameToBytes(host).constData(), &st) != 0)
        return;
    const QMutexLocker lock(&notedMutex);
    noted().insert(host);
}

os2::APIRET CheckReplaceable(const QString& os2Path)
{
    const QString host = os2::ToHostPath(os2Path);
    if (host.isEmpty())
        return os2::NO_ERROR; // the writer reports the path
    if (isNoted(host))
        return os2::ERROR_ACCESS_DENIED;
    const QByteArray encoded = os2::HostNameToBytes(host);
    struct stat st;
    if (lstat(encoded.constData(), &st) != 0)
        return os2::NO_ERROR; // missing: made by the write
    // A link is judged by what it leads to; one that leads nowhere is left to the writer.
    if (S_ISLNK(st.st_mode) && stat(encoded.constData(), &st) != 0)
        return os2::NO_ERROR;
    if (!S_ISREG(st.st_mode) || faccessat(AT_FDCWD, encoded.constData(), R_OK, AT_EACCESS) != 0)
        return os2::ERROR_ACCESS_DENIED;
    return os2::NO_ERROR;
}

os2::APIRET ReplaceKeptFile(const QString& os2Path, const QByteArray& contents, int mode, os2::FileStamp* written,
                            const os2::ExpectedFile& expected)
{
    if (written)
        *written = os2::FileStamp();
    if (const os2::APIRET rc = CheckReplaceable(os2Path); rc != os2::NO_ERROR)
        return rc;
    const QString host = os2::ToHostPath(os2Path);
    if (host.isEmpty())
        return os2::ERROR_INVALID_DRIVE;
    return os2::ReplaceFileAtomically(host, contents, mode, written, expected);
}

os2::APIRET WriteKeptLines(const QString& os2Path, const QStringList& lines, os2::FileStamp* written,
                           const os2::ExpectedFile& expected)
{
    return ReplaceKeptFile(os2Path, os2::JoinLinesCrLf(lines), -1, written, expected);
}

os2::APIRET SaveAskingAboutChanges(const QString& os2Path, os2::FileStamp expected,
                                   const std::function<bool(bool deleted)>& ask,
                                   const std::function<os2::APIRET(const os2::FileStamp& state)>& write,
                                   const os2::ContentPrint& print)
{
    os2::ContentPrint known = print; // of the file in state `expected`
    for (;;) {
        const os2::FileStamp now = os2::StampOfPath(os2Path);
        if (os2::ChangedSince(expected, now)) {
            if (!os2::SameContentsSince(expected, known, os2::ToHostPath(os2Path), now)) {
                if (!ask(!now.exists))
                    return os2::ERROR_INTERRUPT;
                known = os2::ContentPrint(); // not the print of what is there now
            }
            expected = now; // the file the user agreed to replace, or the same contents
        }
        if (const os2::APIRET rc = write(expected); rc != os2::ERROR_SHARING_VIOLATION)
            return rc;
    }
}

} // namespace qor
