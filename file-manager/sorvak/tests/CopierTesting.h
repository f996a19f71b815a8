#pragma once
// What the copier's tests share: the list the file manager would write, a job run to its
// end with its failures, and a second drive on another file system.

#include "file-manager/sorvak/CopierJob.h"

#include "platform/testing/TempDrive.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sorvak::testing {

// The list the file manager would write for these entries, as the copier reads it.
inline brenvik::TJobList ListOf(const QString& destination, const QStringList& entries,
                                const QVector<brenvik::TNameTaken>& taken = {})
{
    const brenvik::TJobLines job = brenvik::GatherJobLines(entries, {}, taken);
    EXPECT_TRUE(job.Complete());
    brenvik::TJobList list;
    EXPECT_TRUE(brenvik::ParseJobList(brenvik::JobListBytes(destination, job.Lines), &list));
    return list;
}

struct Failed {
    QString path;
    TFailure::TReason reason;
    bool operator==(const Failed& other) const { return path == other.path && reason == other.reason; }
};

inline void PrintTo(const Failed& f, std::ostream* os)
{
    *os << f.path.toStdString() << " (" << int(f.reason) << ')';
}

inline std::vector<Failed> FailuresOf(const TCopier& copier)
{
    std::vector<Failed> failures;
    for (const TFailure& f : copier.Failures())
        failures.push_back({f.Path, f.Reason});
    return failures;
}

inline std::vector<Failed> RunAll(TCopier& copier)
{
    while (copier.Step()) {
    }
    EXPECT_TRUE(copier.Finished());
    return FailuresOf(copier);
}

inline std::vector<Failed> RunAll(TOperation op, bool overwrite, const brenvik::TJobList& list)
{
    TCopier copier(op, overwrite, list);
    return RunAll(copier);
}

// A rename that fails as between drives: a move copies, then deletes.
inline os2::APIRET AsBetweenDrives(const os2::HeldFolder&, const QString&, const os2::HeldFolder&, const QString&)
{
    return os2::ERROR_NOT_SAME_DEVICE;
}

// A job whose renames all fail as between drives, over an existing file too.
inline void BetweenDrives(TCopier& copier)
{
    copier.Rename = AsBetweenDrives;
    copier.RenameOver = [](const os2::HeldFolder&, const QString&, const os2::HeldFolder&, const os2::HeldEntry&) {
        return os2::APIRET(os2::ERROR_NOT_SAME_DEVICE);
    };
    copier.OnOneDrive = [](const os2::HeldFolder&, const os2::HeldFolder&) { return false; };
}

// A folder S of `count` files, f0.txt on, each holding "x".
inline void SmallFilesInS(const qor::testing::TempDrive& drive, int count)
{
    for (int i = 0; i < count; ++i)
        drive.write(QStringLiteral("S/f%1.txt").arg(i), "x");
}

