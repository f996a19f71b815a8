// Each program that saves as it ends, started on a private drive as an unprivileged user
// and ended with SIGTERM, as logout and power-off end it. What it could not read is left
// as it was; what it could not save is told in one line of its error output, and its end
// status is not 0.
#include "platform/testing/PlantedFile.h"
#include "platform/testing/Processes.h"
#include "platform/testing/TempDrive.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <csignal>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

using qor::testing::TempDrive;
using qor::testing::Planted;
using qor::testing::Plant;
using qor::testing::StillPlanted;
using qor::testing::WaitForEnd;
using qor::testing::WaitUntil;

namespace {

struct Program {
    const char* name;  // the program's file below the build folder
    const char* file;  // the file it saves as it ends, below the home folder C:\qor
};

const Program programs[] = {
    {"desktop/wex", "QORConf/wex.cfg"},
    {"panel/tolvane", "QORConf/tolvane.cfg"},
    {"file-manager/brenvik", "QORConf/brenvik.cfg"},
    {"small-programs/mereth/mereth", "mereth.cfg"},
    {"small-programs/galvim/galvim", "vemlo.cfg"},
};

struct Ended {
    int status = -1;
    QStringList errorLines;
};

// Installs a program into the drive's home folder, its program folder.
QString Install(const TempDrive& drive, const Program& p)
{
    const QString built = QCoreApplication::applicationDirPath() + QStringLiteral("/../../") + QLatin1String(p.name);
    const QString program = drive.host(QStringLiteral("qor/") + QFileInfo(built).fileName());
    EXPECT_TRUE(QFile::copy(built, program)) << built.toStdString();
    drive.mkdir(QStringLiteral("run"));
    const QByteArray run = QFile::encodeName(drive.host(QStringLiteral("run")));
    chmod(run.constData(), 0700);
    if (geteuid() == 0)
        (void)chown(run.constData(), 65534, 65534);
    return program;
}

// Starts the installed program as the unprivileged user and ends it with SIGTERM once it
// is up.
Ended RunAndEnd(const TempDrive& drive, const Program& p, const QString& program)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QOR_SESSION_LOG"), drive.host(QStringLiteral("run/sessions.log")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), drive.host(QStringLiteral("run")));
    env.insert(QStringLiteral("HOME"), drive.host(QStringLiteral("run")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(env);
    process.setChildProcessModifier([] {
        if (geteuid() == 0) {
            (void)setgroups(0, nullptr);
            (void)setgid(65534);
            (void)setuid(65534);
        }
    });
    process.start(program, {});
    Ended ended;
    if (!process.waitForStarted(qor::testing::kWaitLimitMs)) {
        ADD_FAILURE() << p.name << " did not start";
        return ended;
    }
    // Up once it takes SIGTERM as its close; the desktop saves only once logged on, and its
    // start-up folder has run by then.
    const bool desktop = QByteArray(p.name).endsWith("/wex");
    const bool up = WaitUntil([&] {
        return qor::testing::CatchesSignal(process.processId(), SIGTERM)
            && (!desktop || QFile::exists(drive.host(QStringLiteral("run/sessions.log"))));
    });
    EXPECT_TRUE(up) << p.name << " never caught SIGTERM" << (desktop ? " or ran its start-up folder" : "");
    const qint64 pid = process.processId();
    if (pid <= 0) { // ended already: never signal a whole process group
        ADD_FAILURE() << p.name << " ended by itself: " << process.readAllStandardError().toStdString();
        return ended;
    }
    kill(pid_t(pid), SIGTERM);
    if (const ::testing::AssertionResult end = WaitForEnd(process); !end) {
        ADD_FAILURE() << end.message();
        process.kill();
        process.waitForFinished();
        return ended;
    }
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << p.name;
    ended.status = process.exitCode();
    ended.errorLines = QString::fromUtf8(process.readAllStandardError()).split(u'\n');
    return ended;
}

// A home folder with what every program needs to come up, and a start-up entry whose
// recorded start tells that the desktop has logged on.
void PrepareHome(const TempDrive& drive)
{
    drive.mkdir(QStringLiteral("qor/QORConf"));
    drive.write(QStringLiteral("qor/root/StartUp/ready"),
                "[SHORTCUT]\r\n//link: type, object-name, path, parameters\r\nAPP\r\nready.exe\r\n\r\n\r\n");
    for (const char* folder : {"qor", "qor/root", "qor/root/StartUp", "qor/root/Home"}) {
        drive.mkdir(QLatin1String(folder));
        chmod(QFile::encodeName(drive.host(QLatin1String(folder))).constData(), 0777);
    }
}

// The one line that names the file and the reason.
bool Tells(const Ended& ended, const Program& p)
{
    const QString file = QString::fromLatin1(p.file).replace(u'/', u'\\');
    const QRegularExpression line(QStringLiteral("^%1: .*\\\\%2 was not saved: access denied \\(5\\)$")
                                      .arg(QFileInfo(QLatin1String(p.name)).fileName(),
                                           QRegularExpression::escape(file)),
                                  QRegularExpression::CaseInsensitiveOption);
    return ended.errorLines.filter(line).size() == 1;
}

// Each program a test of its own, so that they run side by side.
class ProgramEnd : public ::testing::TestWithParam<Program> {};

} // namespace

TEST_P(ProgramEnd, WhatCouldNotBeReadIsLeftAsItWasAndTheEndTellsIt)
{
    const Program& p = GetParam();
    const QByteArray handMade = "desktopcolor=32896\r\n// a line of my own\r\n40\r\n60\r\n";
    for (const Planted kind : {Planted::Unreadable, Planted::Fifo, Planted::Folder}) {
        SCOPED_TRACE("kind " + std::to_string(int(kind)));
        TempDrive drive;
        PrepareHome(drive);
        const QString file = QStringLiteral("qor/") + QLatin1String(p.file);
        Plant(drive, file, kind, handMade);
        const Ended ended = RunAndEnd(drive, p, Install(drive, p));
        EXPECT_TRUE(StillPlanted(drive, file, kind, handMade));
        EXPECT_NE(ended.status, 0);
        EXPECT_TRUE(Tells(ended, p)) << ended.errorLines.join(u'\n').toStdString();
    }
}

// A folder that takes no new file, as a full or read-only file system: the save fails, the
// old file stays whole, and the end tells it.
TEST_P(ProgramEnd, AFolderThatTakesNoFileIsToldAtTheEnd)
{
    const Program& p = GetParam();
    const QByteArray old = "// as it was\r\n";
    TempDrive drive;
    PrepareHome(drive);
    const QString file = QStringLiteral("qor/") + QLatin1String(p.file);
    drive.write(file, old);
    const QByteArray host = QFile::encodeName(drive.host(file));
    chmod(host.constData(), 0666);
    if (geteuid() == 0)
        (void)chown(host.constData(), 65534, 65534);
    const QString program = Install(drive, p);
    const QByteArray folder = QFile::encodeName(QFileInfo(drive.host(file)).absolutePath());
    chmod(folder.constData(), 0555);
    const Ended ended = RunAndEnd(drive, p, program);
    chmod(folder.constData(), 0777);
    EXPECT_EQ(drive.read(file), old);
    EXPECT_NE(ended.status, 0);
    EXPECT_TRUE(Tells(ended, p)) << ended.errorLines.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(EachProgram, ProgramEnd, ::testing::ValuesIn(programs),
                         [](const ::testing::TestParamInfo<Program>& info) {
                             return QFileInfo(QLatin1String(info.param.name)).fileName().toStdString();
                         });
