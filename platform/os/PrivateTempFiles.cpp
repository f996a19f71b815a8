/*
 * Makes, takes and deletes files in the user's private temporary folder. Each call finds the
 * folder by the same rule, opens and checks it through OpenPrivateFolder, and then works only
 * relative to that open descriptor. Created files are always new entries of mode 0600. A claim
 * accepts only such a file and renames it before reading it, so that only one reader takes it.
 */
#include "platform/os/PrivateTempFiles.h"

#include "platform/os/FileOps.h"
#include "platform/os/HostNames.h"
#include "platform/os/Paths.h"
#include "platform/os/PrivateFolder.h"
#include "platform/os/RegularFile.h"

#include <QDir>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace os2 {

namespace {

// stat follows links, so an XDG_RUNTIME_DIR that links to a folder counts. Otherwise the name is
// per user, for example "qor-1000" in the temporary folder for user number 1000.
QString privateFolderHostPath()
{
    const QString runtime = HostEnvironmentValue("XDG_RUNTIME_DIR");
    struct stat st;
    if (runtime.startsWith(QLatin1Char('/')) && stat(HostNameToBytes(runtime).constData(), &st) == 0
        && S_ISDIR(st.st_mode))
        return QDir::cleanPath(runtime) + QStringLiteral("/qor");
    return HostTempFolder() + QStringLiteral("/qor-") + QString::number(geteuid());
}

// The folder, made when missing, checked and open; -1 and the result code when it is
// refused or cannot be made.
int openPrivateFolder(const QString& hostPath, APIRET* rc)
{
    return OpenPrivateFolder(hostPath, "The private temporary folder", rc);
}

// Six characters from the 36 lower-case letters and digits replace the first "XXXXXX":
// "drag-XXXXXX.txt" may become "drag-k3x9a0.txt".
QString withUniqueText(const QString& name)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QString unique;
    for (int i = 0; i < 6; ++i)
        unique += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))]);
    QString result = name;
    return result.replace(name.indexOf(QLatin1String("XXXXXX")), 6, unique);
}

} // namespace

APIRET QueryPrivateTempFolder(QString* os2Path, QString* hostPath)
{
    const QString host = privateFolderHostPath();
    if (hostPath)
        *hostPath = host;
    if (os2Path)
        *os2Path = FromHostPath(host);
    APIRET rc = NO_ERROR;
    // Opening the folder is what makes and checks it; the descriptor itself is not needed.
    const int fd = openPrivateFolder(host, &rc);
    if (fd >= 0)
        close(fd);
    return rc;
}

APIRET CreatePrivateTempFile(const QString& name, PrivateTempFile* created)
{
    const QString folder = privateFolderHostPath();
    const auto setPaths = [&](const QString& fileName) {
        created->name = fileName;
        created->hostPath = folder + QLatin1Char('/') + fileName;
        created->os2Path = FromHostPath(created->hostPath);
    };
    // The paths are set before any check, so that a failing call still gives them for its message.
    setPaths(name);
    if (!IsPlainEntryName(name))
        return ERROR_INVALID_NAME;
    APIRET rc = NO_ERROR;
    const int folderFd = openPrivateFolder(folder, &rc);
    if (folderFd < 0)
        return rc;
    const bool makeUnique = name.contains(QLatin1String("XXXXXX"));
    int fd = -1;
    // Up to 100 names are tried, but only a unique name that collided (EEXIST) is retried. Any
    // other failure, or a collision of a fixed name, ends the loop with errno kept for the result
    // below.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        const QString fileName = makeUnique ? withUniqueText(name) : name;
        setPaths(fileName);
        fd = openat(folderFd, HostNameToBytes(fileName).constData(),
                    O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && (errno != EEXIST || !makeUnique))
            break;
    }
    const int error = errno;
    close(folderFd);
    if (fd < 0)
        return error == EEXIST ? ERROR_ALREADY_EXISTS : ResultFromErrno(error);
    fchmod(fd, 0600); // whatever the umask took away
    // QFile takes over the descriptor and closes it itself; if it cannot, the descriptor is closed
    // here and the new file removed.
    if (!created->file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        close(fd);
        unlink(HostNameToBytes(created->hostPath).constData());
        return ERROR_ACCESS_DENIED;
    }
    return NO_ERROR;
}

APIRET ClaimPrivateTempFile(const QString& name, QString* claimedName, QByteArray* data)
{
    data->clear();
    claimedName->clear();
    if (!IsPlainEntryName(name))
        return ERROR_INVALID_NAME;
    APIRET rc = NO_ERROR;
    const int folderFd = openPrivateFolder(privateFolderHostPath(), &rc);
    if (folderFd < 0)
        return rc;
    const QByteArray from = HostNameToBytes(name);
    // Looked at before it is taken: what is no file of ours stays where it is.
    struct stat st;
    // Links are not followed: a link under the name is examined as a link and refused below.
    if (fstatat(folderFd, from.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        const int error = errno;
        close(folderFd);
        return error == ENOENT ? ERROR_FILE_NOT_FOUND : ResultFromErrno(error);
    }
    if (!S_ISREG(st.st_mode) || st.st_uid != geteuid() || (st.st_mode & 07777) != 0600) {
        close(folderFd);
        return ERROR_ACCESS_DENIED;
    }
    QByteArray to;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString candidate = withUniqueText(name + QStringLiteral(".XXXXXX"));
        to = HostNameToBytes(candidate);
        // RENAME_NOREPLACE never overwrites an entry that already has the new name; that name is
        // retried with other text. When two programs claim at once, the second finds the old name
        // gone and gets ERROR_FILE_NOT_FOUND.
        if (renameat2(folderFd, from.constData(), folderFd, to.constData(), RENAME_NOREPLACE) == 0) {
            *claimedName = candidate;
            break;
        }
        if (errno != EEXIST) {
            const int error = errno;
            close(folderFd);
            return error == ENOENT ? ERROR_FILE_NOT_FOUND : ResultFromErrno(error);
        }
    }
    if (claimedName->isEmpty()) {
        close(folderFd);
        return ERROR_ACCESS_DENIED;
    }
    // The file taken is the one looked at: nothing else can have come in between.
    const int fd = openat(folderFd, to.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    close(folderFd);
    struct stat taken;
    // Device and inode must be those seen before the rename, so a file put under the name in
    // between is not read. O_NONBLOCK keeps a FIFO in its place from holding up the open.
    if (fd < 0 || fstat(fd, &taken) != 0 || taken.st_dev != st.st_dev || taken.st_ino != st.st_ino) {
        if (fd >= 0)
            close(fd);
        return ERROR_ACCESS_DENIED;
    }
    rc = ReadOpenFile(fd, WholeFile, data, &taken);
    close(fd);
    return rc;
}

APIRET DeletePrivateTempFile(const QString& name)
{
    if (!IsPlainEntryName(name))
        return ERROR_INVALID_NAME;
    APIRET rc = NO_ERROR;
    const int folderFd = openPrivateFolder(privateFolderHostPath(), &rc);
    if (folderFd < 0)
        return rc;
    // Flag 0 removes a file or a link itself, never what the link points to; a folder under the
    // name is not removed.
    const int result = unlinkat(folderFd, HostNameToBytes(name).constData(), 0);
    const int error = errno;
    close(folderFd);
    return result == 0 ? NO_ERROR : error == ENOENT ? ERROR_FILE_NOT_FOUND : ResultFromErrno(error);
}

} // namespace os2
