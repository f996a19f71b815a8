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

signals:
    // The drive table in force changed; `gone` are the drives that left it.
    void DrivesChanged(const QVector<os2::Drive>& gone);

private:
    explicit MountWatcher(QObject* parent);
    void mountsChanged();

    int m_fd = -1;
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace os2
