/*
 * Tests how a TStartRequest, holding program, folder, parameters, session type, no-quote flag and
 * foreground flag, becomes a start record and a start. StartRecord builds the record or returns
 * nothing, and StartProgram records the start through the session recorder and moves the current
 * folder. The menu's command-window items, the logo program and the screen saver each yield a
 * request.
 */
#include "desktop/ProgramStarter.h"

#include "platform/os/CommandLine.h"
#include "platform/os/Paths.h"
#include "platform/os/Sessions.h"
#include "platform/testing/TempDrive.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace wex;
using qor::testing::TempDrive;

TEST(ProgramStarter, SessionTypesOutsideTheKnownOnesBecomeTheDefault)
{
    const struct {
        int given;
        os2::USHORT passed;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 0}, {6, 0}, {7, 7}, {8, 0}, {65535, 0}, {-1, 0}};
    for (const auto& c : cases) {
        const std::optional<os2::STARTDATA> data = StartRecord({QStringLiteral("x.exe"), {}, {}, c.given, true, true});
        ASSERT_TRUE(data);
        EXPECT_EQ(data->SessionType, c.passed) << c.given;
    }
}

// Quoted parameters reach the program whole, as one argument; nothing is cut.
TEST(ProgramStarter, QuotingPassesTheParametersWhole)
{
    // 303 characters, to show that long parameters are passed whole.
    const QString longText = QStringLiteral("C:\\") + QString(300, u'x');
    const struct {
        QString parameters;
        bool noQuotes;
        QString inputs;
    } cases[] = {
        {QStringLiteral("C:\\My Files"), false, QStringLiteral("\"C:\\My Files\"")},
        {QStringLiteral("C:\\My Files"), true, QStringLiteral("C:\\My Files")},
        {QString(), false, QStringLiteral("")},
        {QString(), true, QStringLiteral("")},
        {QStringLiteral("say \"hi\" twice"), false, QStringLiteral("\"say \"hi\" twice\"")},
        {longText, false, u'"' + longText + u'"'},
        {QStringLiteral("Ваша OS/2 система загружена"), false, QStringLiteral("\"Ваша OS/2 система загружена\"")},
    };
    for (const auto& c : cases) {
        const std::optional<os2::STARTDATA> data = StartRecord({QStringLiteral("p"), {}, c.parameters, 0, c.noQuotes, true});
        ASSERT_TRUE(data) << c.parameters.toStdString();
        EXPECT_EQ(data->PgmInputs, c.inputs);
        // Empty parameters give an empty string, never a null one.
        EXPECT_FALSE(data->PgmInputs.isNull());
        if (!c.noQuotes && !c.parameters.isEmpty()) {
            // Quoted parameters must split back into exactly the text given.
            EXPECT_EQ(os2::SplitArguments(data->PgmInputs), QStringList{c.parameters});
        }
    }
    // A text that no quoting gives back whole is not passed altered: nothing starts.
    EXPECT_FALSE(StartRecord({QStringLiteral("p"), {}, QStringLiteral("a b\"c d"), 0, false, true}));
}

TEST(ProgramStarter, TheRecord)
{
    for (const bool foreground : {true, false}) {
        const std::optional<os2::STARTDATA> d =
            StartRecord({QStringLiteral("C:\\APPS\\X.EXE"), QStringLiteral("C:\\APPS\\"), QStringLiteral("-a"), 2,
                         true, foreground});
        ASSERT_TRUE(d);
        EXPECT_EQ(d->Length, 60);
        EXPECT_EQ(d->Related, os2::SSF_RELATED_INDEPENDENT);
        EXPECT_EQ(d->FgBg, foreground ? os2::SSF_FGBG_FORE : os2::SSF_FGBG_BACK);
        EXPECT_EQ(d->PgmName, QStringLiteral("C:\\APPS\\X.EXE"));
        EXPECT_EQ(d->PgmTitle, d->PgmName);
        EXPECT_EQ(d->PgmInputs, QStringLiteral("-a"));
        // The program runs in the folder given, not where the desktop started.
        EXPECT_EQ(d->InheritOpt, os2::SSF_INHERTOPT_PARENT);
        EXPECT_EQ(d->SessionType, 2);
        EXPECT_EQ(d->PgmControl, os2::SSF_CONTROL_VISIBLE);
        EXPECT_EQ(d->InitXSize, 200);
        EXPECT_EQ(d->InitYSize, 140);
        // No termination queue, environment or icon file is passed.
        EXPECT_TRUE(d->TermQ.isNull());
        EXPECT_TRUE(d->Environment.isNull());
        EXPECT_TRUE(d->IconFile.isNull());
    }
}

