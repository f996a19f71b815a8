/*
 * Tests the picture converter starter, the session starter, the test for dropped picture files and
 * the choice of icon for a new object. A temporary drive holds the home folder, and a session
 * recorder notes each start instead of running it. A ConverterClock, installed through
 * ScopedClock, records every wait in waits and makes the target bitmap appear at a given
 * millisecond, or never for -1. Each ConvertPicture call is expected to delete the old ~wex.bmp,
 * start Utils\gbmsize.exe on the source and target, wait in steps until the bitmap appears, and
 * end a converter still at work.
 */
#include "desktop/DroppedObject.h"
#include "desktop/PictureConversion.h"
#include "desktop/tests/ConverterClock.h"

#include "platform/os/Clock.h"
#include "platform/os/CommandLine.h"
#include "platform/os/Paths.h"
#include "platform/os/Sessions.h"
#include "platform/testing/TempDrive.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <gtest/gtest.h>

#include <vector>

using namespace wex;
using qor::testing::TempDrive;
using wex::testing::ConverterClock;

namespace {

class PictureConversion : public ::testing::Test {
protected:
    // An executable gbmsize under Utils without ".exe", while the recorded start names
    // gbmsize.exe.
    void SetUp() override
    {
        drive.mkdir(QStringLiteral("qor/Utils"));
        drive.write(QStringLiteral("qor/Utils/gbmsize"), "#!/bin/sh\n");
        QFile::setPermissions(drive.host(QStringLiteral("qor/Utils/gbmsize")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    TempDrive drive;
    os2::RecordedSessions sessions;
    // Declared after sessions, so the recorder is released before the list it writes to.
    os2::ScopedSessionRecorder recorder{&sessions};
};

} // namespace

// The converter is not watched: the bitmap's appearance ends the waits, 2000 ms at least,
// 3900 ms at most.
TEST_F(PictureConversion, TheWaitsEndWhenTheBitmapIsThere)
{
    const struct {
        const char* converter;
        qint64 writeAt;
        std::vector<os2::ULONG> waits;
        bool written;
    } cases[] = {
        {"writes within two seconds", 1200, {2000}, true},
        {"writes during the third step", 2800, {2000, 500, 500}, true},
        {"never writes", -1, {2000, 500, 500, 300, 300, 300}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.converter);
        // The previous case's bitmap is removed, so that it cannot end the waits early.
        QFile::remove(drive.host(QStringLiteral("qor/~wex.bmp")));
        ConverterClock clock(drive.host(QStringLiteral("qor/~wex.bmp")), c.writeAt);
        os2::ScopedClock installed(&clock);
        const QString result = ConvertPicture(QStringLiteral("C:\\qor\\"), QStringLiteral("C:\\Pics\\sea.jpg"));
        // The target path comes back even when the bitmap never appears.
        EXPECT_EQ(result, QStringLiteral("C:\\qor\\~wex.bmp"));
        EXPECT_EQ(clock.waits, c.waits);
        EXPECT_EQ(drive.exists(QStringLiteral("qor/~wex.bmp")), c.written);
    }
}

// A converter still at work after the last wait is ended; one that has ended is left be.
TEST_F(PictureConversion, AConverterStillAtWorkAfterTheWaitsIsEnded)
{
    sessions.processes = true;
    for (const bool running : {true, false}) {
        SCOPED_TRACE(running ? "still at work" : "ended");
        sessions.running = running;
        sessions.killed.clear();
        ConverterClock clock(drive.host(QStringLiteral("qor/~wex.bmp")), -1);
        os2::ScopedClock installed(&clock);
        ConvertPicture(QStringLiteral("C:\\qor\\"), QStringLiteral("C:\\Pics\\huge.pcx"));
        // Only a converter reported as still running is ended, once.
        EXPECT_EQ(sessions.killed.size(), running ? 1 : 0);
    }
}

// The old bitmap goes first; the converter gets the source and the target as two whole
// arguments (a blank splits neither), hidden, in the background, as a child, in its own
// folder, which stays the current one.
TEST_F(PictureConversion, TheConverterStartsInItsFolderWithTwoWholeArguments)
{
    drive.write(QStringLiteral("qor/~wex.bmp"), "old");
    drive.mkdir(QStringLiteral("My Pics"));
    ConverterClock clock(drive.host(QStringLiteral("qor/~wex.bmp")), -1);
    os2::ScopedClock installed(&clock);
    ConvertPicture(QStringLiteral("C:\\qor\\"), QStringLiteral("C:\\My Pics\\sea side.gif"));

    // The clock never writes, so the missing file shows that the old bitmap was deleted before the
    // start.
    EXPECT_FALSE(drive.exists(QStringLiteral("qor/~wex.bmp")));
    ASSERT_EQ(sessions.starts.size(), 1);
    const os2::SessionStart& start = sessions.starts[0];
    EXPECT_EQ(start.data.PgmName, QStringLiteral("C:\\qor\\Utils\\gbmsize.exe"));
    EXPECT_EQ(start.data.PgmTitle, start.data.PgmName);
    EXPECT_EQ(start.rc, os2::NO_ERROR);
    // "C:\My Pics\sea side.gif" stays one argument despite its blanks.
    EXPECT_EQ(start.arguments, (QStringList{QStringLiteral("C:\\My Pics\\sea side.gif"), QStringLiteral("C:\\qor\\~wex.bmp")}));
    // Compared as canonical host paths, since the recorded folder is a host path.
    EXPECT_EQ(QDir(start.workingFolder).canonicalPath(), QDir(drive.host(QStringLiteral("qor/Utils"))).canonicalPath());
    EXPECT_EQ(start.data.InheritOpt, os2::SSF_INHERTOPT_PARENT);
    EXPECT_EQ(start.data.Related, os2::SSF_RELATED_CHILD);
    EXPECT_EQ(start.data.FgBg, os2::SSF_FGBG_BACK);
    EXPECT_EQ(start.data.PgmControl, os2::SSF_CONTROL_INVISIBLE);
    EXPECT_EQ(start.data.SessionType, os2::SSF_TYPE_DEFAULT);
    EXPECT_EQ(start.data.InitXSize, 200);
    EXPECT_EQ(start.data.InitYSize, 140);
    // After the start the current folder is Utils, without its trailing backslash.
    EXPECT_EQ(os2::CurrentFolder().compare(QStringLiteral("C:\\qor\\Utils"), Qt::CaseInsensitive), 0)
        << os2::CurrentFolder().toStdString();
}

// An old bitmap that stays would pass for the new one: no converter runs and no path comes
// back.
TEST_F(PictureConversion, AnOldBitmapThatCannotBeDeletedFailsTheConversion)
{
    // A folder with content stands where the bitmap goes, so deleting it fails.
    drive.mkdir(QStringLiteral("qor/~wex.bmp/inside"));
    ConverterClock clock(drive.host(QStringLiteral("qor/~wex.bmp")), 0);
    os2::ScopedClock installed(&clock);
    EXPECT_EQ(ConvertPicture(QStringLiteral("C:\\qor\\"), QStringLiteral("C:\\Pics\\sea.jpg")), QString());
    EXPECT_TRUE(sessions.starts.isEmpty());
    EXPECT_TRUE(clock.waits.empty());
}

TEST_F(PictureConversion, TheStarterQuotesUnlessToldNotAndKeepsADriveRootWhole)
{
    const struct {
        QString params;
        bool noQuote;
        QString inputs;
        QString folder;
        QString current;
    } cases[] = {
        {QStringLiteral("two words"), false, QStringLiteral("\"two words\""), QStringLiteral("C:\\qor\\Utils\\"),
         QStringLiteral("C:\\qor\\Utils")},
        {QStringLiteral("two words"), true, QStringLiteral("two words"), QStringLiteral("C:\\"), QStringLiteral("C:\\")},
        {QStringLiteral(""), false, QStringLiteral(""), QStringLiteral("C:\\qor\\"), QStringLiteral("C:\\qor")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.inputs.toStdString());
        sessions.starts.clear();
        StartSession(QStringLiteral("C:\\qor\\Utils\\gbmsize.exe"), c.folder, c.params, c.noQuote, 0, 0, 0);
        ASSERT_EQ(sessions.starts.size(), 1);
        EXPECT_EQ(sessions.starts[0].data.PgmInputs, c.inputs);
        EXPECT_EQ(os2::CurrentFolder().compare(c.current, Qt::CaseInsensitive), 0) << os2::CurrentFolder().toStdString();
    }
}

TEST(DroppedPicture, PicturesByTheirLastExtensionInAnyCase)
{
    const struct {
        const char* path;
        bool picture;
    } cases[] = {
        {"C:\\PHOTO.GIF", true},     {"C:\\photo.Jpeg", true}, {"C:\\photo.bmp.zip", false},
        {"C:\\photo", false},        {"C:\\a.JPE", true},      {"C:\\b.tif", true},
        {"C:\\c.TIFF", true},        {"C:\\d.tga", true},      {"C:\\e.pcx", true},
        {"C:\\f.bmp", true},         {"C:\\g.png", true},      {"C:\\pics.jpg\\readme", false},
        {"C:\\h.PNG", true},         {"C:\\i.dib", true},      {"C:\\j.rle", true},
        {"C:\\k.xbm", true},         {"C:\\l.iff", false},     {"C:\\m.cvp", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsDroppedPicture(QString::fromLatin1(c.path)), c.picture) << c.path;
}

// A new object that names no icon: a folder's for a folder, the picture of the suite's
// program it starts where one is shipped, a program's for any other.
TEST(DroppedObjects, TheIconOfANewObjectIsTheOneItsProgramGives)
{
    // Paths, relative to the home, that the predicate below reports as present.
    const QSet<QString> shipped = {QStringLiteral("Bitmaps\\Programs\\editor.ico"),
                                   QStringLiteral("Bitmaps\\Programs\\mereth.ico")};
    const struct {
        const char* type;
        const char* program;
        const char* icon;
    } cases[] = {
        {"APP", "editor", "Bitmaps\\Programs\\editor.ico"},
        {"APP", " Mereth.EXE ", "Bitmaps\\Programs\\mereth.ico"},
        {"APP", "C:\\QOR\\editor.exe", "Bitmaps\\Programs\\editor.ico"},
        {"APP", "D:\\apps\\editor.exe", "bitmaps\\wex\\Exec.ico"}, // another program of that name
        {"APP", "galvim", "bitmaps\\wex\\Exec.ico"},               // no picture shipped
        {"APP", "", "bitmaps\\wex\\Exec.ico"},
        {"FOLDER", "C:\\Games\\", "bitmaps\\wex\\Folder.ico"},
        {"folder", "editor", "bitmaps\\wex\\Folder.ico"},
        {"SHORTCUT", "C:\\a.lnk", "bitmaps\\wex\\Exec.ico"},
    };
    for (const auto& c : cases) {
        // Only the type and the name are set; every other entry stays default.
        TDesktopObjectLines lines;
        lines[dolType] = QString::fromLatin1(c.type);
        lines[dolFileName] = QString::fromLatin1(c.program);
        EXPECT_EQ(NewObjectIcon(lines, QStringLiteral("c:\\qor\\"),
                                [&](const QString& relative) { return shipped.contains(relative); }),
                  QString::fromLatin1(c.icon))
            << c.type << " " << c.program;
    }
}
