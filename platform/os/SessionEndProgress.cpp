#include "platform/os/SessionEndProgress.h"

#include <QtGlobal>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

namespace os2 {

socklen_t SessionEndProgressAddress(const QByteArray& mark, sockaddr_un* address)
{
    const QByteArray name = QByteArrayLiteral("qor-session-end/") + mark;
    *address = sockaddr_un{};
    address->sun_family = AF_UNIX;
    if (size_t(name.size()) + 1 > sizeof address->sun_path)
        return 0;
    // The leading NUL names the abstract namespace: no file to make, none left behind.
    std::memcpy(address->sun_path + 1, name.constData(), size_t(name.size()));
    return socklen_t(offsetof(sockaddr_un, sun_path) + 1 + size_t(name.size()));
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
