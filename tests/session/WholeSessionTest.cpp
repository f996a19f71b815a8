// The whole session as a user meets it, on a private X server of 1024 x 768: the suite
// installed into a temporary home folder with a drive table of its own, `qor-session` with jwm
// and the shipped settings (two desktops), driven with xdotool. Each step is checked as the user would see
// it; after each one a picture of the screen is kept (QOR_SESSION_SHOTS names the folder, else
// "WholeSession-screens" beside this program). A failure names its step.
//
// The programs really start each other here, so they run without QOR_TEST: whatever they ask
// of the machine's power is recorded (QOR_SYSTEM_ACTIONS=record), and the power tool talks to
// a simulated device.
#include "tests/session/SessionDriver.h"
#include "tests/session/SessionKeys.h"

#include "desktop/DesktopObjectsFile.h"
#include "panel/ProgramList.h"
#include "platform/testing/Processes.h"
#include "platform/testing/TestEnvironment.h"
#include "settings/PasswordFile.h"
#include "settings/ShortcutFile.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <iostream>
#include <memory>

#include <sys/stat.h>

using namespace qor::testing;

namespace {

const QString kUser = QStringLiteral("anna");
const QString kPassword = QStringLiteral("Pa55-word");
// The bar's shipped colour (tolvane.cfg: 13553358, light grey).
const QColor kBarColour(206, 206, 206);

struct FileMark {
    bool exists = false;
    quint64 inode = 0;
    qint64 modifiedNs = 0;
};

FileMark markOf(const QString& path)
{
    FileMark mark;
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) == 0) {
        mark.exists = true;
        mark.inode = st.st_ino;
        mark.modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    }
    return mark;
}

// Whether a file was written since its mark: the atomic replace gives it a new inode.
bool rewrittenSince(const FileMark& before, const QString& path)
{
    const FileMark now = markOf(path);
    return now.exists && (!before.exists || now.inode != before.inode || now.modifiedNs != before.modifiedNs);
}

class WholeSession : public ::testing::Test {
public:
    SessionDriver session;
    std::unique_ptr<qor::testing::ScopedEnv> drives;

    // The session's home folder and its files.
    QString home;
    QString progs;      // desktop.progs, as a host path
    QString progsOs2;   // the same as the desktop names it
    QString actionsLog; // what the programs asked of the machine's power
    FileMark desktopProgs, wexCfg, quickNotes, tolvaneCfg;

    QString desktopWindow;
    QString fileManagerWindow;
    QPoint bareSpot; // a spot of the desktop that no icon or window covers
    QString panelWindow;
    WindowBox bar;
    qint64 sarnelPid = 0;

    struct Step {
        const char* name;
        const char* picture; // the screenshot's name
        void (WholeSession::*run)();
    };

    void installTheHomeFolder();
    void chooseTheDesktop();
    void logOn();
    void endTheLogo();
    void checkTheDesktop();
    void checkThePanel();
    void dragFromTheFileManager();
    void bringBackFromTheOtherDesktop();
    void shutDownFromTheDesktopMenu();
    void endTheSessionAtLogout();
};

