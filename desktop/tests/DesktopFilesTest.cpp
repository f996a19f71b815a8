#include "desktop/DesktopFiles.h"

#include "platform/testing/OtherWriter.h"
#include "platform/testing/TempDrive.h"

#include <gtest/gtest.h>

using namespace wex;

// A file right in the shipped icon folder is named below the program folder, however the
// folder is spelt; anything else keeps its full path.
TEST(DesktopFiles, IconLineForAChosenFile)
{
    const struct {
        const char* chosen;
        const char* line;
    } cases[] = {
        {"C:\\qor\\bitmaps\\wex\\Folder.ico", "bitmaps\\wex\\Folder.ico"},
        {"C:\\qor\\Bitmaps\\wex\\Folder.ico", "bitmaps\\wex\\Folder.ico"}, // the home tree's spelling
        {"c:\\QOR\\BITMAPS\\WEX\\Folder.ico", "bitmaps\\wex\\Folder.ico"},
        {"d:\\icons\\a.ico", "d:\\icons\\a.ico"},
        {"C:\\qor\\bitmaps\\wex\\sub\\a.ico", "C:\\qor\\bitmaps\\wex\\sub\\a.ico"},
        // Another folder that only ends alike names another file.
        {"D:\\old\\bitmaps\\wex\\a.ico", "D:\\old\\bitmaps\\wex\\a.ico"},
        {"C:\\qor\\a.ico", "C:\\qor\\a.ico"},
        {"", ""}, // a cancelled dialog
    };
    for (const auto& c : cases)
        EXPECT_EQ(IconLineForChosenFile(QStringLiteral("C:\\qor\\"), QString::fromLatin1(c.chosen)),
                  QString::fromLatin1(c.line))
            << c.chosen;
}

// At its close the desktop leaves a file someone else wrote as they made it, also when they
// write it at the very moment the desktop replaces it: its own changes go to a file beside
// it, and without changes of its own nothing is written.
TEST(DesktopFiles, TheCloseNeverWritesOverAFileWrittenAtThatMoment)
{
    qor::testing::TempDrive drive;
    const struct {
        const char* how;
        bool ownChanges;
        bool existsAtFirst;
    } cases[] = {
        {"no changes of its own", false, true},
        {"changes of its own", true, true},
        {"changes of its own, the file made where there was none", true, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        const QString folder = QStringLiteral("case%1").arg(++n);
        drive.mkdir(folder);
        const QString host = drive.host(folder + QStringLiteral("/quicknotes.txt"));
        const QString path = QStringLiteral("C:\\%1\\quicknotes.txt").arg(folder);
        if (c.existsAtFirst)
            drive.write(folder + QStringLiteral("/quicknotes.txt"), "as read");
        os2::FileStamp known = os2::StampOfPath(path);
        const os2::FileStamp before = known;
        QString beside;
        ASSERT_EQ(WriteAtClose(path, "the desktop's", c.ownChanges, &known, &beside,
                               [&] { ASSERT_TRUE(qor::testing::ReplaceByRename(host, "theirs")); }),
                  os2::NO_ERROR);
        EXPECT_EQ(drive.read(folder + QStringLiteral("/quicknotes.txt")), QByteArray("theirs"));
        EXPECT_EQ(known, before);
        if (c.ownChanges) {
            EXPECT_EQ(beside, QStringLiteral("C:\\%1\\quicknotes.1.txt").arg(folder));
            EXPECT_EQ(drive.read(folder + QStringLiteral("/quicknotes.1.txt")), QByteArray("the desktop's"));
        } else {
            EXPECT_TRUE(beside.isEmpty());
            EXPECT_FALSE(drive.exists(folder + QStringLiteral("/quicknotes.1.txt")));
        }
    }
}