// The folder becomes the desktop's current drive and folder, and the program's; an empty
// folder leaves both where the last start put them.
TEST(ProgramStarter, StartsInTheFolderGivenAndKeepsIt)
{
    TempDrive drive;
    drive.mkdir(QStringLiteral("apps"));
    os2::RecordedSessions recorded;
    os2::ScopedSessionRecorder scope(&recorded);
    StartProgram({QStringLiteral("cmd.exe"), QStringLiteral("C:\\apps\\"), {}, 2, true, true});
    StartProgram({QStringLiteral("cmd.exe"), QStringLiteral("Z:\\tmp\\"), {}, 2, true, true});
    // "Z:\tmp\" becomes the current folder without its trailing backslash.
    EXPECT_EQ(os2::CurrentFolder(), QStringLiteral("Z:\\tmp"));
    StartProgram({QStringLiteral("cmd.exe"), {}, {}, 2, true, true});
    EXPECT_EQ(os2::CurrentFolder(), QStringLiteral("Z:\\tmp"));
    ASSERT_EQ(recorded.starts.size(), 3);
    EXPECT_EQ(QDir(recorded.starts[0].workingFolder).canonicalPath(), QDir(drive.host("apps")).canonicalPath());
    // The Z: drive here maps to the host's /tmp.
    EXPECT_EQ(recorded.starts[1].workingFolder, QStringLiteral("/tmp"));
    // An empty folder keeps the folder of the previous start.
    EXPECT_EQ(recorded.starts[2].workingFolder, QStringLiteral("/tmp"));

    EXPECT_EQ(StartProgram({QStringLiteral("cmd.exe"), {}, QStringLiteral("a b\"c d"), 0, false, true}),
              os2::ERROR_INVALID_PARAMETER);
    EXPECT_EQ(recorded.starts.size(), 3);
}

TEST(ProgramStarter, CommandWindowItems)
{
    const struct {
        const char* name;
        const char* program;
        int sessionType;
    } expected[] = {
        {"mOS2window", "cmd.exe", 2},     {"mOS2fullscreen", "cmd.exe", 1}, {"mDOSwindow", "command.com", 7},
        {"mDOSfullscreen", "command.com", 4}, {"mWINwindow", "win.com", 7},     {"mWINfullscreen", "winos2.com", 4},
    };
    // Six items, checked by position, so their order is fixed.
    ASSERT_EQ(CommandItems.size(), std::size(expected));
    for (size_t i = 0; i < CommandItems.size(); ++i) {
        EXPECT_STREQ(CommandItems[i].Name, expected[i].name);
        const TStartRequest r = CommandRequest(CommandItems[i]);
        EXPECT_EQ(r, (TStartRequest{QString::fromLatin1(expected[i].program), {}, {}, expected[i].sessionType, true,
                                    true}))
            << expected[i].name;
    }
}

TEST(ProgramStarter, TheLogoProgramIsFoundAsTheStarterFindsIt)
{
    TempDrive drive;
    const TStartRequest logo = LogoRequest(QStringLiteral("C:\\qor\\"), QStringLiteral("Up"));
    EXPECT_EQ(logo, (TStartRequest{QStringLiteral("C:\\qor\\Utils\\qorlogo.exe"), QStringLiteral("C:\\qor\\"),
                                   QStringLiteral("Up"), 0, false, true}));
    EXPECT_FALSE(LogoProgramPresent(QStringLiteral("C:\\qor\\")));
    // Installed without ".exe", and only a program counts.
    drive.write(QStringLiteral("qor/Utils/qorlogo"), "#!/bin/sh\n");
    // A file that is not executable does not count.
    EXPECT_FALSE(LogoProgramPresent(QStringLiteral("C:\\qor\\")));
    QFile::setPermissions(drive.host(QStringLiteral("qor/Utils/qorlogo")), QFile::ReadOwner | QFile::ExeOwner);
    EXPECT_TRUE(LogoProgramPresent(QStringLiteral("C:\\qor\\")));
}

TEST(ProgramStarter, ScreenSaver)
{
    const QString folder = QStringLiteral("C:\\qor\\");
    // No saver path gives no request.
    EXPECT_FALSE(ScreenSaverRequest(folder, QString()));
    EXPECT_EQ(*ScreenSaverRequest(folder, QStringLiteral("C:\\Savers\\stars.exe")),
              (TStartRequest{QStringLiteral("C:\\Savers\\stars.exe"), QStringLiteral("C:\\Savers\\"), {}, 1, false,
                             true}));
    // A relative path is taken under the home folder, which is also where it runs; an absolute one
    // runs in its own folder.
    EXPECT_EQ(*ScreenSaverRequest(folder, QStringLiteral("Utils\\saver.exe")),
              (TStartRequest{QStringLiteral("C:\\qor\\Utils\\saver.exe"), folder, {}, 1, false, true}));
}