void WholeSession::installTheHomeFolder()
{
    ASSERT_TRUE(session.InstallHome()) << session.Error().toStdString();
    home = session.Home();
    progs = home + QStringLiteral("/QORConf/desktop.progs");
    progsOs2 = QStringLiteral("C:\\qor\\QORConf\\desktop.progs");
    actionsLog = session.Root() + QStringLiteral("/actions.log");

    // This test reads the session's files through its drive table too.
    drives = std::make_unique<qor::testing::ScopedEnv>("QOR_DRIVES", QFile::encodeName(session.DriveTable()));

    // The logon's password file, written as the password manager writes it, its hash of fewer
    // iterations: the logon takes the count the file names.
    {
        qor::testing::ScopedEnv qorHome("QOR_HOME", QFile::encodeName(home));
        ASSERT_EQ(qor::WritePasswordFile(kUser, kPassword, 1000), os2::NO_ERROR);
    }
    ASSERT_TRUE(QFile::exists(home + QStringLiteral("/QORConf/pswd.cfg")));

    // The shipped start-up shortcut starts the panel.
    qor::ShortcutFile panel;
    ASSERT_TRUE(qor::ReadShortcutFile(QStringLiteral("C:\\qor\\root\\Startup\\Tolvane"), &panel));
    EXPECT_TRUE(panel.isShortcut());
    EXPECT_EQ(panel.kind(), qor::ShortcutType::QOR);
    EXPECT_EQ(panel.objectName, QStringLiteral("tolvane.exe"));

    // What the file manager shows: a file and a folder in the user's documents.
    const QString documents = home + QStringLiteral("/root/Documents");
    ASSERT_TRUE(QDir().mkpath(documents + QStringLiteral("/Projects")));
    QFile note(documents + QStringLiteral("/notes.txt"));
    ASSERT_TRUE(note.open(QIODevice::WriteOnly));
    note.write("A note.\r\n");
    note.close();

    // The power tool's countdowns and the progress window, which the session waits out, pass
    // ten times faster: each of their seconds is still a tenth of one to be seen.
    session.SetVariable(QStringLiteral("QOR_FAST_CLOCK"), QStringLiteral("10"));
    ASSERT_TRUE(session.Start()) << session.Error().toStdString();
}

void WholeSession::chooseTheDesktop()
{
    const QString sarnel = session.WaitForWindow(QStringLiteral("^Wellcome!$"));
    ASSERT_FALSE(sarnel.isEmpty()) << "Sarnel's window did not come up";
    EXPECT_TRUE(session.WaitUntil([&] { return session.WindowManagerName().contains(QStringLiteral("JWM")); }))
        << "the window manager: " << session.WindowManagerName().toStdString();
    sarnelPid = session.PidOf(sarnel);
    ASSERT_GT(sarnelPid, 0);

    session.Screenshot(QStringLiteral("sarnel"));

    // The first shell, the suite's desktop, chosen with the keyboard.
    session.Activate(sarnel);
    session.Keys({QStringLiteral("Home"), QStringLiteral("Return")});
    EXPECT_TRUE(session.WaitUntil([&] { return !session.IsVisible(sarnel); })) << "Sarnel stayed on the screen";
    EXPECT_TRUE(ProcessRuns(sarnelPid)) << "Sarnel ended after the choice";
}

void WholeSession::logOn()
{
    const QString logon = session.WaitForWindow(QStringLiteral("^Login$"));
    ASSERT_FALSE(logon.isEmpty()) << "the logon dialog did not come up";
    session.Screenshot(QStringLiteral("logon"));
    session.Activate(logon);
    session.Type(kUser);
    session.Keys({QStringLiteral("Tab")});
    session.Type(kPassword);
    session.Keys({QStringLiteral("Return")});
    EXPECT_TRUE(session.WaitUntil([&] { return !session.IsVisible(logon); })) << "the logon dialog stayed";
}

void WholeSession::endTheLogo()
{
    const QString logo = session.WaitForWindow(QStringLiteral("^QOR logo$"));
    ASSERT_FALSE(logo.isEmpty()) << "the logo window did not come up";
    desktopWindow = session.WaitForWindow(QStringLiteral("^Desktop$"));
    ASSERT_FALSE(desktopWindow.isEmpty()) << "the desktop window did not come up";

    const WindowBox centred(QPoint((1024 - 500) / 2, (768 - 350) / 2), QSize(500, 350));
    WindowBox box;
    EXPECT_TRUE(session.WaitUntil([&] { return (box = session.Geometry(logo)) == centred; }))
        << "the logo is not centred, 500 x 350: " << ::testing::PrintToString(box);
    EXPECT_TRUE(session.WaitUntil([&] { return session.StackingIndex(logo) > session.StackingIndex(desktopWindow); }))
        << "the logo is below the desktop";

    session.Screenshot(QStringLiteral("logo"));
    const qint64 logoPid = session.PidOf(logo);
    session.Click(box.center());
    EXPECT_TRUE(session.WaitUntil([&] { return !session.IsVisible(logo); })) << "a left click did not end the logo";
    EXPECT_TRUE(WaitForEnd(logoPid)) << "the logo program goes on";
}

