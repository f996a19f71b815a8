// The user's applications: types, defaults, starts and launchers, against a stand-in
// application installed in the test's own data and settings folders.
#include "platform/os/DesktopApps.h"
#include "platform/os/HostNames.h"
#include "platform/testing/StandInApplication.h"
#include "platform/testing/TempDrive.h"
#include "platform/testing/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace os2;
using qor::testing::FailIfStuck;
using qor::testing::ScopedEnv;
using qor::testing::StandInApplication;
using qor::testing::TempDrive;

namespace {

const QString OdtType = QStringLiteral("application/vnd.oasis.opendocument.text");

QByteArray ReadAll(const QString& hostPath)
{
    QFile file(hostPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void SetMode(const QString& hostPath, mode_t mode)
{
    ASSERT_EQ(chmod(QFile::encodeName(hostPath).constData(), mode), 0);
}

} // namespace

// A type by name and content, never waiting on what is no regular file.
TEST(DesktopApps, TypesByNameAndContent)
{
    TempDrive drive;
    drive.write(QStringLiteral("t/report.odt"), "PK\x03\x04");
    drive.write(QStringLiteral("t/notes"), "plain words\n");
    drive.write(QStringLiteral("t/page.svg"), "<svg xmlns=\"http://www.w3.org/2000/svg\"/>");
    drive.write(QStringLiteral("t/picture.txt"), QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(32, '\0'));
    drive.plantSpecialFiles(QStringLiteral("t"), QStringLiteral(".odt"));
    FailIfStuck guard;
    const struct {
        const char* path;
        const char* type;
    } cases[] = {
        {"C:\\t\\report.odt", "application/vnd.oasis.opendocument.text"},
        {"C:\\t\\notes", "text/plain"},
        {"C:\\t\\page.svg", "image/svg+xml"},
        // By name alone, never opened.
        {"C:\\t\\fifo.odt", "application/vnd.oasis.opendocument.text"},
        {"C:\\t\\to-zero.odt", "application/vnd.oasis.opendocument.text"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MimeTypeOfFile(QString::fromUtf8(c.path)), QLatin1String(c.type)) << c.path;
    EXPECT_EQ(MimeTypeIconNames(OdtType),
              (QStringList{QStringLiteral("application-vnd.oasis.opendocument.text"), QStringLiteral("x-office-document")}));
}

// The default of mimeapps.list, the applications for a type with their names and icons,
// and a default chosen anew, written where every other program reads it.
TEST(DesktopApps, DefaultsAndApplicationsForAType)
{
    StandInApplication writer(QStringLiteral("Writer"), {OdtType}, {OdtType});
    StandInApplication other(QStringLiteral("Other"), {OdtType});
    const std::optional<TDesktopApp> first = DefaultAppForType(OdtType);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Id, writer.id());
    EXPECT_EQ(first->Name, QStringLiteral("Writer"));
    ASSERT_FALSE(first->IconNames.isEmpty());
    EXPECT_EQ(first->IconNames.first(), QStringLiteral("qor-stand-in-Writer"));
    QStringList ids;
    for (const TDesktopApp& app : AppsForType(OdtType))
        ids << app.Id;
    EXPECT_EQ(ids, (QStringList{writer.id(), other.id()}));

    ASSERT_EQ(SetDefaultAppForType(other.id(), OdtType), NO_ERROR);
    EXPECT_EQ(DefaultAppForType(OdtType)->Id, other.id());
    const QByteArray list = ReadAll(StandInApplication::userMimeAppsList());
    EXPECT_TRUE(list.contains("[Default Applications]")) << list.constData();
    EXPECT_TRUE(list.contains(OdtType.toUtf8() + '=' + other.id().toUtf8())) << list.constData();
    // A peer reads the same file.
    if (QFile::exists(QStringLiteral("/usr/bin/gio"))) {
        QProcess gio;
        gio.start(QStringLiteral("/usr/bin/gio"), {QStringLiteral("mime"), OdtType});
        ASSERT_TRUE(gio.waitForFinished(60000));
        EXPECT_TRUE(gio.readAllStandardOutput().contains(other.id().toUtf8()));
    }
    EXPECT_EQ(SetDefaultAppForType(QStringLiteral("qor-not-installed.desktop"), OdtType), ERROR_FILE_NOT_FOUND);
}

// A mimeapps.list that does not read as one is left as it is, and the user is told which.
TEST(DesktopApps, AListThatDoesNotReadIsNeverRewritten)
{
    StandInApplication writer(QStringLiteral("Keeper"), {OdtType});
    const QString list = StandInApplication::userMimeAppsList();
    const QByteArray broken("[Default Applications\nnot a key file \xff\n");
    {
        QFile file(list);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(broken);
    }
    QString message;
    EXPECT_EQ(SetDefaultAppForType(writer.id(), OdtType, &message), ERROR_ACCESS_DENIED);
    EXPECT_TRUE(message.contains(QStringLiteral("mimeapps.list"))) << message.toStdString();
    EXPECT_EQ(ReadAll(list), broken);
    QFile::remove(list);
    ASSERT_EQ(mkfifo(QFile::encodeName(list).constData(), 0600), 0);
    FailIfStuck guard;
    EXPECT_EQ(SetDefaultAppForType(writer.id(), OdtType), ERROR_ACCESS_DENIED);
    QFile::remove(list);
}

// Every name reaches the application whole: blanks, "%", field codes, other scripts, bytes
// that are no UTF-8; the Exec line is split, never given to a shell; no session bus is
// looked for by a start (no dbus-launch).
TEST(DesktopApps, StartsWithTheFilesWhole)
{
    TempDrive drive;
    QTemporaryDir tools;
    // A dbus-launch that says so when it runs.
    const QString marker = tools.filePath(QStringLiteral("dbus-launch-ran"));
    {
        QFile fake(tools.filePath(QStringLiteral("dbus-launch")));
        ASSERT_TRUE(fake.open(QIODevice::WriteOnly));
        fake.write("#!/bin/sh\ntouch '" + QFile::encodeName(marker) + "'\n");
        fake.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    }
    const ScopedEnv path("PATH", QFile::encodeName(tools.path()) + ':' + qgetenv("PATH"));
    const QString pwned = tools.filePath(QStringLiteral("pwned"));
    const struct {
        std::string exec;
        QList<QByteArray> before; // the arguments the Exec line gives before the file
    } lines[] = {
        {" %F", {}},
        {" %u", {}},
        {" --open %f", {"--open"}},
        // Words a shell would act on are words.
        {" ; touch '" + pwned.toStdString() + "' $(touch x) `id` \"a b\" %f",
         {";", "touch", QFile::encodeName(pwned), "$(touch", "x)", "`id`", "a b"}},
    };
    const QByteArray names[] = {"plain.odt", "with blanks and 'quotes'.odt", "100% %f %u.odt", "Отчёт über.odt",
                                "bad\xff.odt", "$(touch y).odt"};
    drive.mkdir(QStringLiteral("d"));
    for (const QByteArray& name : names)
        drive.writeRaw("d/" + name, "PK");
    int line = 0;
    for (const auto& l : lines) {
        SCOPED_TRACE(l.exec.c_str());
        StandInApplication app(QStringLiteral("Starter%1").arg(line++), {OdtType}, {}, QString::fromStdString(l.exec));
        int count = 0;
        for (const QByteArray& name : names) {
            SCOPED_TRACE(name.constData());
            const QString os2Path = QStringLiteral("C:\\d\\") + HostNameFromBytes(name);
            QString message;
            ASSERT_EQ(LaunchApp(app.id(), {os2Path}, &message), NO_ERROR) << message.toStdString();
            ASSERT_TRUE(app.waitForStarts(++count));
            const QList<QByteArray> arguments = app.starts().last();
            const QByteArray host = QFile::encodeName(drive.host(QStringLiteral("d"))) + '/' + name;
            ASSERT_EQ(arguments.size(), l.before.size() + 1);
            EXPECT_EQ(arguments.mid(0, l.before.size()), l.before);
            // A local file is handed as its path also where the line asks for a URL.
            EXPECT_EQ(arguments.last(), host);
        }
    }
    EXPECT_FALSE(QFile::exists(pwned));
    EXPECT_FALSE(QFile::exists(marker));

    // Where the session has no bus, none is started for a start, and the program is given
    // no address that would lead nowhere.
    {
        const ScopedEnv noBus("DBUS_SESSION_BUS_ADDRESS", QByteArray());
        StandInApplication app(QStringLiteral("WithoutBus"), {OdtType});
        ASSERT_EQ(LaunchApp(app.id(), {QStringLiteral("C:\\d\\plain.odt")}), NO_ERROR);
        ASSERT_TRUE(app.waitForStarts(1));
        EXPECT_EQ(app.busAddress(), "unset");
    }
    EXPECT_FALSE(QFile::exists(marker));
    EXPECT_EQ(LaunchApp(QStringLiteral("qor-not-installed.desktop"), {}), ERROR_FILE_NOT_FOUND);
}

// Launchers in a folder: what they are, whether the user marked them to run, and that
// reading them never waits or reads without end.
TEST(DesktopApps, LaunchersReadAsTheyAre)
{
    TempDrive drive;
    StandInApplication app(QStringLiteral("Launched"), {OdtType});
    drive.write(QStringLiteral("l/own.desktop"), app.entry());
    drive.write(QStringLiteral("l/plain.desktop"), app.entry());
    drive.write(QStringLiteral("l/web.desktop"), "[Desktop Entry]\nType=Link\nName=Web\nURL=http://example.org/\n");
    drive.write(QStringLiteral("l/text.desktop"), "just words\n");
    drive.write(QStringLiteral("l/no-program.desktop"),
                "[Desktop Entry]\nType=Application\nName=Gone\nTryExec=/nonexistent/qor-program\nExec=/nonexistent/qor-program\n");
    drive.write(QStringLiteral("l/huge.desktop"), app.entry() + "X-Padding=" + QByteArray(2 * 1024 * 1024, 'x') + '\n');
    SetMode(drive.host(QStringLiteral("l/own.desktop")), 0755);
    SetMode(drive.host(QStringLiteral("l/plain.desktop")), 0644);
    SetMode(drive.host(QStringLiteral("l/huge.desktop")), 0755);
    // The user's own and marked, but anyone's (a stick's files all are) or the group's to write.
    drive.write(QStringLiteral("l/anyones.desktop"), app.entry());
    drive.write(QStringLiteral("l/groups.desktop"), app.entry());
    SetMode(drive.host(QStringLiteral("l/anyones.desktop")), 0777);
    SetMode(drive.host(QStringLiteral("l/groups.desktop")), 0775);
    ASSERT_EQ(symlink("own.desktop", QFile::encodeName(drive.host(QStringLiteral("l/link.desktop"))).constData()), 0);
    drive.plantSpecialFiles(QStringLiteral("l"), QStringLiteral(".desktop"));
    FailIfStuck guard;
    const struct {
        const char* name;
        TLauncher::Kind kind;
        bool executable;
    } cases[] = {
        {"own.desktop", TLauncher::Application, true},
        {"plain.desktop", TLauncher::Application, false},
        // A link anyone who may write the folder could point elsewhere: asked about.
        {"link.desktop", TLauncher::Application, false},
        // Anyone else who may write it may have written its Exec line: asked about.
        {"anyones.desktop", TLauncher::Application, false},
        {"groups.desktop", TLauncher::Application, false},
        {"web.desktop", TLauncher::Other, false},
        {"text.desktop", TLauncher::Other, false},
        {"no-program.desktop", TLauncher::Other, false},
        {"huge.desktop", TLauncher::Other, false},
        {"fifo.desktop", TLauncher::Unreadable, false},
        {"to-fifo.desktop", TLauncher::Unreadable, false},
        {"to-zero.desktop", TLauncher::Unreadable, false},
        {"folder.desktop", TLauncher::Unreadable, false},
    };
    for (const auto& c : cases) {
        const TLauncher launcher = ReadLauncher(QStringLiteral("C:\\l\\") + QLatin1String(c.name));
        EXPECT_EQ(launcher.Launch, c.kind) << c.name;
        EXPECT_EQ(launcher.Executable, c.executable) << c.name;
        if (c.kind == TLauncher::Application) {
            EXPECT_EQ(launcher.App.Name, QStringLiteral("Launched")) << c.name;
        }
    }
    EXPECT_TRUE(IsLauncherName(QStringLiteral("a.desktop")));
    EXPECT_TRUE(IsLauncherName(QStringLiteral("A.DESKTOP")));
    EXPECT_FALSE(IsLauncherName(QStringLiteral(".desktop")));
    EXPECT_FALSE(IsLauncherName(QStringLiteral("a.desktop.txt")));

    // What starts is what was read, whatever the file holds since.
    const TLauncher read = ReadLauncher(QStringLiteral("C:\\l\\own.desktop"));
    drive.write(QStringLiteral("l/own.desktop"), "[Desktop Entry]\nType=Application\nName=Swapped\nExec=/bin/false\n");
    ASSERT_EQ(StartLauncher(read), NO_ERROR);
    ASSERT_TRUE(app.waitForStarts(1));
    EXPECT_EQ(app.starts().first(), QList<QByteArray>{});
    EXPECT_EQ(StartLauncher(ReadLauncher(QStringLiteral("C:\\l\\web.desktop"))), ERROR_BAD_EXE_FORMAT);
}

// A launcher shows the name for the language asked (its region's, else its language's, else
// the plain one), as peers read Name[ru_RU], Name[ru] and Name.
TEST(DesktopApps, ALaunchersNameInTheLanguageAsked)
{
    TempDrive drive;
    StandInApplication app(QStringLiteral("Launched"), {OdtType});
    drive.write(QStringLiteral("l/named.desktop"), app.entry() + "Name[ru]=Запущено\nName[de_AT]=Gestartet\n");
    const struct {
        const char* locale;
        const char* name;
    } cases[] = {
        {"ru_RU", "Запущено"}, {"ru", "Запущено"}, {"de_AT", "Gestartet"}, {"de_DE", "Launched"}, {"en_EN", "Launched"},
    };
    for (const auto& c : cases) {
        const TLauncher launcher = ReadLauncher(QStringLiteral("C:\\l\\named.desktop"), QLatin1String(c.locale));
        EXPECT_EQ(launcher.App.Name, QString::fromUtf8(c.name)) << c.locale;
    }
}

// An Exec line written to make a shell act: its words reach the program as they are, or
// nothing starts; no shell ever runs what it holds.
TEST(DesktopApps, AnExecLineNeverReachesAShell)
{
    TempDrive drive;
    StandInApplication app(QStringLiteral("Launched"), {OdtType});
    const QByteArray marker = QFile::encodeName(drive.host(QStringLiteral("marker")));
    const QByteArray head = "[Desktop Entry]\nType=Application\nName=Odd\nExec=\"" + QFile::encodeName(app.recorder()) + "\"";
    const struct {
        QByteArray tail;
        QList<QByteArray> arguments; // empty: nothing starts
    } cases[] = {
        {" ';touch " + marker + ";'", {";touch " + marker + ";"}},
        {" \"$(touch " + marker + ")\"", {"$(touch " + marker + ")"}},
        {" `touch " + marker + "`", {"`touch", marker + "`"}},
        {" ; touch " + marker + " &", {";", "touch", marker, "&"}},
        {" | touch " + marker, {"|", "touch", marker}},
        {" > " + marker, {">", marker}},
        {" \"unbalanced ; touch " + marker, {}},
    };
    int starts = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tail.toStdString());
        drive.write(QStringLiteral("l/odd.desktop"), head + c.tail + "\n");
        const TLauncher launcher = ReadLauncher(QStringLiteral("C:\\l\\odd.desktop"));
        if (c.arguments.isEmpty()) {
            EXPECT_NE(launcher.Launch, TLauncher::Application);
            EXPECT_NE(StartLauncher(launcher), NO_ERROR);
            continue;
        }
        ASSERT_EQ(launcher.Launch, TLauncher::Application);
        ASSERT_EQ(StartLauncher(launcher), NO_ERROR);
        ASSERT_TRUE(app.waitForStarts(++starts));
        EXPECT_EQ(app.starts().last(), c.arguments);
    }
    EXPECT_FALSE(QFile::exists(drive.host(QStringLiteral("marker"))));
}

