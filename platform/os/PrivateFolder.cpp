/*
 * Creates or reopens a folder meant for one user and checks it before any use. OpenPrivateFolder
 * makes the folder with mode 0700 when it is missing and opens it without following a link. It
 * refuses the folder unless the user owns it with exactly that mode. IsPlainEntryName screens the
 * names used inside such a folder.
 */
#include "platform/os/PrivateFolder.h"

#include "platform/os/FileOps.h"
#include "platform/os/HostNames.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace os2 {

int OpenPrivateFolder(const QString& hostPath, const char* what, APIRET* rc)
{
    const auto refuse = [&](const char* why) {
        qWarning("%s %s is refused: %s", what, qPrintable(hostPath), why);
        *rc = ERROR_ACCESS_DENIED;
        return -1;
    };
    const QByteArray path = HostNameToBytes(hostPath);
    // An existing entry (EEXIST) falls through to the checks below, so a folder someone made
    // earlier is judged like a new one.
    if (mkdir(path.constData(), 0700) == 0) {
        chmod(path.constData(), 0700); // whatever the umask took away
    } else if (errno != EEXIST) {
        *rc = errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : ResultFromErrno(errno);
        return -1;
    }
    // O_NOFOLLOW: a link in the folder's place is refused, wherever it leads.
    const int fd = open(path.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return refuse(errno == ENOTDIR ? "it is a link or no folder" : "it cannot be opened");
    struct stat st;
    const char* why = nullptr;
    // The mask 07777 keeps the setuid, setgid and sticky bits too, so a folder of mode 1700 is
    // refused as well.
    if (fstat(fd, &st) != 0)
        why = "it cannot be examined";
    else if (st.st_uid != geteuid())
        why = "another user owns it";
    else if ((st.st_mode & 07777) != 0700)
        why = "others may use it (its mode is not 0700)";
    if (why) {
        close(fd);
        return refuse(why);
    }
    *rc = NO_ERROR;
    return fd;
}

bool IsPlainEntryName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

} // namespace os2
