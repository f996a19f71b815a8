#pragma once
// A small tmpfs mounted on a folder for a test, as an automounter mounts a stick; unmounted
// at the end if the test has not unmounted it. Mounting needs root (the tests run as root).

#include <QFile>
#include <QString>

#include <cerrno>
#include <cstring>
#include <sys/mount.h>

namespace qor::testing {

class TmpfsMount {
public:
    TmpfsMount(const QString& point, int sizeMiB) : m_point(QFile::encodeName(point))
    {
        const QByteArray options = "size=" + QByteArray::number(sizeMiB) + "m";
        if (mount("qor-test", m_point.constData(), "tmpfs", 0, options.constData()) == 0)
            m_mounted = true;
        else
            m_unavailable = QStringLiteral("cannot mount a tmpfs here (needs root): ") + QString::fromLocal8Bit(strerror(errno));
    }
    ~TmpfsMount() { unmount(); }
    TmpfsMount(const TmpfsMount&) = delete;
    TmpfsMount& operator=(const TmpfsMount&) = delete;

    // Why there is no mount, for the test's skip; empty when mounted.
    const QString& unavailable() const { return m_unavailable; }
    bool unmount()
    {
        if (m_mounted && umount(m_point.constData()) == 0)
            m_mounted = false;
        return !m_mounted;
    }

private:
    QByteArray m_point;
    bool m_mounted = false;
    QString m_unavailable;
};

} // namespace qor::testing
