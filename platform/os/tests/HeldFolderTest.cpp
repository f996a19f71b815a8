#include "platform/os/HeldFolder.h"
#include "platform/testing/TempDrive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <unistd.h>

using namespace os2;
using qor::testing::TempDrive;

namespace {

void Link(const TempDrive& drive, const char* target, const QString& at)
{
    ASSERT_EQ(symlink(target, QFile::encodeName(drive.host(at)).constData()), 0) << at.toStdString();
}

} // namespace

// Every operation acts on an entry of the held folder itself: a link is removed as a link,
// never entered or followed; a name is one entry, found without regard to case.
TEST(HeldFolder, ActsOnItsOwnEntriesOnly)
{
    TempDrive drive;
    drive.write(QStringLiteral("T/a.txt"), "a");
    drive.write(QStringLiteral("T/Case.TXT"), "c");
    drive.write(QStringLiteral("T/sub/x"), "x");
    drive.write(QStringLiteral("Out/o.txt"), "o");
    Link(drive, "../Out", QStringLiteral("T/to-out"));
    Link(drive, "../Out/o.txt", QStringLiteral("T/to-file"));
    HeldFolder folder;
    ASSERT_EQ(folder.Open(QStringLiteral("C:\\T"), false), NO_ERROR);
    EXPECT_EQ(folder.Path(), QStringLiteral("C:\\T"));

    HeldFolder child;
    const struct {
        const char* name;
        APIRET rc;
    } children[] = {
        {"sub", NO_ERROR}, {"SUB", NO_ERROR}, {"to-out", ERROR_PATH_NOT_FOUND}, {"a.txt", ERROR_PATH_NOT_FOUND},
        {"..", ERROR_INVALID_NAME}, {"sub\\x", ERROR_INVALID_NAME}, {"", ERROR_INVALID_NAME},
    };
    for (const auto& c : children)
        EXPECT_EQ(folder.OpenChild(QString::fromUtf8(c.name), &child), c.rc) << c.name;

    const struct {
        const char* what;
        APIRET (HeldFolder::*op)(const QString&) const;
        const char* name;
        APIRET rc;
    } cases[] = {
        {"a link to a file", &HeldFolder::DeleteFile, "to-file", NO_ERROR},
        {"a folder as a file", &HeldFolder::DeleteFile, "sub", ERROR_ACCESS_DENIED},
        {"another case", &HeldFolder::DeleteFile, "case.txt", NO_ERROR},
        {"missing", &HeldFolder::DeleteFile, "missing", ERROR_FILE_NOT_FOUND},
        {"below", &HeldFolder::DeleteFile, "sub\\x", ERROR_INVALID_NAME},
        {"a link to a folder", &HeldFolder::DeleteFolder, "to-out", ERROR_PATH_NOT_FOUND},
        {"not empty", &HeldFolder::DeleteFolder, "sub", ERROR_ACCESS_DENIED},
    };
    for (const auto& c : cases)
        EXPECT_EQ((folder.*c.op)(QString::fromUtf8(c.name)), c.rc) << c.what;
    EXPECT_FALSE(drive.exists(QStringLiteral("T/Case.TXT")));
    EXPECT_EQ(drive.read(QStringLiteral("Out/o.txt")), "o");
    EXPECT_TRUE(QFileInfo(drive.host(QStringLiteral("T/to-out"))).isSymLink());

    EXPECT_EQ(folder.MoveTo(QStringLiteral("a.txt"), QStringLiteral("C:\\Out\\o.txt")), ERROR_ACCESS_DENIED);
    EXPECT_EQ(folder.MoveTo(QStringLiteral("a.txt"), QStringLiteral("C:\\Out\\A.txt")), NO_ERROR);
    EXPECT_EQ(drive.read(QStringLiteral("Out/A.txt")), "a");
    EXPECT_EQ(drive.read(QStringLiteral("Out/o.txt")), "o");
    EXPECT_EQ(FlushFolder(QStringLiteral("C:\\Out")), NO_ERROR);
    EXPECT_EQ(FlushFolder(QStringLiteral("C:\\none")), ERROR_PATH_NOT_FOUND);
}

// A folder held before someone swaps its name for a link stays the folder it was: what is
// done in it happens there, and a path through the new link no longer leads to its entries.
TEST(HeldFolder, KeepsTheFolderItChecked)
{
    TempDrive drive;
    drive.write(QStringLiteral("T/sub/x"), "x");
    drive.write(QStringLiteral("Out/x"), "outside");
    HeldFolder top;
    HeldFolder sub;
    ASSERT_EQ(top.Open(QStringLiteral("C:\\T"), false), NO_ERROR);
    ASSERT_EQ(top.OpenChild(QStringLiteral("sub"), &sub), NO_ERROR);
    EXPECT_TRUE(sub.LeadsTo(QStringLiteral("C:\\T\\sub\\x"), QStringLiteral("x")));

    ASSERT_TRUE(QDir().rename(drive.host(QStringLiteral("T/sub")), drive.host(QStringLiteral("Aside"))));
    Link(drive, "../Out", QStringLiteral("T/sub"));
    EXPECT_FALSE(sub.LeadsTo(QStringLiteral("C:\\T\\sub\\x"), QStringLiteral("x")));
    EXPECT_EQ(sub.Duplicate().DeleteFile(QStringLiteral("x")), NO_ERROR);
    EXPECT_FALSE(drive.exists(QStringLiteral("Aside/x")));
    EXPECT_EQ(drive.read(QStringLiteral("Out/x")), "outside");

    // Opened by a path whose last folder is a link: only when the caller allows it.
    HeldFolder through;
    EXPECT_EQ(through.Open(QStringLiteral("C:\\T\\sub"), false), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(through.Open(QStringLiteral("C:\\T\\sub"), true), NO_ERROR);
}
