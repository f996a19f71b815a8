#include "platform/os/SessionEndProgress.h"

#include "platform/os/HostNames.h"
#include "platform/os/PrivateTempFiles.h"

#include <QCryptographicHash>
#include <QtGlobal>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace os2 {

namespace {

// Whether a folder may hold the socket: a folder (no link), the user's own, that no one else
// may enter.
bool OwnClosedFolder(const char* path)
{
    struct stat folder;
    return lstat(path, &folder) == 0 && S_ISDIR(folder.st_mode) && folder.st_uid == geteuid()
           && (folder.st_mode & 077) == 0;
}

// Whether others are kept from renaming what a folder holds: nobody else may write there, or
// only as in /tmp, where each keeps to their own entries (the sticky bit); and its owner is
// the user or root.
bool KeepsOthersOut(const char* path)
{
    struct stat folder;
    return lstat(path, &folder) == 0 && S_ISDIR(folder.st_mode)
           && ((folder.st_mode & 022) == 0 || (folder.st_mode & S_ISVTX) != 0)
           && (folder.st_uid == 0 || folder.st_uid == geteuid());
}

// Without a runtime folder: the user's private folder in the temporary folder, made 0700 when
// missing, and refused when anything else has its name (a link, another user's folder, one
// open to others: PrivateTempFiles.h). No folder above it may let others rename it, or a
// folder above it, away and put their own in its place between this look and the socket's
// binding: every one from the root down is looked at, along the path without links. Empty
// when there is no such folder.
QByteArray PrivateFolderForSocket()
{
    QString host;
    if (QueryPrivateTempFolder(nullptr, &host) != NO_ERROR)
        return QByteArray();
    char* const real = realpath(HostNameToBytes(host).constData(), nullptr);
    if (!real)
        return QByteArray();
    const QByteArray path(real);
    free(real);
    for (qsizetype slash = path.lastIndexOf('/'); slash >= 0; slash = slash == 0 ? -1 : path.lastIndexOf('/', slash - 1)) {
        if (!KeepsOthersOut(slash == 0 ? "/" : path.left(slash).constData()))
            return QByteArray();
    }
    // Looked at again as the socket's folder: what QueryPrivateTempFolder found sound.
    return OwnClosedFolder(path.constData()) ? path : QByteArray();
}

} // namespace

socklen_t SessionEndProgressAddress(const QByteArray& mark, sockaddr_un* address)
{
    *address = sockaddr_un{};
    address->sun_family = AF_UNIX;
    if (mark.isEmpty())
        return 0;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    QByteArray folder;
    if (!runtime) {
        folder = PrivateFolderForSocket();
    } else if (runtime[0] == '/' && OwnClosedFolder(runtime)) {
        folder = runtime;
    }
    // A runtime folder that is set but unfit is a fault of the session's set-up: nothing is
    // told then, rather than told somewhere else.
    if (folder.isEmpty())
        return 0;
    // The mark's digest keeps the name short whatever the mark: a socket's path is short.
    const QByteArray path = folder + "/qor-session-end-"
                            + QCryptographicHash::hash(mark, QCryptographicHash::Sha256).toHex().left(32);
    if (size_t(path.size()) + 1 > sizeof address->sun_path)
        return 0;
    std::memcpy(address->sun_path, path.constData(), size_t(path.size()));
    return socklen_t(offsetof(sockaddr_un, sun_path) + size_t(path.size()) + 1);
}

void TellSessionEndOfProgress()
{
    // Often enough for any limit the end gives (a second at the least), cheap for a caller
    // that calls at every block it writes.
    static std::atomic<qint64> lastTold{-1000};
    const qint64 now = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::steady_clock::now().time_since_epoch())
                           .count();
    qint64 last = lastTold.load(std::memory_order_relaxed);
    if (now - last < 250 || !lastTold.compare_exchange_strong(last, now))
        return;
    const char* mark = std::getenv("QOR_SESSION_ID");
    if (!mark || !*mark)
        return;
    sockaddr_un address;
    const socklen_t length = SessionEndProgressAddress(QByteArray(mark), &address);
    if (length == 0)
        return;
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return;
    const char message = 'w';
    // No end listening (ECONNREFUSED), or its queue full: nothing to tell, nothing lost.
    [[maybe_unused]] const ssize_t sent =
        ::sendto(fd, &message, 1, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&address), length);
    ::close(fd);
}

} // namespace os2