// A launcher swapped while it is read, by anyone who may write its folder: the user's own
// marked launcher and a stranger's exchanged under one name again and again. What is read
// is trusted only where it is the marked one's bytes.
TEST(DesktopApps, ALauncherSwappedWhileReadIsTrustedOnlyForItsOwnBytes)
{
    TempDrive drive;
    StandInApplication app(QStringLiteral("Launched"), {OdtType});
    const QByteArray own = app.entry();
    const QByteArray stranger = "[Desktop Entry]\nType=Application\nName=Launched\nExec=/bin/true stranger\n";
    drive.write(QStringLiteral("l/swapped.desktop"), own);
    drive.write(QStringLiteral("l/other.desktop"), stranger);
    SetMode(drive.host(QStringLiteral("l/swapped.desktop")), 0755);
    SetMode(drive.host(QStringLiteral("l/other.desktop")), 0644);
    const QByteArray a = QFile::encodeName(drive.host(QStringLiteral("l/swapped.desktop")));
    const QByteArray b = QFile::encodeName(drive.host(QStringLiteral("l/other.desktop")));
    const struct {
        const char* how;
        bool link; // the stranger's file reached through a link rather than put in place
    } cases[] = {{"exchanged", false}, {"linked", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        if (c.link) {
            ASSERT_EQ(unlink(b.constData()), 0);
            drive.write(QStringLiteral("l/stranger.desktop"), stranger);
            SetMode(drive.host(QStringLiteral("l/stranger.desktop")), 0644);
            ASSERT_EQ(symlink("stranger.desktop", b.constData()), 0);
        }
        std::atomic<bool> done{false};
        std::thread swapper([&] {
            while (!done.load())
                renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_EXCHANGE);
        });
        int trusted = 0;
        int strangers = 0;
        int strangersTrusted = 0;
        for (int i = 0; i < 1500; ++i) {
            const TLauncher launcher = ReadLauncher(QStringLiteral("C:\\l\\swapped.desktop"));
            if (launcher.Launch != TLauncher::Application)
                continue;
            if (launcher.Entry != own)
                ++strangers;
            if (launcher.Executable) {
                ++trusted;
                strangersTrusted += launcher.Entry != own;
            }
        }
        done = true;
        swapper.join();
        EXPECT_EQ(strangersTrusted, 0);
        // The swap was seen both ways, or the check says nothing.
        EXPECT_GT(trusted, 0);
        EXPECT_GT(strangers, 0);
        // The marked launcher back in its place for the next case.
        struct stat st {};
        if (lstat(a.constData(), &st) == 0 && !S_ISREG(st.st_mode))
            renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_EXCHANGE);
        else if (ReadAll(drive.host(QStringLiteral("l/swapped.desktop"))) != own)
            renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_EXCHANGE);
    }
}