void WholeSession::checkTheDesktop()
{
    ASSERT_FALSE(desktopWindow.isEmpty());
    EXPECT_TRUE(session.WindowTypes(desktopWindow).contains(QStringLiteral("_NET_WM_WINDOW_TYPE_DESKTOP")))
        << session.WindowTypes(desktopWindow).join(u' ').toStdString();
    WindowBox screen;
    EXPECT_TRUE(session.WaitUntil([&] { return (screen = session.Geometry(desktopWindow)) == WindowBox(0, 0, 1024, 768); }))
        << "the desktop does not fill the screen: " << ::testing::PrintToString(screen);

    // Every object of desktop.progs has its icon where the file puts it: no plain desktop
    // colour there, while the bare desktop around shows it.
    const QVector<wex::TDesktopObjectRecord> objects = DesktopObjects(progsOs2);
    ASSERT_FALSE(objects.isEmpty());
    QStringList missing;
    EXPECT_TRUE(session.WaitUntil([&] {
        const QImage shot = session.Screenshot(QStringLiteral("desktop-icons"));
        missing.clear();
        if (PixelsOf(shot, QRect(600, 300, 20, 20), kDesktopColour) != 400)
            missing << QStringLiteral("the bare desktop's colour");
        for (const wex::TDesktopObjectRecord& object : objects) {
            if (PixelsOf(shot, QRect(object.X, object.Y, 32, 32), kDesktopColour) >= 32 * 32 * 9 / 10)
                missing << QStringLiteral("no icon for %1 at %2,%3").arg(object.Caption).arg(object.X).arg(object.Y);
        }
        return missing.isEmpty();
    })) << missing.join(u'\n').toStdString();

    // The Documents icon opens the file manager, a normal window; a click on the bare desktop
    // leaves it on top.
    const auto documents = std::find_if(objects.begin(), objects.end(), [](const wex::TDesktopObjectRecord& o) {
        return o.FileName.compare(QStringLiteral("root\\Documents\\"), Qt::CaseInsensitive) == 0;
    });
    ASSERT_NE(documents, objects.end());
    session.DoubleClick(QPoint(documents->X + 16, documents->Y + 16));
    fileManagerWindow = session.WaitForWindowOf(QStringLiteral("brenvik"));
    ASSERT_FALSE(fileManagerWindow.isEmpty()) << "the Documents icon opened no file manager";
    // Started in its working folder, the home folder.
    EXPECT_EQ(WorkingFolderOf(session.PidOf(fileManagerWindow)), QDir(home).canonicalPath());
    const WindowBox fileManager = session.Geometry(fileManagerWindow);
    bareSpot = fileManager.right() < 900 ? QPoint(960, 600) : QPoint(600, fileManager.top() - 60);
    ASSERT_FALSE(fileManager.adjusted(-10, -40, 10, 10).contains(bareSpot));
    session.Click(bareSpot);
    EXPECT_TRUE(session.WaitUntil([&] { return session.ActiveWindow() == desktopWindow; }))
        << "the click did not reach the desktop";
    EXPECT_GT(session.StackingIndex(fileManagerWindow), session.StackingIndex(desktopWindow))
        << "the desktop came above the file manager";
    EXPECT_TRUE(session.IsVisible(fileManagerWindow));
}

