#include "platform/os/UnnamedFile.h"

#include "platform/testing/TempDrive.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace os2;

namespace {

QByteArray ContentOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}

} // namespace

// A file made without a name shows in the folder only once it is named, and its name never
// takes the place of an entry that has it.
TEST(UnnamedFile, NamedOnlyWhenWholeAndNeverInPlaceOfAnother)
{
    QTemporaryDir dir;
    const int folder = open(QFile::encodeName(dir.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    const int fd = CreateUnnamedFile(folder, ".", O_RDWR, 0644);
    if (fd < 0) {
        close(folder);
        GTEST_SKIP() << "this file system makes no unnamed files: " << std::strerror(errno);
    }
    ASSERT_EQ(write(fd, "whole", 5), 5);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());

    QFile taken(dir.filePath(QStringLiteral("taken")));
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.write("other");
    taken.close();
    EXPECT_FALSE(NameUnnamedFile(fd, folder, "taken"));
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(ContentOf(taken.fileName()), QByteArray("other"));

    EXPECT_TRUE(NameUnnamedFile(fd, folder, "new"));
    EXPECT_EQ(ContentOf(dir.filePath(QStringLiteral("new"))), QByteArray("whole"));
    close(fd);
    close(folder);
}

// A user names the file they made as root does, and it is theirs.
TEST(UnnamedFile, NamedByTheUserWhoMadeIt)
{
    for (const bool asUser : {false, true}) {
        SCOPED_TRACE(asUser);
        QTemporaryDir dir;
        ASSERT_EQ(chmod(QFile::encodeName(dir.path()).constData(), 0777), 0);
        std::optional<qor::testing::AsUnprivilegedUser> user;
        if (asUser)
            user.emplace();
        const int folder = open(QFile::encodeName(dir.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(folder, 0);
        const int fd = CreateUnnamedFile(folder, ".", O_WRONLY, 0600);
        if (fd < 0) {
            close(folder);
            GTEST_SKIP() << "this file system makes no unnamed files: " << std::strerror(errno);
        }
        ASSERT_EQ(write(fd, "mine", 4), 4);
        EXPECT_TRUE(NameUnnamedFile(fd, folder, "named")) << std::strerror(errno);
        struct stat named;
        ASSERT_EQ(fstatat(folder, "named", &named, AT_SYMLINK_NOFOLLOW), 0);
        EXPECT_EQ(named.st_uid, geteuid());
        close(fd);
        close(folder);
        user.reset();
        EXPECT_EQ(ContentOf(dir.filePath(QStringLiteral("named"))), QByteArray("mine"));
    }
}
