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

// A folder held open and a file made without a name in it (fd -1, `error` why, where the file
// system makes none), both closed at the end.
struct Unnamed {
    Unnamed(const QString& folderPath, int access)
        : folder(open(QFile::encodeName(folderPath).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
        , fd(folder < 0 ? -1 : CreateUnnamedFile(folder, ".", access, 0644))
        , error(errno)
    {
    }
    ~Unnamed()
    {
        if (fd >= 0)
            close(fd);
        if (folder >= 0)
            close(folder);
    }
    Unnamed(const Unnamed&) = delete;
    Unnamed& operator=(const Unnamed&) = delete;
    const int folder;
    const int fd;
    const int error;
};

} // namespace

// A file made without a name shows in the folder only once it is named, and its name never
// takes the place of an entry that has it.
TEST(UnnamedFile, NamedOnlyWhenWholeAndNeverInPlaceOfAnother)
{
    QTemporaryDir dir;
    const Unnamed made(dir.path(), O_RDWR);
    ASSERT_GE(made.folder, 0);
    if (made.fd < 0)
        GTEST_SKIP() << "this file system makes no unnamed files: " << std::strerror(made.error);
    const int fd = made.fd;
    const int folder = made.folder;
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
        {
            const Unnamed made(dir.path(), O_WRONLY);
            ASSERT_GE(made.folder, 0);
            if (made.fd < 0)
                GTEST_SKIP() << "this file system makes no unnamed files: " << std::strerror(made.error);
            ASSERT_EQ(write(made.fd, "mine", 4), 4);
            EXPECT_TRUE(NameUnnamedFile(made.fd, made.folder, "named")) << std::strerror(errno);
            struct stat named;
            ASSERT_EQ(fstatat(made.folder, "named", &named, AT_SYMLINK_NOFOLLOW), 0);
            EXPECT_EQ(named.st_uid, geteuid());
        }
        user.reset();
        EXPECT_EQ(ContentOf(dir.filePath(QStringLiteral("named"))), QByteArray("mine"));
    }
}

// Where the descriptor alone may not name the file (a kernel before 6.10, or a user other than
// the one who opened it, without the right to read any folder), it is named through the
// process's descriptors, by a user who may write it; not in place of an entry either.
TEST(UnnamedFile, NamedThroughTheDescriptorsWhereTheDescriptorAloneIsRefused)
{
    QTemporaryDir dir;
    ASSERT_EQ(chmod(QFile::encodeName(dir.path()).constData(), 0777), 0);
    const Unnamed made(dir.path(), O_WRONLY);
    ASSERT_GE(made.folder, 0);
    if (made.fd < 0)
        GTEST_SKIP() << "this file system makes no unnamed files: " << std::strerror(made.error);
    ASSERT_EQ(write(made.fd, "shared", 6), 6);
    ASSERT_EQ(fchmod(made.fd, 0666), 0);
    const uid_t maker = geteuid();
    QFile taken(dir.filePath(QStringLiteral("taken")));
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.close();
    {
        const qor::testing::AsUnprivilegedUser user;
        if (geteuid() == maker)
            GTEST_SKIP() << "no other user to name it";
        if (linkat(made.fd, "", made.folder, "by-descriptor", AT_EMPTY_PATH) == 0 || errno != ENOENT)
            GTEST_SKIP() << "the descriptor alone names it here";
        EXPECT_FALSE(NameUnnamedFile(made.fd, made.folder, "taken"));
        EXPECT_EQ(errno, EEXIST);
        EXPECT_TRUE(NameUnnamedFile(made.fd, made.folder, "named")) << std::strerror(errno);
    }
    EXPECT_EQ(ContentOf(dir.filePath(QStringLiteral("named"))), QByteArray("shared"));
    EXPECT_EQ(ContentOf(dir.filePath(QStringLiteral("taken"))), QByteArray());
}
