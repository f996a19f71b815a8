#pragma once
// A small tmpfs mounted on a folder for a test, as an automounter mounts a stick; unmounted
// at the end if the test has not unmounted it. Mounting needs root (the tests run as root).

#include <QFile>
#include <QString>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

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

// A tmpfs mounted on a folder (made if missing) for as long as the object lives, in a mount
// namespace of the test's thread alone: the other tests' processes, which read the Trash of
// every mounted file system, never meet it or what is moved into it. Given `bound`, that folder
// is mounted there instead (a bind mount: the same file system seen at a second place).
class PrivateTmpfsMount {
public:
    explicit PrivateTmpfsMount(const QByteArray& point, const QByteArray& bound = {}) : m_point(point)
    {
        ::mkdir(point.constData(), 0755);
        m_outside = ::open("/proc/thread-self/ns/mnt", O_RDONLY | O_CLOEXEC);
        m_folder = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        m_inside = m_outside >= 0 && m_folder >= 0 && ::unshare(CLONE_NEWNS) == 0;
        if (!m_inside || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
            || (bound.isEmpty() ? ::mount("none", point.constData(), "tmpfs", 0, "size=1m,mode=0777")
                                : ::mount(bound.constData(), point.constData(), nullptr, MS_BIND, nullptr))
                   != 0)
            m_unavailable = QString::fromLocal8Bit(std::strerror(errno));
    }
    ~PrivateTmpfsMount()
    {
        if (m_unavailable.isEmpty())
            ::umount2(m_point.constData(), MNT_DETACH);
        // Back in the process's namespace, which sets the thread's current folder to its root.
        if (m_inside && ::setns(m_outside, CLONE_NEWNS) == 0) {
            [[maybe_unused]] const int back = ::fchdir(m_folder);
        }
        for (const int fd : {m_outside, m_folder})
            if (fd >= 0)
                ::close(fd);
    }
    PrivateTmpfsMount(const PrivateTmpfsMount&) = delete;
    PrivateTmpfsMount& operator=(const PrivateTmpfsMount&) = delete;

    // Why there is no mount, for the test's skip; empty when mounted.
    const QString& unavailable() const { return m_unavailable; }

private:
    QByteArray m_point;
    QString m_unavailable;
    int m_outside = -1; // the namespace the thread was in
    int m_folder = -1;  // the thread's current folder there
    bool m_inside = false;
};

} // namespace qor::testing