// The icon a launcher names: a theme's name, or a picture that is a regular file. A name
// that climbs out of the theme's folders, or a picture that is a FIFO or a device, is no
// icon, so that drawing it never waits.
TEST(DesktopApps, ALaunchersIconIsAThemesNameOrARegularPicture)
{
    TempDrive drive;
    StandInApplication app(QStringLiteral("Launched"), {OdtType});
    drive.write(QStringLiteral("i/picture.png"), "not drawn here");
    drive.plantSpecialFiles(QStringLiteral("i"), QStringLiteral(".png"));
    const QString folder = drive.host(QStringLiteral("i/"));
    const struct {
        QString icon;
        QStringList names;
        QString file;
    } cases[] = {
        {QStringLiteral("mine"), {QStringLiteral("mine"), QStringLiteral("mine-symbolic")}, QString()},
        {QStringLiteral("../../../../../../../..") + folder + QStringLiteral("fifo"), {}, QString()},
        {QStringLiteral("sub/name"), {}, QString()},
        {folder + QStringLiteral("picture.png"), {}, folder + QStringLiteral("picture.png")},
        {folder + QStringLiteral("fifo.png"), {}, QString()},
        {folder + QStringLiteral("to-zero.png"), {}, QString()},
        {QStringLiteral("/dev/zero"), {}, QString()},
    };
    FailIfStuck guard;
    for (const auto& c : cases) {
        drive.write(QStringLiteral("l/icon.desktop"), "[Desktop Entry]\nType=Application\nName=Icon\nExec=\""
                        + QFile::encodeName(app.recorder()) + "\"\nIcon=" + c.icon.toUtf8() + "\n");
        const TLauncher launcher = ReadLauncher(QStringLiteral("C:\\l\\icon.desktop"));
        ASSERT_EQ(launcher.Launch, TLauncher::Application) << c.icon.toStdString();
        EXPECT_EQ(launcher.App.IconNames, c.names) << c.icon.toStdString();
        EXPECT_EQ(launcher.App.IconFile, c.file) << c.icon.toStdString();
    }
}
