// Reading files someone else may have put there: regular files only, bounded, never waiting.
#include "platform/os/RegularFile.h"
#include "platform/testing/TempDrive.h"

#include <QFile>
#include <gtest/gtest.h>

#include <unistd.h>

using namespace os2;
using qor::testing::AsUnprivilegedUser;
using qor::testing::FailIfStuck;
using qor::testing::TempDrive;

TEST(RegularFile, ReadsRegularFilesOnlyAndNoMoreThanAsked)
{
    TempDrive drive;
    drive.write(QStringLiteral("d/small"), "hello");
    const QByteArray big(100000, 'x');
    drive.write(QStringLiteral("d/big"), big);
    // Larger than a huge page, and no multiple of a page.
    QByteArray large(3 * 1024 * 1024 + 5, 'y');
    large[0] = 'a';
    large[large.size() - 1] = 'z';
    drive.write(QStringLiteral("d/large"), large);
    ASSERT_EQ(symlink("small", QFile::encodeName(drive.host(QStringLiteral("d/to-small"))).constData()), 0);
    ASSERT_EQ(symlink("gone", QFile::encodeName(drive.host(QStringLiteral("d/dangling"))).constData()), 0);
    drive.plantSpecialFiles(QStringLiteral("d"));

    struct Case { const char* path; qint64 bound; APIRET rc; QByteArray data; } cases[] = {
        {"C:\\d\\small", 100, NO_ERROR, "hello"},
        {"C:\\D\\SMALL", 3, NO_ERROR, "hel"},
        {"C:\\d\\small", 0, NO_ERROR, ""},
        {"C:\\d\\to-small", WholeFile, NO_ERROR, "hello"},
        {"C:\\d\\big", WholeFile, NO_ERROR, big},
        {"C:\\d\\big", 4096, NO_ERROR, big.left(4096)},
        {"C:\\d\\large", WholeFile, NO_ERROR, large},
        {"C:\\d\\fifo", 100, ERROR_ACCESS_DENIED, ""},
        {"C:\\d\\to-fifo", 100, ERROR_ACCESS_DENIED, ""},
        {"Z:\\dev\\zero", WholeFile, ERROR_ACCESS_DENIED, ""},
        {"C:\\d\\to-zero", WholeFile, ERROR_ACCESS_DENIED, ""},
        {"C:\\d\\folder", 100, ERROR_ACCESS_DENIED, ""},
        {"C:\\d\\to-folder", 100, ERROR_ACCESS_DENIED, ""},
        {"C:\\d\\missing", 100, ERROR_FILE_NOT_FOUND, ""},
        {"C:\\d\\dangling", 100, ERROR_FILE_NOT_FOUND, ""},
        {"Q:\\x", 100, ERROR_INVALID_DRIVE, ""},
    };
    FailIfStuck guard;
    for (const Case& c : cases) {
        QByteArray data("stale");
        EXPECT_EQ(ReadRegularFile(QString::fromUtf8(c.path), c.bound, &data), c.rc) << c.path;
        EXPECT_EQ(data, c.data) << c.path;
        // The same into bytes of their own, read over what an earlier read left.
        TFileBytes bytes;
        ASSERT_EQ(ReadRegularFile(QStringLiteral("C:\\d\\small"), 100, &bytes), NO_ERROR);
        FileStamp stamp;
        EXPECT_EQ(ReadRegularFile(QString::fromUtf8(c.path), c.bound, &bytes, &stamp), c.rc) << c.path;
        EXPECT_TRUE(bytes.View() == c.data) << c.path;
        // The file's state as it was read, as a look at it finds while nobody writes it; nothing
        // there is a state too.
        if (c.rc == NO_ERROR || c.rc == ERROR_FILE_NOT_FOUND)
            EXPECT_TRUE(stamp == StampOfPath(QString::fromUtf8(c.path)) && stamp.exists == (c.rc == NO_ERROR)) << c.path;
        else
            EXPECT_FALSE(stamp.known) << c.path;
        bytes.DropFront(1);
        EXPECT_TRUE(bytes.View() == c.data.mid(1)) << c.path;
    }
}

// The kernel's own files give no size: they are read until a read finds nothing, however
// short the reads before it came.
TEST(RegularFile, AFileWhoseSizeSaysNothingIsReadToItsEnd)
{
    QByteArray status;
    ASSERT_EQ(ReadRegularFile(QStringLiteral("Z:\\proc\\self\\status"), WholeFile, &status), NO_ERROR);
    EXPECT_TRUE(status.startsWith("Name:")) << status.constData();
    EXPECT_TRUE(status.contains("\nnonvoluntary_ctxt_switches:") && status.endsWith('\n')) << status.constData();
    // Given a page a read: this program's many libraries fill several.
    QByteArray maps;
    ASSERT_EQ(ReadRegularFile(QStringLiteral("Z:\\proc\\self\\maps"), WholeFile, &maps), NO_ERROR);
    EXPECT_GT(maps.size(), 4096);
    EXPECT_TRUE(maps.endsWith('\n'));
}

TEST(RegularFile, AFileTheUserMayNotReadIsRefused)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root, to read as another user";
    TempDrive drive;
    drive.write(QStringLiteral("secret"), "s");
    QFile::setPermissions(drive.host(QStringLiteral("secret")), QFile::ReadOwner);
    AsUnprivilegedUser user;
    QByteArray data;
    EXPECT_EQ(ReadRegularFile(QStringLiteral("C:\\secret"), 10, &data), ERROR_ACCESS_DENIED);
}
