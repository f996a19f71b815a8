/*
 * Tests StartupFolderRequests, which turns the shortcut files of a startup folder into start
 * requests. The shortcut helper builds the layout these files need: a [SHORTCUT] header, a comment
 * line, then type, object name, path and parameters, each ending in CRLF. The first test mixes
 * each shortcut kind with entries that must be skipped. The second checks a drive root, where the
 * first entry is not a "." to skip, and a missing folder.
 */
#include "desktop/StartupFolder.h"

#include "platform/testing/TempDrive.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace wex;
using qor::testing::TempDrive;

namespace {

QByteArray shortcut(const char* type, const char* object, const char* folder, const char* parameters)
{
    return QByteArray("[SHORTCUT]\r\n//link: type, object-name, path, parameters\r\n") + type + "\r\n" + object
           + "\r\n" + folder + "\r\n" + parameters + "\r\n";
}

// The program folder against which QOR and FOLDER shortcuts find their programs, as the expected
// requests show.
const QString programFolder = QStringLiteral("C:\\qor\\");

} // namespace

// Each kind of shortcut starts its program, in the order the search returns the files;
// what is no shortcut file, or no file at all, starts nothing and stops nothing.
TEST(StartupFolder, ShortcutsStartInSearchOrder)
{
    TempDrive drive;
    const QString startup = QStringLiteral("qor/root/StartUp/");
    drive.write(startup + "a-app", shortcut("APP", "C:\\apps\\ed.exe", "C:\\apps\\", "-n notes.txt"));
    drive.write(startup + "b-folder", shortcut("FOLDER", "D:\\My Data", "", "ignored"));
    drive.write(startup + "c-qor", shortcut("QOR", "galvim.exe", "ignored", "-x"));
    // Each of the entries d to i starts nothing: plain text, an HDD shortcut, a lowercase header,
    // a header alone, a FIFO, and a subfolder whose inner shortcut is not searched.
    drive.write(startup + "d-plain.txt", "just text\r\nAPP\r\n");
    drive.write(startup + "e-drive", shortcut("HDD", "D:\\", "", ""));
    drive.write(startup + "f-lower", QByteArray("[shortcut]\r\n//\r\nAPP\r\nx.exe\r\n\r\n\r\n"));
    drive.write(startup + "g-short", "[SHORTCUT]");
    ASSERT_EQ(mkfifo(qPrintable(drive.host(startup + "h-fifo")), 0600), 0);
    drive.mkdir(startup + "i-folder");
    drive.write(startup + "i-folder/inner", shortcut("APP", "inner.exe", "", ""));

    const QVector<TStartRequest> starts = StartupFolderRequests(programFolder, QStringLiteral("C:\\qor\\root\\StartUp"));
    // APP keeps its own program, path and parameters. FOLDER becomes brenvik.exe in the program
    // folder, with the folder as parameter. QOR joins its bare name to the program folder and
    // ignores its own path.
    const QVector<TStartRequest> expected = {
        {QStringLiteral("C:\\apps\\ed.exe"), QStringLiteral("C:\\apps\\"), QStringLiteral("-n notes.txt"), 0, true, true},
        {QStringLiteral("C:\\qor\\brenvik.exe"), programFolder, QStringLiteral("D:\\My Data"), 0, true, true},
        {QStringLiteral("C:\\qor\\galvim.exe"), programFolder, QStringLiteral("-x"), 0, true, true},
    };
    EXPECT_EQ(starts, expected);
}

// At a drive root the search returns no "." first: the first entry is a shortcut like any.
TEST(StartupFolder, TheFirstEntryIsReadLikeAnyOther)
{
    TempDrive drive;
    drive.write(QStringLiteral("a-first"), shortcut("APP", "first.exe", "", ""));
    drive.write(QStringLiteral("b-second"), shortcut("APP", "second.exe", "", ""));
    const QVector<TStartRequest> starts = StartupFolderRequests(programFolder, QStringLiteral("C:\\"));
    ASSERT_EQ(starts.size(), 2);
    EXPECT_EQ(starts[0].Program, QStringLiteral("first.exe"));
    EXPECT_EQ(starts[1].Program, QStringLiteral("second.exe"));
    EXPECT_TRUE(StartupFolderRequests(programFolder, QStringLiteral("C:\\missing")).isEmpty());
}
