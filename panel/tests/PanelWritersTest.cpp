// What the panel writes, without windows: tolvane.cfg from the panel's state, qpanel.progs
// whole and a dropped record appended to it, and the about text.
#include "panel/PanelAbout.h"
#include "panel/PanelConfig.h"
#include "panel/PanelSettingsWriter.h"
#include "panel/ProgramListWriter.h"

#include "platform/os/Os2Types.h"
#include "platform/testing/TempDrive.h"
#include "platform/testing/TestEnvironment.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace tolvane;
using qor::testing::TempDrive;

namespace {

const QByteArray comment = "//Programs on Panel (near the menu button): [type, name, path, parameters]\r\n";

// The file as the shipped home folder holds it, with the state's lines in place.
QByteArray settingsFile(const char* state, const char* indPanel2, const char* finder)
{
    QByteArray text = "//Tarnuk Desktop Environment\r\n//Tolvane settings file\r\n//color1 - color of Tolvane\r\n";
    QList<QByteArray> values = QByteArray(state).split(' ');
    text += "color1=" + values[0] + "\r\n//color2 - color of menu button menu\r\ncolor2=" + values[1] +
            "\r\n//color3 - clock color (by default=clYellow, and with days (clBlue) = Ukrainian flag ;-)\r\ncolor3=" +
            values[2] + "\r\n//panel size: normal = system_ico_size; small=1/2 -//-\r\nsize=" + values[3] +
            "\r\n//position from bottom of the screen\r\nbottom=" + values[4] + "\r\n//DynamicSize yes/no\r\nDynamicSize=" +
            values[5] + "\r\n//OnTop yes/no\r\nOnTop=" + values[6] +
            "\r\n//IndPanel1 yes/no\r\nIndPanel1=no\r\n//IndPanel2 yes/no\r\nIndPanel2=" + indPanel2 +
            "\r\n//show [<] [>] buttons yes/no\r\nSwitches=" + values[7] +
            "\r\n//qi-button: normal, down, up\r\nqButton1=go.ico\r\n//drives-button\r\nbDrives=_drives.bmp\r\n"
            "//programs-button\r\nbProgs=_progs.bmp\r\n//favorites-button\r\nbFavor=_favor.bmp\r\n//docs-button\r\n"
            "bDocs=_docs.bmp\r\n//find-button\r\nbSearch=_search.bmp\r\nFinder=" + finder +
            "\r\n//help-button\r\nbHelp=_help.bmp\r\n//run-button\r\nbRun=_run.bmp\r\n//reboot-button\r\n"
            "bReset=_reset.bmp\r\n//shut-button\r\nbShutdown=_shutdown.bmp\r\n//:-) button <- reload configuration\r\n"
            "bSmile=_smile.bmp\r\n";
    return text;
}

TPanelProgram program(const char* type, const char* icon, const char* path, const char* workDir, const char* params)
{
    TPanelProgram p;
    p.ProgType = QString::fromUtf8(type);
    p.IconPath = QString::fromUtf8(icon);
    p.Path = QString::fromUtf8(path);
    p.WorkDir = QString::fromUtf8(workDir);
    p.Params = QString::fromUtf8(params);
    return p;
}

} // namespace

