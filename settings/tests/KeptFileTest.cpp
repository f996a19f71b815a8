#include "settings/FailedSaves.h"
#include "settings/KeptFile.h"
#include "settings/Settings.h"

#include "platform/testing/PlantedFile.h"
#include "platform/testing/SavesKeepFiles.h"
#include "platform/testing/TempDrive.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace qor;
using qor::testing::AsUnprivilegedUser;
using qor::testing::TempDrive;
using qor::testing::Planted;
using qor::testing::Plant;
using qor::testing::StillPlanted;

namespace {

const QByteArray handMade = "desktopcolor=32896\r\n// my own line\r\n";

} // namespace

// What is in a settings file's place and cannot be read stays as it is: the program
// started with defaults, and a save would put them in place of the user's settings.
TEST(KeptFile, WhatCannotBeReadIsNeverReplaced)
{
    for (const Planted kind : {Planted::Unreadable, Planted::Fifo, Planted::Folder}) {
        TempDrive drive;
        Plant(drive, "qor/QORConf/wex.cfg", kind, handMade);
        AsUnprivilegedUser user;
        EXPECT_EQ(ReadConfigLong("wex.cfg", "desktopcolor"), 0) << int(kind);
        EXPECT_EQ(SaveConfigFile("wex.cfg", QStringList{"desktopcolor=0"}), os2::ERROR_ACCESS_DENIED) << int(kind);
        EXPECT_EQ(WriteKeptLines("C:\\qor\\QORConf\\wex.cfg", {"x"}), os2::ERROR_ACCESS_DENIED) << int(kind);
        EXPECT_EQ(ReplaceKeptFile("C:\\qor\\QORConf\\wex.cfg", "x"), os2::ERROR_ACCESS_DENIED) << int(kind);
        EXPECT_TRUE(StillPlanted(drive, "qor/QORConf/wex.cfg", kind, handMade)) << int(kind);
    }
}

// A missing file is made, a readable one replaced; both in a folder the user may write.
TEST(KeptFile, MissingAndReadableFilesAreWritten)
{
    TempDrive drive;
    drive.mkdir("qor/QORConf");
    QFile::setPermissions(drive.host("qor/QORConf"), QFileDevice::Permissions(0x7777));
    AsUnprivilegedUser user;
    EXPECT_EQ(SaveConfigFile("new.cfg", QStringList{"a=1"}), os2::NO_ERROR);
    EXPECT_EQ(drive.read("qor/QORConf/new.cfg"), "a=1\r\n");
    EXPECT_EQ(ReadConfigValue("new.cfg", "a"), QStringLiteral("1"));
    EXPECT_EQ(SaveConfigFile("new.cfg", QStringList{"a=2"}), os2::NO_ERROR);
    EXPECT_EQ(drive.read("qor/QORConf/new.cfg"), "a=2\r\n");
}

// A file the program could not read when it started stays protected once it can be read
// again: the program still holds defaults, not the file's contents.
TEST(KeptFile, AFileOnceUnreadableIsKeptForTheRestOfTheRun)
{
    TempDrive drive;
    Plant(drive, "qor/QORConf/tolvane.cfg", Planted::Unreadable, handMade);
    {
        AsUnprivilegedUser user;
        EXPECT_EQ(ReadConfigValue("tolvane.cfg", "desktopcolor"), QString());
    }
    QFile::setPermissions(drive.host("qor/QORConf/tolvane.cfg"), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                                     | QFileDevice::ReadOther | QFileDevice::WriteOther);
    AsUnprivilegedUser user;
    EXPECT_EQ(ReadConfigValue("tolvane.cfg", "desktopcolor"), QStringLiteral("32896"));
    EXPECT_EQ(SaveConfigFile("tolvane.cfg", QStringList{"desktopcolor=0"}), os2::ERROR_ACCESS_DENIED);
    EXPECT_EQ(drive.read("qor/QORConf/tolvane.cfg"), handMade);

    // A missing file is never noted: the program may make it.
    NoteUnreadable("C:\\qor\\QORConf\\none.cfg");
    EXPECT_EQ(SaveConfigFile("none.cfg", QStringList{"a=1"}), os2::NO_ERROR);
}

TEST(FailedSaves, OneLineNamesTheFileAndTheReasonAndTheStatusTurnsNonZero)
{
    struct Case {
        os2::APIRET rc;
        const char* line;
    } cases[] = {
        {os2::ERROR_ACCESS_DENIED, "wex: C:\\qor\\QORConf\\wex.cfg was not saved: access denied (5)"},
        {os2::ERROR_DISK_FULL, "wex: C:\\qor\\QORConf\\wex.cfg was not saved: disk full (112)"},
        {os2::ERROR_WRITE_FAULT, "wex: C:\\qor\\QORConf\\wex.cfg was not saved: write fault (29)"},
        {os2::ERROR_PATH_NOT_FOUND, "wex: C:\\qor\\QORConf\\wex.cfg was not saved: folder not found (3)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FailedSaveLine("wex", "C:\\qor\\QORConf\\wex.cfg", c.rc), QString::fromUtf8(c.line));

    EXPECT_FALSE(AnySaveFailed());
    EXPECT_EQ(ExitStatusAfterSaves(0), 0);
    LogFailedSave("C:\\qor\\QORConf\\wex.cfg", os2::ERROR_DISK_FULL);
    EXPECT_TRUE(AnySaveFailed());
    EXPECT_EQ(ExitStatusAfterSaves(0), 1);
    EXPECT_EQ(ExitStatusAfterSaves(3), 3);
}

// The settings' writer keeps what a file had beyond its text (an ACL, attributes, another
// member's ownership in a group folder, several names), as a peer editor does.
TEST(KeptFile, ASaveKeepsWhatTheFileHad)
{
    const QString why = qor::testing::ExpectSavesKeepWhatFilesHad([](const QString& os2Path, const QString&) {
        return WriteKeptLines(os2Path, {QStringLiteral("[Settings]"), QStringLiteral("saved=1")});
    });
    if (!why.isEmpty())
        GTEST_SKIP() << why.toStdString();
}