void WholeSession::checkThePanel()
{
    panelWindow = session.WaitForWindow(QStringLiteral("^Tolvane$"));
    ASSERT_FALSE(panelWindow.isEmpty()) << "the start-up shortcut started no panel";
    EXPECT_TRUE(session.WindowTypes(panelWindow).contains(QStringLiteral("_NET_WM_WINDOW_TYPE_DOCK")))
        << session.WindowTypes(panelWindow).join(u' ').toStdString();
    // Started by the desktop from the start-up folder, in the home folder.
    EXPECT_EQ(WorkingFolderOf(session.PidOf(panelWindow)), QDir(home).canonicalPath());

    // A bar across the screen's bottom, which the work area leaves out.
    ASSERT_TRUE(session.WaitUntil([&] {
        bar = session.Geometry(panelWindow);
        return bar.width() == 1024 && bar.bottom() == 767 && bar.height() > 0;
    })) << "no bar across the screen's bottom: " << ::testing::PrintToString(bar);
    EXPECT_TRUE(session.WaitUntil([&] { return session.WorkArea() == QRect(0, 0, 1024, 768 - bar.height()); }))
        << "work area " << session.WorkArea().height() << " for a bar of " << bar.height();

    // The bar shows its colour, the desktop its own above it.
    int barPixels = 0, desktopPixels = 0;
    EXPECT_TRUE(session.WaitUntil([&] {
        const QImage shot = session.Screenshot(QStringLiteral("panel"));
        barPixels = PixelsOf(shot, bar, kBarColour);
        desktopPixels = PixelsOf(shot, QRect(bareSpot, QSize(10, 10)), kDesktopColour);
        return barPixels > bar.width() * bar.height() / 3 && desktopPixels == 100;
    })) << "the bar's colour: " << barPixels << " pixels; the desktop's colour: " << desktopPixels << " of 100";
}

void WholeSession::dragFromTheFileManager()
{
    ASSERT_FALSE(fileManagerWindow.isEmpty());
    ASSERT_FALSE(panelWindow.isEmpty());
    session.Activate(fileManagerWindow);
    QVector<QRect> items;
    ASSERT_TRUE(session.WaitUntil([&] { return (items = session.ListedItems(session.Geometry(fileManagerWindow))).size() == 2; }))
        << "the file manager does not show Projects and notes.txt: " << items.size() << " items";
    // Each is taken by its picture, above its caption.
    const QPoint folderItem(items[0].center().x(), items[0].top() + 12);
    const QPoint fileItem(items[1].center().x(), items[1].top() + 12);

    // The file onto the bare desktop: a new APP object where it was let go.
    const qsizetype objectsBefore = DesktopObjects(progsOs2).size();
    ASSERT_TRUE(session.Drag(fileItem, bareSpot));
    ASSERT_TRUE(session.WaitUntil([&] { return DesktopObjects(progsOs2).size() > objectsBefore; }))
        << "the drop on the desktop added no object";
    const wex::TDesktopObjectRecord added = DesktopObjects(progsOs2).constLast();
    EXPECT_EQ(added.ObjectType, QStringLiteral("APP"));
    EXPECT_EQ(added.FileName.toLower(), QStringLiteral("c:\\qor\\root\\documents\\notes.txt"));
    // The gesture lets go two pixels past its target.
    EXPECT_EQ(QPoint(added.X, added.Y), bareSpot + QPoint(2, 2)) << "not at the drop point";

    // The folder onto the bar: a FOLDER record at the end of qpanel.progs, and one more button.
    const QString programs = QStringLiteral("C:\\qor\\QORConf\\qpanel.progs");
    const qsizetype buttonsBefore = tolvane::ReadProgramList(programs).size();
    const QImage before = session.Screenshot(QStringLiteral("before-bar-drop"));
    ASSERT_TRUE(session.Drag(folderItem, bar.center()));
    ASSERT_TRUE(session.WaitUntil([&] { return tolvane::ReadProgramList(programs).size() > buttonsBefore; }))
        << "the drop on the bar added no button";
    const tolvane::TPanelProgram folder = tolvane::ReadProgramList(programs).constLast();
    EXPECT_EQ(folder.ProgType, QStringLiteral("FOLDER"));
    EXPECT_EQ(folder.Path.toLower(), QStringLiteral("c:\\qor\\root\\documents\\projects\\"));
    QImage after;
    EXPECT_TRUE(session.WaitUntil([&] {
        after = session.Screenshot(QStringLiteral("bar-drop"));
        return PixelsOf(after, bar, kBarColour) < PixelsOf(before, bar, kBarColour) - 16 * 16;
    })) << "no new button on the bar";
    // The dropped file's icon on the desktop.
    EXPECT_LT(PixelsOf(after, QRect(added.X, added.Y, 32, 32), kDesktopColour), 32 * 32 * 9 / 10)
        << "no icon at the drop point";
}

