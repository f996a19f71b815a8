/*
 * Blocks the four session-ending signals on the constructing thread, first saving the mask it
 * found. Taken drains pending signals without waiting, and WaitFor waits for a thread's end and
 * those signals together through an eventfd and a signalfd. Release restores the saved mask only
 * when a watcher exists, Hold blocks the signals again, and m_held records whether the block is in
 * place.
 */
#include "platform/os/HeldSessionEnd.h"

#include <QDeadlineTimer>
#include <QObject>
#include <QThread>

#include <cerrno>
#include <cstdint>
#include <ctime>
#include <memory>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace os2 {

HoldSessionEnd::HoldSessionEnd()
{
    sigemptyset(&m_signals);
    for (const int signal : {SIGTERM, SIGHUP, SIGINT, SIGQUIT})
        sigaddset(&m_signals, signal);
    // Saved before Hold blocks anything, so Release and the destructor put back the mask exactly
    // as it was.
    pthread_sigmask(SIG_SETMASK, nullptr, &m_previous);
    Hold();
}

HoldSessionEnd::~HoldSessionEnd()
{
    if (m_held)
        pthread_sigmask(SIG_SETMASK, &m_previous, nullptr);
}

bool HoldSessionEnd::Taken()
{
    if (!m_held)
        return false;
    bool came = false;
    const timespec now {};
    // A zero timeout makes sigtimedwait return at once, so the loop consumes every pending signal
    // of the set without waiting for a new one.
    while (sigtimedwait(&m_signals, nullptr, &now) > 0)
        came = true;
    return came;
}

bool HoldSessionEnd::WaitFor(QThread* work, int ms)
{
    if (Taken())
        return true;
    // Unblocked signals never reach a signalfd, so only the work's end is waited for.
    if (!m_held) {
        work->wait(QDeadlineTimer(ms));
        return false;
    }
    // The work's end and the signals, as descriptors waited on together. The work's end is
    // told from its own thread, which may still tell it after this wait: the slot keeps its
    // descriptor.
    struct Descriptor {
        explicit Descriptor(int descriptor) : fd(descriptor) {}
        ~Descriptor()
        {
            if (fd >= 0)
                close(fd);
        }
        Descriptor(const Descriptor&) = delete;
        Descriptor& operator=(const Descriptor&) = delete;
        const int fd;
    };
    const auto ended = std::make_shared<const Descriptor>(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    const Descriptor caught(signalfd(-1, &m_signals, SFD_CLOEXEC | SFD_NONBLOCK));
    const QMetaObject::Connection told = QObject::connect(
        work, &QThread::finished, work,
        [ended] {
            const uint64_t one = 1;
            [[maybe_unused]] const ssize_t written = write(ended->fd, &one, sizeof one);
        },
        Qt::DirectConnection);
    const QDeadlineTimer deadline(ms);
    bool came = false;
    if (ended->fd < 0 || caught.fd < 0) {
        // Without descriptors, the work alone is waited for.
        work->wait(deadline);
    } else {
        // isFinished holds from before the work tells its end.
        while (!work->isFinished() && !(came = Taken())) {
            pollfd fds[] = {{ended->fd, POLLIN, 0}, {caught.fd, POLLIN, 0}};
            // With `ms` below 0, remainingTime gives -1 and poll waits without limit; EINTR loops
            // back to check again.
            const int ready = poll(fds, 2, int(deadline.remainingTime()));
            if (ready == 0 || (ready < 0 && errno != EINTR))
                break;
        }
    }
    if (work->isFinished())
        work->wait();
    QObject::disconnect(told);
    // A signal that came after the loop's last check is still taken here.
    return came || Taken();
}

void HoldSessionEnd::Release(bool watched)
{
    // Without a watcher the signals stay blocked, so a pending one cannot end the program by its
    // default action.
    if (!m_held || !watched)
        return;
    m_held = false;
    pthread_sigmask(SIG_SETMASK, &m_previous, nullptr);
}

void HoldSessionEnd::Hold()
{
    if (m_held)
        return;
    m_held = true;
    pthread_sigmask(SIG_BLOCK, &m_signals, nullptr);
}

} // namespace os2