// Everything below a host folder by the names' bytes ("sub/x"), each file with what it
// holds, a folder with "/", a link with "-> " and where it leads.
inline QMap<QByteArray, QByteArray> Tree(const QByteArray& hostFolder, const QByteArray& below = QByteArray())
{
    QMap<QByteArray, QByteArray> tree;
    DIR* dir = opendir(hostFolder.constData());
    while (const dirent* e = dir ? readdir(dir) : nullptr) {
        const QByteArray name(e->d_name);
        if (name == "." || name == "..")
            continue;
        const QByteArray path = hostFolder + '/' + name;
        struct stat st {};
        lstat(path.constData(), &st);
        if (S_ISDIR(st.st_mode)) {
            tree.insert(below + name, "/");
            tree.insert(Tree(path, below + name + '/'));
        } else if (S_ISLNK(st.st_mode)) {
            char target[4096];
            const ssize_t n = readlink(path.constData(), target, sizeof target);
            tree.insert(below + name, "-> " + QByteArray(target, int(std::max<ssize_t>(0, n))));
        } else {
            QFile file;
            const int fd = open(path.constData(), O_RDONLY | O_CLOEXEC);
            if (fd >= 0 && file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
                tree.insert(below + name, file.readAll());
        }
    }
    if (dir)
        closedir(dir);
    return tree;
}

// The failure as the report shows it in `language` ("en_en", "ru_ru"): the shipped language
// file put where the drive's settings are read.
inline QString ToldIn(const qor::testing::TempDrive& drive, const QString& language, const TFailure& failure)
{
    const QString file = language + QStringLiteral(".nls");
    QFile shipped(qor::testing::sourceDir() + QStringLiteral("/home/Languages/") + file);
    EXPECT_TRUE(shipped.open(QIODevice::ReadOnly)) << shipped.fileName().toStdString();
    drive.write(QStringLiteral("qor/Languages/") + file, shipped.readAll());
    drive.write(QStringLiteral("qor/QORConf/general.cfg"), "language=" + language.toUtf8() + "\r\n");
    return FailureText(failure, FailureReasonTexts());
}

inline struct stat StatOf(const qor::testing::TempDrive& drive, const QString& relative)
{
    struct stat st {};
    lstat(QFile::encodeName(drive.host(relative)).constData(), &st);
    return st;
}

// A drive D: on another file system than the test's drive C: (a folder in /dev/shm, when
// that is another file system, or a small file system of its own), for as long as it lives.
// `SkipReason` says why there is none.
class SecondDrive {
public:
    explicit SecondDrive(const qor::testing::TempDrive& drive)
        : m_dir(QStringLiteral("/dev/shm/qor-drive-XXXXXX"))
        , m_oldDrives(qgetenv("QOR_DRIVES"))
    {
        struct stat here {};
        struct stat there {};
        if (!m_dir.isValid() || stat(QFile::encodeName(m_dir.path()).constData(), &there) != 0
            || stat(QFile::encodeName(drive.root()).constData(), &here) != 0) {
            m_skipReason = "no folder can be made in /dev/shm";
        } else if (here.st_dev == there.st_dev) {
            m_skipReason = "/dev/shm is on the same file system as the test's drive";
        } else {
            qputenv("QOR_DRIVES", QStringLiteral("C=%1;D=%2;Z=/").arg(drive.root(), m_dir.path()).toUtf8());
        }
    }
    // D: on a file system of its own of `bytes` (a tmpfs mounted for it, as root only).
    SecondDrive(const qor::testing::TempDrive& drive, qint64 bytes)
        : m_dir(QDir::tempPath() + QStringLiteral("/qor-small-drive-XXXXXX"))
        , m_oldDrives(qgetenv("QOR_DRIVES"))
    {
        const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0777";
        if (geteuid() != 0) {
            m_skipReason = "only root can mount a small file system for the test";
        } else if (!m_dir.isValid()
                   || mount("qor-test", QFile::encodeName(m_dir.path()).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                            options.constData())
                          != 0) {
            m_skipReason = "no tmpfs can be mounted here: " + std::string(std::strerror(errno));
        } else {
            m_mounted = true;
            qputenv("QOR_DRIVES", QStringLiteral("C=%1;D=%2;Z=/").arg(drive.root(), m_dir.path()).toUtf8());
        }
    }
    ~SecondDrive()
    {
        qputenv("QOR_DRIVES", m_oldDrives);
        if (m_mounted) {
            umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
            return;
        }
        // Names that are not UTF-8 are removed by their bytes (QDir cannot name them).
        nftw(QFile::encodeName(m_dir.path()).constData(),
             [](const char* path, const struct stat*, int, FTW* at) { return at->level > 0 ? remove(path) : 0; }, 16,
             FTW_DEPTH | FTW_PHYS);
    }
    SecondDrive(const SecondDrive&) = delete;
    SecondDrive& operator=(const SecondDrive&) = delete;

    std::string SkipReason() const { return m_skipReason; }
    QString host(const QString& relative) const { return m_dir.path() + u'/' + relative; }

private:
    QTemporaryDir m_dir;
    QByteArray m_oldDrives;
    std::string m_skipReason;
    bool m_mounted = false;
};

} // namespace sorvak::testing
