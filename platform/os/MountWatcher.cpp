#include "platform/os/MountWatcher.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace os2 {

MountWatcher* MountWatcher::instance()
{
    static QPointer<MountWatcher> watcher;
    if (!watcher && QCoreApplication::instance())
        watcher = new MountWatcher(QCoreApplication::instance());
    return watcher;
}

MountWatcher::MountWatcher(QObject* parent) : QObject(parent)
{
    // The descriptor the drive table was read from tells every change since that reading:
    // the table is read again only when there was one.
    m_fd = DriveTable::TakeMountTableWatch();
    if (m_fd >= 0) {
        pollfd changed{m_fd, POLLPRI, 0};
        if (poll(&changed, 1, 0) > 0 && (changed.revents & POLLPRI))
            DriveTable::RefreshMounts();
    } else {
        m_fd = open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
        if (m_fd < 0)
            return;
        // The table as it stands when watching starts: what changes after it is told.
        DriveTable::RefreshMounts();
    }
    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Exception, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &MountWatcher::Check);
}

MountWatcher::~MountWatcher()
{
    delete m_notifier;
    if (m_fd >= 0)
        close(m_fd);
}

void MountWatcher::Check()
{
    QVector<Drive> gone;
    if (DriveTable::RefreshMounts(&gone))
        emit DrivesChanged(gone);
}

} // namespace os2
