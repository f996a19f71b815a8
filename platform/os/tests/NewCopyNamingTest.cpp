// A new copy takes its name only once it is whole, and never a name someone took meanwhile,
// whichever way it is made: without a name (a small file), beside its name (a large one), on a
// file system that names nothing without replacing (a FAT stick through FUSE). A copy that
// fails, or whose copier is killed, leaves no part of a file under its name.
#include "platform/os/CopyEngine.h"
#include "platform/os/CopyInProgress.h"

#include "platform/testing/FatStick.h"
#include "platform/testing/Processes.h"
#include "platform/testing/TmpfsMount.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <iostream>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace os2;

namespace newcopy {

// A folder held open for the copy, closed at the end.
struct HeldOpen {
    explicit HeldOpen(const QString& path)
        : fd(open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
    }
    ~HeldOpen()
    {
        if (fd >= 0)
            close(fd);
    }
    HeldOpen(const HeldOpen&) = delete;
    HeldOpen& operator=(const HeldOpen&) = delete;
    const int fd;
};

void Plant(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
}

QStringList EntriesOf(const QString& path)
{
    return QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

QByteArray ContentOfFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}

// A file made without a name, and one made beside its name.
constexpr int kSmall = 40 << 10;
constexpr int kLarge = 300 << 10;

// The file `from`/a copied as `to`/a, told of each 4 KiB copied.
APIRET CopyA(const QString& from, const QString& to, const std::function<bool(int64_t)>& partDone)
{
    const HeldOpen source(from);
    const HeldOpen target(to);
    CopyProgress progress;
    progress.partBytes = 4096;
    progress.partDone = partDone;
    return CopyEntryAt(source.fd, "a", FileKind::Regular, target.fd, "a", nullptr, DCPY_AS_SOURCE, &progress);
}

// The copy of `from`/a into `to` by another process, killed once the copy has begun.
void CopyKilledMidway(const QString& from, const QString& to)
{
    QProcess copier;
    copier.start(QCoreApplication::applicationDirPath() + QStringLiteral("/qor_os_probe"),
                 {QStringLiteral("copy-killed"), from, to});
    ASSERT_TRUE(copier.waitForReadyRead(qor::testing::kWaitLimitMs)) << copier.readAllStandardError().toStdString();
    EXPECT_EQ(copier.readAllStandardOutput(), "copying\n");
    copier.kill();
    ASSERT_TRUE(qor::testing::WaitForEnd(copier));
}

} // namespace newcopy

using namespace newcopy;

// A name taken while the file is copied stays with what took it: the copy fails as one whose
// name was taken before, and nothing of it is left.
TEST(NewCopy, ANameTakenWhileTheFileIsCopiedStaysTheirs)
{
    for (const int size : {kSmall, kLarge}) {
        SCOPED_TRACE(size);
        QTemporaryDir from;
        QTemporaryDir to;
        Plant(from.filePath(QStringLiteral("a")), QByteArray(size, 'a'));
        bool taken = false;
        EXPECT_EQ(CopyA(from.path(), to.path(),
                        [&](int64_t) {
                            if (!taken)
                                Plant(to.filePath(QStringLiteral("a")), "theirs");
                            taken = true;
                            return true;
                        }),
                  ERROR_ALREADY_EXISTS);
        EXPECT_TRUE(taken);
        EXPECT_EQ(ContentOfFile(to.filePath(QStringLiteral("a"))), "theirs");
        EXPECT_EQ(EntriesOf(to.path()), QStringList{QStringLiteral("a")});
    }
}

// A disk that fills, and a stop, leave nothing of the copy.
TEST(NewCopy, AFullDiskOrAStopLeavesNothing)
{
    QTemporaryDir from;
    QTemporaryDir base;
    const QByteArray point = QFile::encodeName(base.filePath(QStringLiteral("disk")));
    const qor::testing::PrivateTmpfsMount disk(point);
    if (!disk.unavailable().isEmpty())
        GTEST_SKIP() << disk.unavailable().toStdString();
    const QString to = QFile::decodeName(point);
    Plant(to + QStringLiteral("/filler"), QByteArray((1 << 20) - (24 << 10), 'f'));
    for (const int size : {kSmall, kLarge}) {
        SCOPED_TRACE(size);
        Plant(from.filePath(QStringLiteral("a")), QByteArray(size, 'a'));
        EXPECT_EQ(CopyA(from.path(), to, nullptr), ERROR_DISK_FULL);
        EXPECT_EQ(EntriesOf(to), QStringList{QStringLiteral("filler")});
        EXPECT_EQ(CopyA(from.path(), from.path() + QStringLiteral("/.."), [](int64_t) { return false; }), ERROR_INTERRUPT);
        EXPECT_EQ(EntriesOf(from.path() + QStringLiteral("/..")).contains(QStringLiteral("a")), false);
    }
}

// A copier killed midway leaves no part of a file under the copy's name, on a stick without
// links too: at most the copy in progress beside it, which the next copier there removes.
TEST(NewCopy, ACopierKilledMidwayLeavesNoPartOfAFileUnderTheName)
{
    QTemporaryDir from;
    QTemporaryDir base;
    const qor::testing::FatStick stick(base.filePath(QStringLiteral("stick")));
    for (const bool onStick : {false, true}) {
        if (onStick && !stick.unavailable().isEmpty()) {
            std::cout << "no stick: " << stick.unavailable().toStdString() << '\n';
            continue;
        }
        const QString to = onStick ? stick.mountPoint() : base.filePath(QStringLiteral("local"));
        QDir().mkpath(to);
        for (const int size : {kSmall, kLarge}) {
            SCOPED_TRACE(std::string(onStick ? "on a stick, " : "") + std::to_string(size));
            Plant(from.filePath(QStringLiteral("a")), QByteArray(size, 'a'));
            CopyKilledMidway(from.path(), to);
            EXPECT_FALSE(EntriesOf(to).contains(QStringLiteral("a"))) << QFileInfo(to + QStringLiteral("/a")).size();
            const HeldOpen target(to);
            RemoveDeadCopiesAt(target.fd);
            EXPECT_EQ(EntriesOf(to), QStringList{});
            for (const QString& name : EntriesOf(to))
                QFile::remove(to + u'/' + name);
        }
    }
}