void WholeSession::bringBackFromTheOtherDesktop()
{
    ASSERT_FALSE(fileManagerWindow.isEmpty());
    ASSERT_FALSE(panelWindow.isEmpty());
    const int programButtons = int(tolvane::ReadProgramList(QStringLiteral("C:\\qor\\QORConf\\qpanel.progs")).size());
    ExpectWindowComesBackFromTheOtherDesktop(session, panelWindow, fileManagerWindow, programButtons);
}

void WholeSession::shutDownFromTheDesktopMenu()
{
    ASSERT_FALSE(desktopWindow.isEmpty());
    // The desktop menu at the bare spot. Its shut-down command is the fourth item from the
    // bottom (under it: the "New" and command-window submenus and the about item); the arrow
    // keys reach it from the bottom as a user does.
    const QString dialog = session.ChooseFromDesktopMenu(bareSpot, 4, QStringLiteral("^Shutdown$"));
    ASSERT_FALSE(dialog.isEmpty()) << "the shut-down dialog did not come up";
    session.Screenshot(QStringLiteral("shutdown-dialog"));
    // "Suspend" (the standby state), the last of four choices: 220 x 20 at 10, 7 of the group
    // box (125 high) at 42, 50 of the dialog's 235 pixels of height, counted from the bottom;
    // its text a little further right, where the dialog's width, fitted to its texts, keeps
    // it. Turn off ends the session (the test LeavingTheSession.TurnOff*); the desktop stays
    // through a standby.
    session.Activate(dialog);
    session.Click(session.Geometry(dialog).topLeft() + QPoint(110, 235 - 50 - 125 + (125 - 7 - 20) + 10));
    session.Keys({QStringLiteral("Return")});
    const QString progress = session.WaitForWindowOf(QStringLiteral("wex"), {desktopWindow, dialog});
    EXPECT_FALSE(progress.isEmpty()) << "no progress window";
    EXPECT_TRUE(session.WaitUntil([&] { return session.StackingIndex(progress) > session.StackingIndex(dialog); }))
        << "the progress window is not above the dialog";
    session.Screenshot(QStringLiteral("performing"));
    // The simulated device's log: power management enabled, one power state "standby" for
    // every device, no shut-down of the file systems, and the device closed when the power
    // tool ended.
    const QString apmLog = session.Root() + QStringLiteral("/apm.log");
    EXPECT_TRUE(session.WaitUntil([&] { return ReadSmallFile(apmLog).contains(QStringLiteral("\nclose")); }))
        << "the power tool did not run to its end:\n" << ReadSmallFile(apmLog).toStdString();
    const QStringList requests = ReadSmallFile(apmLog).split(u'\n', Qt::SkipEmptyParts);
    EXPECT_EQ(requests.filter(QRegularExpression(QStringLiteral("^shutdown "))).size(), 0);
    EXPECT_EQ(requests.filter(QStringLiteral("ioctl 0C 40 in 06 00 00 00 01 00 01 00 ")).size(), 1)
        << "no single standby:\n" << requests.join(u'\n').toStdString();
    // Nothing reached the machine's own power service.
    EXPECT_EQ(ReadSmallFile(actionsLog), QString());

    // The library's progress window holds the desktop for its 20 seconds; then the dialog
    // closes and the desktop serves the session again.
    EXPECT_TRUE(session.WaitUntil([&] { return !session.IsVisible(dialog) && !session.IsVisible(progress); }))
        << "the shut-down dialog or the progress window stayed";
}

