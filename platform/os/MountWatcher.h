#pragma once
// Tells when file systems are mounted or unmounted, so that the drive table follows: the
// kernel marks /proc/self/mountinfo (POLLPRI) whenever the mount table changes.

#include "platform/os/DriveTable.h"

#include <QObject>
#include <QVector>

class QSocketNotifier;

namespace os2 {

class MountWatcher : public QObject {
    Q_OBJECT
public:
    // The process's one watcher, made on first use (the application must exist) and owned by
    // the application.
    static MountWatcher* instance();

    ~MountWatcher() override;

    // Reads the mount table now, as when it is marked changed: one who learns otherwise that
    // a file system may have gone (a watched folder's unmounting) has the drives follow
    // before going on.
    void Check();

signals:
    // The drive table in force changed; `gone` are the drives that left it.
    void DrivesChanged(const QVector<os2::Drive>& gone);

private:
    explicit MountWatcher(QObject* parent);

    int m_fd = -1;
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace os2
