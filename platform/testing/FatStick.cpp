/*
 * Builds an 8 MiB image in a temporary folder, formats it with mkfs.vfat, and runs fusefat on the
 * mount point in the foreground, waiting until the mount table names that point or the process
 * ends. Any failed step sets m_unavailable and leaves the constructor early. mounted() rereads the
 * mount table on each call, so the destructor and the start-up loop see the current state. pull()
 * only kills the process; the destructor then still finds the mount and unmounts it with
 * fusermount before waiting for the process.
 */
#include "platform/testing/FatStick.h"

#include "platform/os/MountedDrives.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace qor::testing {

namespace {

// The limit for each wait here: the start, the format, each poll and the end of the process.
constexpr int kStartLimitMs = 30000;

QString findProgram(const QString& name)
{
    const QString found = QStandardPaths::findExecutable(name);
    // Falls back to /usr/sbin and /sbin, which may not be on the PATH.
    return found.isEmpty()
        ? QStandardPaths::findExecutable(name, {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")})
        : found;
}

} // namespace

FatStick::FatStick(const QString& mountPoint)
    : m_mountPoint(QDir::cleanPath(mountPoint))
{
    const QString fusefat = findProgram(QStringLiteral("fusefat"));
    const QString mkfs = findProgram(QStringLiteral("mkfs.vfat"));
    if (fusefat.isEmpty() || mkfs.isEmpty()) {
        m_unavailable = QStringLiteral("fusefat or mkfs.vfat is not installed (packages fusefat, dosfstools)");
        return;
    }
    if (access("/dev/fuse", R_OK | W_OK) != 0) {
        m_unavailable = QStringLiteral("/dev/fuse cannot be opened here");
        return;
    }
    const QString image = m_imageFolder.filePath(QStringLiteral("stick.img"));
    QFile file(image);
    // 8 << 20 is 8388608 bytes, 8 MiB.
    if (!m_imageFolder.isValid() || !file.open(QIODevice::WriteOnly) || !file.resize(8 << 20)) {
        m_unavailable = QStringLiteral("no room for the image");
        return;
    }
    // Closed so that mkfs.vfat formats the file at its full size.
    file.close();
    QProcess format;
    format.start(mkfs, {image});
    // A timeout, a crash and a nonzero exit each count as failure; the tool's stderr is kept as
    // the reason.
    if (!format.waitForFinished(kStartLimitMs) || format.exitStatus() != QProcess::NormalExit || format.exitCode() != 0) {
        m_unavailable = QStringLiteral("mkfs.vfat failed: ") + QString::fromLocal8Bit(format.readAllStandardError());
        return;
    }
    QDir().mkpath(m_mountPoint);
    // canonicalFilePath needs the folder to exist, hence the mkpath first; mounted() compares this
    // path exactly with the mount table's entries.
    m_mountPoint = QFileInfo(m_mountPoint).canonicalFilePath(); // as the mount table names it
    // In the foreground, so that pull() can end it; the mount is there once the mount table
    // names it (which wakes a reader of mountinfo), or it failed once the process ended.
    const int table = open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    // Errors reach the test's own stderr; stdout is dropped, so no pipe is left to fill.
    m_fileSystem.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_fileSystem.setStandardOutputFile(QProcess::nullDevice());
    m_fileSystem.start(fusefat, {QStringLiteral("-f"), QStringLiteral("-o"), QStringLiteral("rw+"), image, m_mountPoint});
    // A pidfd turns readable when the process ends; if the start fails this stays -1, the loop
    // never runs and the reason below is set.
    const int process = m_fileSystem.waitForStarted(kStartLimitMs)
        ? int(syscall(SYS_pidfd_open, pid_t(m_fileSystem.processId()), 0))
        : -1;
    // mounted() is checked again after each wake, because POLLPRI on mountinfo reports any change
    // of the mount table, not only this mount.
    while (table >= 0 && process >= 0 && !mounted()) {
        pollfd fds[2] = {{table, POLLPRI, 0}, {process, POLLIN, 0}};
        const int woken = poll(fds, 2, kStartLimitMs);
        // Stops on a timeout, on a poll error other than an interrupt, or when fusefat has exited;
        // EINTR just polls again.
        if (woken == 0 || (woken < 0 && errno != EINTR) || (fds[1].revents & POLLIN))
            break;
    }
    if (!mounted())
        m_unavailable = QStringLiteral("fusefat could not mount the image (no FUSE in this container?)");
    if (table >= 0)
        close(table);
    if (process >= 0)
        close(process);
}

FatStick::~FatStick()
{
    // Nothing to undo when neither the process nor the mount is left.
    if (m_fileSystem.state() == QProcess::NotRunning && !mounted())
        return;
    // Lazily where something of the test still holds it open.
    if (mounted() && QProcess::execute(QStringLiteral("fusermount"), {QStringLiteral("-u"), m_mountPoint}) != 0)
        QProcess::execute(QStringLiteral("fusermount"), {QStringLiteral("-u"), QStringLiteral("-z"), m_mountPoint});
    // fusefat runs in the foreground and ends once unmounted; if it doesn't end within the limit
    // it is killed.
    if (!m_fileSystem.waitForFinished(kStartLimitMs)) {
        m_fileSystem.kill();
        m_fileSystem.waitForFinished(kStartLimitMs);
    }
}

void FatStick::pull()
{
    // The mount stays in the mount table after this; the destructor unmounts it.
    m_fileSystem.kill();
    m_fileSystem.waitForFinished(kStartLimitMs);
}

bool FatStick::mounted() const
{
    // Read fresh on each call, so the answer follows the mount table as it is now.
    const QVector<os2::MountEntry> mounts = os2::ParseMountInfo(os2::ReadMountInfo());
    return std::any_of(mounts.begin(), mounts.end(), [this](const os2::MountEntry& m) { return m.point == m_mountPoint; });
}

} // namespace qor::testing
