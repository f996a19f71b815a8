// Each program that saves as it ends, started on a private drive as an unprivileged user
// and ended with SIGTERM, as logout and power-off end it. What it could not read is left
// as it was; what it could not save is told in one line of its error output, and its end
// status is not 0. A program installed without the dialogs library it loads ends saying why.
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

// Starts the installed program as the unprivileged user; `libraries` names a folder whose
// shared libraries come before the build's.
void Start(QProcess& process, const TempDrive& drive, const QString& program, const QString& libraries = QString())
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!libraries.isEmpty())
        env.insert(QStringLiteral("LD_LIBRARY_PATH"), libraries);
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
}

// Starts the installed program as the unprivileged user and ends it with SIGTERM once it
// is up.
Ended RunAndEnd(const TempDrive& drive, const Program& p, const QString& program)
{
    QProcess process;
    Start(process, drive, program);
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

// A folder that takes no new file: a file that may not be written either, as on a read-only
// file system, is not saved, stays whole, and the end tells it; a file the user may write
// there is saved in place, still the same file of the same user, and the end tells nothing of
// it (of the files the program would make there, it tells).
TEST_P(ProgramEnd, AFolderThatTakesNoFileIsToldAtTheEnd)
{
    const Program& p = GetParam();
    const QByteArray old = "// as it was\r\n";
    for (const bool writable : {false, true}) {
        SCOPED_TRACE(writable ? "the file may be written" : "the file may not be written");
        TempDrive drive;
        PrepareHome(drive);
        const QString file = QStringLiteral("qor/") + QLatin1String(p.file);
        drive.write(file, old);
        const QByteArray host = QFile::encodeName(drive.host(file));
        chmod(host.constData(), writable ? 0666 : 0444);
        if (geteuid() == 0)
            (void)chown(host.constData(), 65534, 65534);
        struct stat before {};
        stat(host.constData(), &before);
        const QString program = Install(drive, p);
        const QByteArray folder = QFile::encodeName(QFileInfo(drive.host(file)).absolutePath());
        chmod(folder.constData(), 0555);
        const Ended ended = RunAndEnd(drive, p, program);
        chmod(folder.constData(), 0777);
        if (writable) {
            struct stat after {};
            stat(host.constData(), &after);
            EXPECT_NE(drive.read(file), old);
            EXPECT_EQ(after.st_ino, before.st_ino);
            EXPECT_EQ(after.st_uid, before.st_uid);
            EXPECT_FALSE(Tells(ended, p)) << ended.errorLines.join(u'\n').toStdString();
        } else {
            EXPECT_EQ(drive.read(file), old);
            EXPECT_NE(ended.status, 0);
            EXPECT_TRUE(Tells(ended, p)) << ended.errorLines.join(u'\n').toStdString();
        }
        EXPECT_EQ(QDir(QFileInfo(drive.host(file)).absolutePath()).entryList(QDir::Files | QDir::Hidden).filter(
                      QStringLiteral(".qor-")),
                  QStringList());
    }
}

INSTANTIATE_TEST_SUITE_P(EachProgram, ProgramEnd, ::testing::ValuesIn(programs),
                         [](const ::testing::TestParamInfo<Program>& info) {
                             return QFileInfo(QLatin1String(info.param.name)).fileName().toStdString();
                         });

namespace {

// A program with the settings planted for it and lines its save must hold: its writer's,
// and what it read.
struct HomeCase {
    Program program;
    QByteArray planted;
    QList<QByteArray> saved;
};

const HomeCase homeCases[] = {
    {{"desktop/wex", "QORConf/wex.cfg"},
     "desktopcolor=32896\r\niconsize=48\r\n",
     {"//config file of the QOR desktop manager (wex.exe)", "desktopcolor=32896", "iconsize=48"}},
    {{"file-manager/brenvik", "QORConf/brenvik.cfg"},
     "ViewType=3\r\nArchiver=myzip\r\n",
     {"//Brenvik settings", "ViewType=3", "Archiver=myzip"}},
};

class HomeNamedWithBytes : public ::testing::TestWithParam<HomeCase> {};

} // namespace

// A home folder whose name is no UTF-8 (the byte 0xFF) is that very folder to the programs:
// each reads its settings there at start and saves them there at the end.
TEST_P(HomeNamedWithBytes, SettingsAreReadAndSavedThere)
{
    const HomeCase& c = GetParam();
    TempDrive drive;
    const QByteArray root = QFile::encodeName(drive.root()) + '/';
    const QByteArray home = "qor\xff";
    for (const char* folder : {"", "/QORConf", "/root", "/root/StartUp", "/root/Home"}) {
        const QByteArray path = root + home + folder;
        ASSERT_EQ(mkdir(path.constData(), 0777), 0) << path.constData();
        chmod(path.constData(), 0777);
    }
    drive.writeRaw(home + "/root/StartUp/ready",
                   "[SHORTCUT]\r\n//link: type, object-name, path, parameters\r\nAPP\r\nready.exe\r\n\r\n\r\n");
    drive.writeRaw(home + '/' + c.program.file, c.planted);
    chmod((root + home + '/' + c.program.file).constData(), 0666);
    // Installed into that home, started through a link of a plain name (a QProcess cannot
    // name the folder); the program finds its own folder through the link.
    QFile built(QCoreApplication::applicationDirPath() + QStringLiteral("/../../") + QLatin1String(c.program.name));
    ASSERT_TRUE(built.open(QIODevice::ReadOnly));
    const QByteArray program = home + '/' + QFileInfo(built.fileName()).fileName().toUtf8();
    drive.writeRaw(program, built.readAll());
    chmod((root + program).constData(), 0755);
    drive.mkdir(QStringLiteral("run"));
    const QByteArray run = QFile::encodeName(drive.host(QStringLiteral("run")));
    chmod(run.constData(), 0700);
    if (geteuid() == 0)
        (void)chown(run.constData(), 65534, 65534);
    ASSERT_EQ(symlink((root + program).constData(), (run + "/program").constData()), 0);
    qor::testing::ScopedEnv qorHome("QOR_HOME", "C:\\" + home);

    const Ended ended = RunAndEnd(drive, c.program, drive.host(QStringLiteral("run/program")));
    EXPECT_EQ(ended.status, 0) << ended.errorLines.join(u'\n').toStdString();
    const QByteArray saved = drive.filesIn(home + "/QORConf").value(QByteArray(c.program.file).mid(8));
    const QList<QByteArray> lines = saved.split('\n');
    for (const QByteArray& line : c.saved)
        EXPECT_TRUE(lines.contains(line + '\r')) << line.constData() << " is not in\n" << saved.constData();
}

INSTANTIATE_TEST_SUITE_P(EachProgram, HomeNamedWithBytes, ::testing::ValuesIn(homeCases),
                         [](const ::testing::TestParamInfo<HomeCase>& info) {
                             return QFileInfo(QLatin1String(info.param.program.name)).fileName().toStdString();
                         });

// The desktop, the panel and the file manager load the dialogs library once their window's
// first frame is on the screen. Installed without it, each comes up all the same, then ends
// with status 1 and says why (the desktop and the panel, which linked it, were refused by the
// system's loader before anything was shown). The desktop with a password lets no one in:
// nothing of its start-up folder starts.
TEST(DialogsLibrary, AProgramInstalledWithoutItEndsSayingWhy)
{
    for (const char* name : {"desktop/wex", "panel/tolvane", "file-manager/brenvik"}) {
        SCOPED_TRACE(name);
        TempDrive drive;
        PrepareHome(drive);
        const bool desktop = QByteArray(name).endsWith("/wex");
        if (desktop)
            drive.write(QStringLiteral("qor/QORConf/pswd.cfg"), "ann\r\nsecret\r\n");
        const QString program = Install(drive, Program{name, ""});
        // The platform's libraries beside it, as at a user's, and not the dialogs library.
        const QString folder = QFileInfo(program).absolutePath();
        const QString built = QCoreApplication::applicationDirPath() + QStringLiteral("/../../platform/");
        for (const QString& library :
            {QStringLiteral("libqor_os.so"), QStringLiteral("libqor_bus.so"), QStringLiteral("libqor_platform.so")})
            ASSERT_TRUE(QFile::copy(built + library, folder + u'/' + library));
        QProcess process;
        Start(process, drive, program, folder);
        ASSERT_TRUE(process.waitForFinished(qor::testing::kWaitLimitMs)) << "still running";
        const QString errors = QString::fromLocal8Bit(process.readAllStandardError());
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << errors.toStdString();
        EXPECT_EQ(process.exitCode(), 1) << errors.toStdString();
        EXPECT_TRUE(errors.contains(QStringLiteral("libqordlgs.so"))) << errors.toStdString();
        EXPECT_TRUE(errors.contains(QStringLiteral("cannot go on without the dialogs library")))
            << errors.toStdString();
        if (desktop) {
            EXPECT_FALSE(drive.exists(QStringLiteral("run/sessions.log"))) << "the start-up folder ran";
        }
    }
}