void WholeSession::endTheSessionAtLogout()
{
    // After the choice Sarnel stays hidden to the end.
    EXPECT_TRUE(session.WindowsNamed(QStringLiteral("^Wellcome!$")).isEmpty()) << "Sarnel came back";

    // An icon moved on the desktop: the file learns its place only as the desktop closes.
    QVector<wex::TDesktopObjectRecord> objectsBefore = DesktopObjects(progsOs2);
    const auto editor = std::find_if(objectsBefore.begin(), objectsBefore.end(), [](const wex::TDesktopObjectRecord& o) {
        return o.FileName == u"editor";
    });
    ASSERT_NE(editor, objectsBefore.end());
    const QRect oldPlace(editor->X, editor->Y, 32, 32);
    const QPoint target(700, 100);
    ASSERT_TRUE(session.DragWithinProgram(oldPlace.center(), target));
    QImage moved;
    ASSERT_TRUE(session.WaitUntil([&] {
        moved = session.Screenshot(QStringLiteral("icon-moved"));
        return PixelsOf(moved, oldPlace, kDesktopColour) == 32 * 32;
    })) << "the Editor icon did not move";
    desktopProgs = markOf(progs);
    wexCfg = markOf(home + QStringLiteral("/QORConf/wex.cfg"));
    quickNotes = markOf(home + QStringLiteral("/root/Home/quicknotes.txt"));
    tolvaneCfg = markOf(home + QStringLiteral("/QORConf/tolvane.cfg"));
    const QList<qint64> programs = session.MarkedProcesses();
    ASSERT_FALSE(programs.isEmpty());

    // Started without a session bus, the session runs its own, in a folder of the user's, and
    // no program of the session started another (dbus-launch) for the end to wait for.
    const QString address = EnvironmentValue(sarnelPid, QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    const QRegularExpressionMatch socket = QRegularExpression(QStringLiteral("^unix:path=([^,]+)")).match(address);
    ASSERT_TRUE(socket.hasMatch()) << "the session's bus: " << address.toStdString();
    const QString busFolder = QFileInfo(socket.captured(1)).absolutePath();
    EXPECT_TRUE(QFileInfo(socket.captured(1)).exists()) << socket.captured(1).toStdString();
    EXPECT_EQ(QFileInfo(busFolder).permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ExeOther
                                                    | QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup),
              QFile::Permissions()) << busFolder.toStdString();
    const auto busProcesses = [&] {
        QList<qint64> found;
        for (qint64 pid : ProcessIds()) {
            if (ProcessRuns(pid) && CommandOf(pid) == u"dbus-daemon"
                && ReadSmallFile(QStringLiteral("/proc/%1/cmdline").arg(pid)).contains(busFolder))
                found << pid;
        }
        return found;
    };
    EXPECT_EQ(busProcesses().size(), 1) << "not one bus of the session's own";
    for (qint64 pid : programs) {
        EXPECT_NE(CommandOf(pid), QStringLiteral("dbus-launch")) << "a program of the session started a bus of its own";
        EXPECT_NE(CommandOf(pid), QStringLiteral("dbus-daemon")) << "a bus carries the session's mark";
    }

    // The display manager ends the session as it does at logout.
    ASSERT_TRUE(session.EndWithSignal(SIGTERM)) << "the session did not end";
    EXPECT_TRUE(busProcesses().isEmpty()) << "the session's bus outlived it";
    EXPECT_FALSE(QFileInfo::exists(busFolder)) << "the session's bus left its folder";
    for (qint64 pid : programs)
        EXPECT_FALSE(ProcessRuns(pid)) << CommandOf(pid).toStdString() << " goes on";
    EXPECT_TRUE(rewrittenSince(desktopProgs, progs)) << "desktop.progs was not saved";
    EXPECT_TRUE(rewrittenSince(wexCfg, home + QStringLiteral("/QORConf/wex.cfg"))) << "wex.cfg was not saved";
    // No note was written in this session: no file for none.
    EXPECT_FALSE(quickNotes.exists) << "quicknotes.txt was there before the end";
    EXPECT_FALSE(QFile::exists(home + QStringLiteral("/root/Home/quicknotes.txt"))) << "the logout left a quicknotes.txt of no notes";
    EXPECT_TRUE(rewrittenSince(tolvaneCfg, home + QStringLiteral("/QORConf/tolvane.cfg"))) << "tolvane.cfg was not saved";
    // Every object kept, the moved one where it was seen last, under the pointer that let go.
    const QVector<wex::TDesktopObjectRecord> objectsAfter = DesktopObjects(progsOs2);
    ASSERT_EQ(objectsAfter.size(), objectsBefore.size());
    for (qsizetype i = 0; i < objectsAfter.size(); ++i) {
        if (objectsAfter[i].FileName != u"editor") {
            EXPECT_EQ(objectsAfter[i], objectsBefore[i]) << objectsAfter[i].Caption.toStdString() << " changed";
            continue;
        }
        const QRect place(objectsAfter[i].X, objectsAfter[i].Y, 32, 32);
        EXPECT_TRUE(place.contains(target)) << "the Editor icon saved at " << place.x() << "," << place.y();
        EXPECT_LT(PixelsOf(moved, place, kDesktopColour), 32 * 32 * 9 / 10) << "the saved place showed no icon";
    }
}

