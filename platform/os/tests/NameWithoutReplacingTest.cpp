// Naming an entry without ever replacing another: in one step where the file system allows
// it; on a FAT stick through FUSE, which refuses both the no-replace rename and links, a new
// entry is not named at all (the caller writes it in place) and an existing one is renamed
// after a look, but for a folder that holds entries (which that file system loses).
#include "platform/os/NameWithoutReplacing.h"
#include "platform/testing/FatStick.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

using namespace os2;
using qor::testing::FatStick;

namespace {

QByteArray Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

// Every entry below `root`: "name=contents" for files, "name/" for folders, sorted.
QStringList Entries(const QString& root)
{
    QStringList entries;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = QDir(root).relativeFilePath(path);
        entries << (it.fileInfo().isDir() ? name + u'/' : name + u'=' + QString::fromLatin1(Read(path)));
    }
    entries.sort();
    return entries;
}

// The files a, c and the folder D with D/sub in `root`.
void Fill(const QString& root)
{
    for (const char* name : {"a", "c"}) {
        QFile file(root + u'/' + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(name).toUpper());
    }
    ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("D/sub")));
}

} // namespace

TEST(NameWithoutReplacing, NamesAFreeNameAndNeverReplacesATakenOne)
{
    const QStringList before = {"D/", "D/sub/", "a=A", "c=C"};
    const struct {
        const char* from;
        const char* to;
        int local;        // either function on a file system with the no-replace rename
        int stickNamed;   // NameWithoutReplacing on the FAT stick
        int stickRenamed; // RenameWithoutReplacing on the FAT stick
        QStringList after; // where it succeeds
    } cases[] = {
        {"a", "b", 0, NamingNotOffered, 0, {"D/", "D/sub/", "b=A", "c=C"}},
        {"a", "c", EEXIST, EEXIST, EEXIST, {}},
        {"a", "D/sub/a", 0, NamingNotOffered, 0, {"D/", "D/sub/", "D/sub/a=A", "c=C"}},
        {"missing", "b", ENOENT, ENOENT, ENOENT, {}},
        {"D", "E", 0, NamingNotOffered, NamingNotOffered, {"E/", "E/sub/", "a=A", "c=C"}},
        {"D/sub", "E", 0, NamingNotOffered, 0, {"D/", "E/", "a=A", "c=C"}},
        {"D", "c", EEXIST, EEXIST, EEXIST, {}},
        {"D", "D/sub/D", EINVAL, EINVAL, EINVAL, {}},
        {"D", "D/E", EINVAL, EINVAL, EINVAL, {}},
    };
    QTemporaryDir local;
    FatStick stick(local.filePath(QStringLiteral("stick")));
    for (const bool onStick : {false, true}) {
        if (onStick && !stick.unavailable().isEmpty()) {
            GTEST_SKIP() << "the FAT stick rows: " << stick.unavailable().toStdString();
        }
        for (const bool renaming : {false, true}) {
            for (const auto& c : cases) {
                SCOPED_TRACE(std::string(onStick ? "stick, " : "local, ") + (renaming ? "rename: " : "name: ") + c.from
                             + " -> " + c.to);
                const QString root = onStick ? stick.mountPoint() + QStringLiteral("/t") : local.filePath(QStringLiteral("t"));
                ASSERT_TRUE(QDir(root).removeRecursively());
                ASSERT_TRUE(QDir().mkpath(root));
                Fill(root);
                const int folder = open(QFile::encodeName(root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
                ASSERT_GE(folder, 0);
                const int result = renaming ? RenameWithoutReplacing(folder, c.from, folder, c.to)
                                            : NameWithoutReplacing(folder, c.from, folder, c.to);
                close(folder);
                const int expected = !onStick ? c.local : renaming ? c.stickRenamed : c.stickNamed;
                EXPECT_EQ(result, expected);
                EXPECT_EQ(Entries(root), expected == 0 ? c.after : before);
            }
        }
    }
}

// A new file made at its name on such a stick never takes the place of an entry, and one
// removed after a failure is only the file it made.
TEST(NameWithoutReplacing, AFileMadeInPlaceReplacesNothingAndOnlyItIsRemoved)
{
    QTemporaryDir local;
    FatStick stick(local.filePath(QStringLiteral("stick")));
    if (!stick.unavailable().isEmpty())
        GTEST_SKIP() << stick.unavailable().toStdString();
    const QString root = stick.mountPoint();
    const int folder = open(QFile::encodeName(root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    Fill(root);

    struct stat made;
    EXPECT_EQ(CreateInPlace(folder, "a", 0644, &made), -1);
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(CreateInPlace(folder, "D", 0644, &made), -1);
    const int fd = CreateInPlace(folder, "new", 0644, &made);
    ASSERT_GE(fd, 0);
    close(fd);
    // Put in its place meanwhile: what stands there now stays.
    ASSERT_EQ(renameat(folder, "c", folder, "new"), 0);
    RemoveMadeInPlace(folder, "new", made);
    EXPECT_EQ(Entries(root), QStringList({"D/", "D/sub/", "a=A", "new=C"}));

    const int mine = CreateInPlace(folder, "mine", 0644, &made);
    ASSERT_GE(mine, 0);
    close(mine);
    RemoveMadeInPlace(folder, "mine", made);
    EXPECT_EQ(Entries(root), QStringList({"D/", "D/sub/", "a=A", "new=C"}));
    close(folder);
}