// The 45 lines byte for byte: the state's keys, IndPanel2 and Finder carried over, and the
// picture keys written back with their own names whatever the file held.
TEST(PanelSettingsFile, WrittenWholeFromTheState)
{
    TempDrive drive;
    drive.mkdir(QStringLiteral("qor/QORConf"));
    TPanelSettings lifted;
    lifted.PanelColor = 255;
    lifted.MenuColor = -2147483643;
    lifted.ClockColor = 16776960;
    lifted.SmallPanel = true;
    lifted.Bottom = 40;
    lifted.DynamicWidth = true;
    lifted.StayOnTop = true;
    lifted.DrawersShown = false;
    lifted.Finder = QStringLiteral("C:\\Utils\\find.exe");
    TPanelSettings plain;
    plain.Bottom = -1;
    const struct {
        const char* before; // tolvane.cfg before the save
        TPanelSettings state;
        QByteArray after;
    } cases[] = {
        {"IndPanel2=no\r\nbDrives=mine.bmp\r\nqButton1=other.ico\r\n", lifted,
         settingsFile("255 -2147483643 16776960 small 40 yes yes no", "no", "C:\\Utils\\find.exe")},
        {"", plain, settingsFile("0 0 0 normal -1 no no yes", "yes", "")},
        {"IndPanel2=\r\n", plain, settingsFile("0 0 0 normal -1 no no yes", "yes", "")},
        {"IndPanel2=No\r\n", plain, settingsFile("0 0 0 normal -1 no no yes", "No", "")},
    };
    for (const auto& c : cases) {
        drive.write(QStringLiteral("qor/QORConf/tolvane.cfg"), c.before);
        EXPECT_EQ(SavePanelSettingsFile(c.state), os2::NO_ERROR);
        EXPECT_EQ(drive.read(QStringLiteral("qor/QORConf/tolvane.cfg")), c.after) << c.before;
    }
    EXPECT_EQ(PanelSettingsLines(plain, QString()).size(), 45);
}