TEST_F(WholeSession, EveryStepAsTheUserMeetsIt)
{
    if (const QString missing = SessionDriver::MissingTool(); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString() << " is not installed";
    if (!session.SkipReason().isEmpty())
        GTEST_SKIP() << session.SkipReason().toStdString();

    static const Step steps[] = {
        {"0 the home folder installed, the session started", "start", &WholeSession::installTheHomeFolder},
        {"1 Sarnel's window, the desktop chosen", "desktop-chosen", &WholeSession::chooseTheDesktop},
        {"2 the logon dialog", "logged-on", &WholeSession::logOn},
        {"3 the logo window", "logo-ended", &WholeSession::endTheLogo},
        {"4 the desktop window and its icons", "desktop", &WholeSession::checkTheDesktop},
        {"5 the panel, started from the start-up folder", "panel", &WholeSession::checkThePanel},
        {"6 dragging from the file manager onto the desktop and the bar", "dropped", &WholeSession::dragFromTheFileManager},
        {"7 the file manager on the other desktop, back from the panel and the window list", "keys",
         &WholeSession::bringBackFromTheOtherDesktop},
        {"8 the desktop menu's shut-down command", "stood-by", &WholeSession::shutDownFromTheDesktopMenu},
        {"9 an icon moved, then the session ended at logout", "ended", &WholeSession::endTheSessionAtLogout},
    };
    // QOR_SESSION_STEPS=N runs the first N steps only (show-session.sh's own test).
    bool limited = false;
    const int limit = qEnvironmentVariableIntValue("QOR_SESSION_STEPS", &limited);
    int run = 0;
    for (const Step& step : steps) {
        if (limited && run++ >= limit)
            return;
        SCOPED_TRACE(std::string("step ") + step.name);
        (this->*step.run)();
        session.Screenshot(QLatin1String(step.picture));
        if (HasFailure()) {
            std::cout << "WholeSession: stopped at step " << step.name << "; screenshots in "
                      << session.ShotsFolder().toStdString() << std::endl;
            return;
        }
    }
}

} // namespace