// The shipped settings file is what the writer writes for the shipped state.
TEST(PanelSettingsFile, ShippedFileIsTheWritersOwn)
{
    TPanelSettings shipped;
    shipped.PanelColor = 13553358;
    shipped.MenuColor = 128;
    shipped.ClockColor = 16776960;
    QFile file(qor::testing::sourceDir() + QStringLiteral("/home/QORConf/tolvane.cfg"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QRegularExpression(QStringLiteral("\r?\n")));
    EXPECT_EQ(lines.mid(0, 45), PanelSettingsLines(shipped, QStringLiteral("yes")));
}

TEST(PanelProgramListWriter, CommentLineThenFiveLinesARecord)
{
    TempDrive drive;
    drive.mkdir(QStringLiteral("qor/QORConf"));
    EXPECT_EQ(SaveProgramListFile({}), os2::NO_ERROR);
    EXPECT_EQ(drive.read(QStringLiteral("qor/QORConf/qpanel.progs")), comment);

    EXPECT_EQ(SaveProgramListFile({program("FOLDER", "Folder.ico", "D:\\Work\\", "D:\\Work\\", ""),
                                   program("APP", "", "Utils\\calc.exe", "Utils\\", "-x \"a b\""),
                                   program("", "", "", "", "")}),
              os2::NO_ERROR);
    EXPECT_EQ(drive.read(QStringLiteral("qor/QORConf/qpanel.progs")),
              comment + "FOLDER\r\nFolder.ico\r\nD:\\Work\\\r\nD:\\Work\\\r\n\r\n"
                        "APP\r\n\r\nUtils\\calc.exe\r\nUtils\\\r\n-x \"a b\"\r\n\r\n\r\n\r\n\r\n\r\n");
    // What is written reads back as it was.
    const QVector<TPanelProgram> read = ReadProgramList(ProgramListPath());
    ASSERT_EQ(read.size(), 3);
    EXPECT_EQ(read[1].Params, QStringLiteral("-x \"a b\""));
}

// A drop appends the folder's or the file's record to the list as it stands, on a line of
// its own; a missing or empty list gets the comment line first, which the reader skips.
TEST(PanelProgramListWriter, DroppedRecordsAppended)
{
    TempDrive drive;
    drive.mkdir(QStringLiteral("qor/QORConf"));
    const QByteArray folder = "FOLDER\r\nFolder.ico\r\nD:\\Work\\\r\nD:\\Work\\\r\n\r\n";
    const QByteArray file = "APP\r\n\r\nD:\\Apps\\ed.exe\r\nD:\\Apps\\\r\n\r\n";
    const QByteArray one = "APP\r\n\r\nC:\\a.exe\r\nC:\\\r\n-p";
    const struct {
        const char* path;
        bool isFolder;
        const char* before; // nullptr: no file
        QByteArray after;
    } cases[] = {
        {"D:\\Work", true, "//c\r\n", "//c\r\n" + folder},
        {"D:\\Work\\", true, "//c\r\n", "//c\r\n" + folder},
        {"D:\\Apps\\ed.exe", false, "//c\r\n", "//c\r\n" + file},
        {"D:\\Apps\\ed.exe", false, nullptr, comment + file},
        {"D:\\Apps\\ed.exe", false, "", comment + file},
        // No final line end: one is added, and the last record keeps its parameters.
        {"D:\\Apps\\ed.exe", false, "//c\r\nAPP\r\n\r\nC:\\a.exe\r\nC:\\\r\n-p", "//c\r\n" + one + "\r\n" + file},
        {"D:\\Apps\\ed.exe", false, "//c\n", "//c\n" + file},
        // A last record cut short gets its missing lines first, so that the new one is whole.
        {"D:\\Apps\\ed.exe", false, "//c\r\nAPP\r\n\r\nC:\\a.exe\r\nC:\\\r\n", "//c\r\nAPP\r\n\r\nC:\\a.exe\r\nC:\\\r\n\r\n" + file},
        {"D:\\Apps\\ed.exe", false, "//c\rAPP\r\n\nC:\\a.exe", "//c\rAPP\r\n\nC:\\a.exe\r\n\r\n\r\n" + file},
        {"D:ed.exe", false, "//c\r\n", "//c\r\nAPP\r\n\r\nD:ed.exe\r\nD:\r\n\r\n"},
    };
    for (const auto& c : cases) {
        const QString list = QStringLiteral("C:\\qor\\QORConf\\qpanel.progs");
        if (c.before)
            drive.write(QStringLiteral("qor/QORConf/qpanel.progs"), c.before);
        else
            QFile::remove(drive.host(QStringLiteral("qor/QORConf/qpanel.progs")));
        EXPECT_EQ(AppendProgramRecord(list, DroppedProgram(QString::fromUtf8(c.path), c.isFolder)), os2::NO_ERROR);
        EXPECT_EQ(drive.read(QStringLiteral("qor/QORConf/qpanel.progs")).toStdString(), c.after.toStdString())
            << c.path << " " << (c.before ? c.before : "no file");
    }
    const QVector<TPanelProgram> read = ReadProgramList(ProgramListPath());
    ASSERT_EQ(read.size(), 1);
    EXPECT_EQ(read[0].Path, QStringLiteral("D:ed.exe"));

    // A settings folder that is missing is not made: nothing is written.
    EXPECT_NE(AppendProgramRecord(QStringLiteral("C:\\none\\qpanel.progs"), DroppedProgram(QStringLiteral("C:\\x"), false)),
              os2::NO_ERROR);
    EXPECT_FALSE(drive.exists(QStringLiteral("none")));
}

// The about text: the suite's name with the version, with no language file and with a name
// the language file leaves empty.
TEST(PanelAboutText, EightLinesWithTheVersion)
{
    TempDrive drive;
    const QStringList defaults{QString(),
                               QStringLiteral(" Корвель Desktop Environment v.0.2"),
                               QString(),
                               QStringLiteral("Графическая оболочка пользователя для"),
                               QStringLiteral("операционных систем OS/2 Warp и eCS"),
                               QString(),
                               QStringLiteral("Tolvane. Содержит меню и кнопки"),
                               QStringLiteral("для доступа к приложениям и папкам.")};
    EXPECT_EQ(PanelAboutLines(), defaults);
    drive.write(QStringLiteral("qor/Languages/en_en.nls"), "qorName=\r\nqorDescription6=Tolvane.\r\n");
    const QStringList lines = PanelAboutLines();
    EXPECT_EQ(lines.at(1), QStringLiteral(" v.0.2"));
    EXPECT_EQ(lines.at(6), QStringLiteral("Tolvane."));
}
