// The panel menu: its place above or below the bar, closing on Esc and when another window
// becomes active, where its pop-up menus open, and its buttons' commands.
#include "panel/tests/PanelMenuTestSupport.h"

#include "panel/PanelMenu.h"
#include "panel/RunDialog.h"

#include "controls/XplorBtn.h"
#include "platform/pm/Geometry.h"
#include "platform/pm/IconHandles.h"
#include "platform/testing/Waiting.h"

#include <QAction>
#include <QCursor>
#include <QDir>
#include <QMenu>
#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace tolvane;
using namespace tolvane::testing;

namespace {

class PanelMenu : public PanelMenuTest {
protected:
    // The menu as the main button shows it, and active.
    TMMenu& showMenu()
    {
        if (!form)
            start();
        TMMenu& menu = form->MMenu();
        if (!menu.isVisible())
            QTest::mouseClick(form->MainButton, Qt::LeftButton);
        EXPECT_TRUE(menu.isVisible());
        EXPECT_TRUE(QTest::qWaitForWindowActive(&menu));
        return menu;
    }

    void click(QWidget* button) { QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5)); }
};

// Folder buttons, each with the folder's icon.
QByteArray programRecords(int count)
{
    QByteArray text = "//Programs on Panel (near the menu button): [type, name, path, parameters]\r\n";
    for (int i = 1; i <= count; ++i)
        text += "FOLDER\r\n\r\nroot\\\r\nroot\r\n\r\n";
    return text;
}

} // namespace

TEST_F(PanelMenu, StandsOnTheBarOrBelowABarAtTheTop)
{
    struct Case {
        const char* settings;
        QRect menu;
    } cases[] = {
        // The bar 40 high at the bottom: the menu's lower edge on its upper edge.
        {"", {0, 768 - 40 - 295, 171, 295}},
        {"bottom=20\r\n", {0, 768 - 60 - 295, 171, 295}},
        // A centred bar of the indicator, the main button and 40: its left edge.
        {"DynamicSize=yes\r\n", {442, 768 - 40 - 295, 171, 295}},
        // At the top the menu would leave the screen: it hangs below the bar.
        {"bottom=728\r\n", {0, 40, 171, 295}},
        {"bottom=600\r\n", {0, 40, 171, 295}},
    };
    for (const Case& c : cases) {
        settings(c.settings);
        start();
        TMMenu& menu = showMenu();
        EXPECT_EQ(menu.geometry(), c.menu) << c.settings;
        EXPECT_EQ(menu.BorderStyle(), pm::bsStealth) << c.settings;
        EXPECT_FALSE(menu.ShowsInWindowList()) << c.settings;
    }
}

TEST_F(PanelMenu, EscClosesItAndOtherKeysDoNot)
{
    TMMenu& menu = showMenu();
    QTest::keyClick(&menu, Qt::Key_A);
    QTest::keyClick(&menu, Qt::Key_Return);
    EXPECT_TRUE(menu.isVisible());
    QTest::keyClick(&menu, Qt::Key_Escape);
    EXPECT_FALSE(menu.isVisible());
    EXPECT_TRUE(form->isVisible());
}

TEST_F(PanelMenu, ClosesWhenAnotherWindowBecomesActive)
{
    // The run dialog it opens.
    TMMenu& menu = showMenu();
    click(menu.bRun);
    EXPECT_TRUE(form->RunForm->isVisible());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form->RunForm.get()));
    EXPECT_FALSE(menu.isVisible());

    // The bar.
    showMenu();
    QCursor::setPos(form->mapToGlobal(QPoint(500, 20)));
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    EXPECT_FALSE(menu.isVisible());

    // The bar, activated by a press on the main button: its click closes the menu.
    showMenu();
    QCursor::setPos(form->MainButton->mapToGlobal(QPoint(10, 10)));
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    EXPECT_TRUE(menu.isVisible());
    QTest::mouseClick(form->MainButton, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_FALSE(menu.isVisible());
}

TEST_F(PanelMenu, PopUpMenusOpenAtTheirPoints)
{
    for (const char* folder : {"Programs", "Bookmarks", "Documents"})
        shortcut(QStringLiteral("root/%1/Item").arg(QLatin1String(folder)), "APP", "C:\\apps\\x.exe");
    struct Case {
        const char* settings;
        pm::TPoint progs, favor, docs; // lower-left corners
    } cases[] = {
        // The documents menu: the menu's distance from the top (433) less the bookmarks
        // button's from the menu's top (295 - 159 - 34).
        {"", {171, 198}, {171, 159}, {171, 433 - 102}},
        {"bottom=20\r\n", {171, 198}, {171, 159}, {171, 413 - 102}},
    };
    for (const Case& c : cases) {
        settings(c.settings);
        start();
        TMMenu& menu = showMenu();
        const struct {
            QWidget* button;
            QMenu* popup;
            pm::TPoint point;
        } popups[] = {{menu.bProgs, menu.pmProgs, c.progs}, {menu.bFavor, menu.pmFavor, c.favor},
                      {menu.bDocs, menu.pmDocs, c.docs}};
        for (const auto& p : popups) {
            click(p.button);
            ASSERT_TRUE(QTest::qWaitFor([&p] { return p.popup->isVisible(); }, qor::testing::kWaitLimitMs)) << c.settings;
            EXPECT_EQ(pm::PmScreenPoint(p.popup->geometry().bottomLeft()), p.point) << c.settings;
            p.popup->hide();
        }
    }
}

TEST_F(PanelMenu, HelpOpensTheFirstHelpFileOrTheAboutBox)
{
    struct Case {
        QStringList files;
        const char* program; // "": the about box
        const char* opened;
    } cases[] = {
        {{"readme_en.txt"}, "e.exe", "C:\\qor\\readme_en.txt"},
        {{"qor_help_ru.inf", "readme_en.txt"}, "view.exe", "C:\\qor\\qor_help_ru.inf"},
        {{"readme_en.txt", "readme_ru.txt"}, "e.exe", "C:\\qor\\readme_ru.txt"},
        {{"qor_help_ru.inf", "qor_help_en.inf"}, "view.exe", "C:\\qor\\qor_help_en.inf"},
        {{"qor_help_en.inf", "Help/tolvane.inf"}, "view.exe", "C:\\qor\\Help\\tolvane.inf"},
        {{}, "", ""},
    };
    for (const Case& c : cases) {
        for (const char* name : {"readme_en.txt", "readme_ru.txt", "qor_help_en.inf", "qor_help_ru.inf"})
            QFile::remove(drive.host(QStringLiteral("qor/") + QLatin1String(name)));
        QFile::remove(drive.host(QStringLiteral("qor/Help/tolvane.inf")));
        for (const QString& file : c.files)
            drive.write(QStringLiteral("qor/") + file, "help\r\n");
        start();
        QSignalSpy about(form->mAbout, &QAction::triggered);
        TMMenu& menu = showMenu();
        click(menu.bHelp);
        const QVector<os2::SessionStart> starts = takeStarts();
        if (*c.program) {
            ASSERT_EQ(starts.size(), 1) << c.opened;
            EXPECT_EQ(starts[0].data.PgmName, QLatin1String(c.program));
            EXPECT_EQ(starts[0].data.PgmInputs, QStringLiteral("\"%1\"").arg(QLatin1String(c.opened)));
            EXPECT_EQ(about.count(), 0) << c.opened;
        } else {
            EXPECT_TRUE(starts.isEmpty());
            EXPECT_EQ(about.count(), 1) << "the bar's About command";
        }
    }
}

// Used at once, before the bar's own menus have been made, the help button without a help
// file still runs the bar's About command.
TEST_F(PanelMenu, HelpWithoutAHelpFileAtOnceRunsTheAbout)
{
    form = std::make_unique<TMainForm>(imports, ProgramFolder);
    form->show();
    ASSERT_EQ(form->mAbout, nullptr);
    form->BQIONCLICK();
    form->MMenu().bHelp->click();
    EXPECT_TRUE(takeStarts().isEmpty());
    EXPECT_EQ(FakeDialogs::calls, QStringList{QStringLiteral("about")});
}

// As the file manager's own Drives command: the folder below the home folder, holding a
// drive shortcut for each drive of the drive table.
TEST_F(PanelMenu, DrivesOpensTheFileManagerOnTheDrivesFolder)
{
    drive.mkdir(QStringLiteral("cd"));
    drive.mkdir(QStringLiteral("qor/root/Drives"));
    qor::testing::ScopedEnv drives("QOR_DRIVES",
                                   QFile::encodeName(QStringLiteral("C=%1;D=%1/cd:cdrom").arg(drive.root())));
    struct Case {
        const char* general;
        const char* params;
        QStringList shortcuts; // line 3 and 4 of each file in root/Drives
    } cases[] = {
        // No key: the program folder itself, where nothing is made.
        {"", "\"C:\\qor\\\"", {}},
        {"userdrives=\\root\\Drives\r\n", "\"C:\\qor\\root\\Drives\\\"", {"CD-ROM D:\\", "HDD C:\\"}},
    };
    for (const Case& c : cases) {
        general(c.general);
        TMMenu& menu = showMenu();
        click(menu.bDisks);
        const QVector<os2::SessionStart> starts = takeStarts();
        ASSERT_EQ(starts.size(), 1) << c.general;
        EXPECT_EQ(starts[0].data.PgmName, QStringLiteral("C:\\qor\\brenvik.exe"));
        EXPECT_EQ(starts[0].data.PgmInputs, QLatin1String(c.params));
        EXPECT_EQ(os2::CurrentFolder(), QStringLiteral("C:\\qor"));
        QStringList shortcuts;
        for (const QString& name : QDir(drive.host(QStringLiteral("qor/root/Drives"))).entryList(QDir::Files)) {
            const QList<QByteArray> lines = drive.read(QStringLiteral("qor/root/Drives/") + name).split('\n');
            ASSERT_GE(lines.size(), 4) << name.toStdString();
            shortcuts << QString::fromLatin1(lines[2].trimmed() + ' ' + lines[3].trimmed());
        }
        shortcuts.sort();
        EXPECT_EQ(shortcuts, c.shortcuts) << c.general;
    }
}

// The bar's search program, else the file manager's; without either the user is told where
// to name one and which search program this machine has (or that it has none), and nothing
// starts, not even the command processor.
TEST_F(PanelMenu, FindStartsTheSearchProgramOrSaysWhereToSetOne)
{
    struct Case {
        const char* settings;
        const char* fileManager; // brenvik.cfg
        const char* started;     // "": nothing
        const char* path;        // the folder PATH names
        const char* told;
    } cases[] = {
        {"Finder=C:\\tools\\find.exe\r\n", "FindUtil=catfish\r\n", "C:\\tools\\find.exe", "tools", ""},
        {"Finder=\r\n", "FindUtil=catfish\r\n", "catfish", "tools", ""},
        {"", "", "", "tools", "notice No search program is set. Use kfind.|Find"},
        {"Finder=\r\n", "FindUtil=\r\n", "", "none", "notice No search program is set. Install one.|Find"},
    };
    drive.write(QStringLiteral("qor/Languages/en_en.nls"),
                "qpFind=Find\r\nqpNoFinder=No search program is set.\r\nqorSearchToolFound=Use %1.\r\n"
                "qorNoSearchTool=Install one.\r\n");
    general("language=en_en\r\n");
    drive.write(QStringLiteral("tools/kfind"), "#!/bin/sh\n");
    QFile::setPermissions(drive.host(QStringLiteral("tools/kfind")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    drive.mkdir(QStringLiteral("none"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings + std::string("|") + c.fileManager);
        qor::testing::ScopedEnv path("PATH", drive.host(QLatin1String(c.path)).toUtf8());
        settings(c.settings);
        drive.write(QStringLiteral("qor/QORConf/brenvik.cfg"), c.fileManager);
        FakeDialogs::calls.clear();
        start();
        TMMenu& menu = showMenu();
        click(menu.bFind);
        const QVector<os2::SessionStart> starts = takeStarts();
        if (*c.started) {
            ASSERT_EQ(starts.size(), 1);
            EXPECT_EQ(starts[0].data.PgmName, QLatin1String(c.started));
            EXPECT_EQ(starts[0].data.PgmInputs, QString());
            EXPECT_TRUE(FakeDialogs::calls.isEmpty());
        } else {
            EXPECT_TRUE(starts.isEmpty());
            EXPECT_EQ(FakeDialogs::calls, QStringList{QString::fromUtf8(c.told)});
        }
    }
}

TEST_F(PanelMenu, ShutDownShowsTheLibrarysTurnOffDialog)
{
    TMMenu& menu = showMenu();
    click(menu.bShutDown);
    EXPECT_EQ(FakeDialogs::calls, QStringList{QStringLiteral("shutdown")});
    EXPECT_TRUE(takeStarts().isEmpty());
}

TEST_F(PanelMenu, RebootAsksFirstWhenTheSettingsSaySo)
{
    struct Case {
        const char* general;
        uint16_t answer;
        bool asked;
        bool started;
    } cases[] = {
        {"", 1, false, true},
        {"askforshutdown=0\r\n", 1, false, true},
        {"askforshutdown=no\r\n", 1, false, true},
        {"askforshutdown=1\r\n", 1, true, false},  // Cancel
        {"askforshutdown=1\r\n", 0, true, true},   // OK
        {"askforshutdown=2\r\n", 1, true, false},
    };
    start();
    // Never shown: reachable only through its handler.
    EXPECT_FALSE(form->MMenu().bReboot->isVisible());
    for (const Case& c : cases) {
        general(c.general);
        FakeDialogs::calls.clear();
        FakeDialogs::messageBoxAnswer = c.answer;
        form->MMenu().bRebootOnClick();
        const QStringList asked =
            c.asked ? QStringList{QStringLiteral("message \r\nПерезагрузить системму?|Перезагрузка")} : QStringList{};
        EXPECT_EQ(FakeDialogs::calls, asked) << c.general;
        const QVector<os2::SessionStart> starts = takeStarts();
        ASSERT_EQ(starts.size(), c.started ? 1 : 0) << c.general;
        if (c.started) {
            EXPECT_EQ(starts[0].data.PgmName, QStringLiteral("shutdown.exe"));
            EXPECT_EQ(starts[0].action, QStringLiteral("poweroff")) << "recorded, not carried out";
        }
    }
}

TEST_F(PanelMenu, TheSmileReloadsTheButtonsAndTheFolderMenus)
{
    shortcut(QStringLiteral("root/Programs/Editor"), "APP", "C:\\apps\\e.exe");
    programs(programRecords(2));
    start();
    const int icons = pm::LiveIconHandles();
    const QPointer<QWidget> first = form->Program(1).Button;
    ASSERT_EQ(form->MMenu().pmProgs->actions().size(), 1);

    // A shortcut rewritten in place, the folder holding the same names: the reload reads it
    // again, and the item shows the suite's program it now starts.
    shortcut(QStringLiteral("root/Programs/Editor"), "APP", "galvim");
    programs(programRecords(3));
    QTest::mouseDClick(form->MMenu().bRefresh, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(first.isNull()) << "the old buttons are freed";
    EXPECT_EQ(form->ProgramCount(), 3);
    EXPECT_EQ(pm::LiveIconHandles(), icons + 1) << "one icon per button, the old ones given back";
    EXPECT_EQ(form->width(), 1024);
    // The folder menus are built anew as they next open.
    click(showMenu().bProgs);
    ASSERT_TRUE(form->MMenu().pmProgs->isVisible());
    form->MMenu().pmProgs->hide();
    ASSERT_EQ(form->MMenu().pmProgs->actions().size(), 1);
    EXPECT_EQ(form->MMenu().pmProgs->actions().first()->text(), QStringLiteral("Адресная книга Galvim"));

    // An empty table only reloads.
    programs("");
    QTest::mouseDClick(form->MMenu().bRefresh, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(form->ProgramCount(), 0);
    EXPECT_EQ(pm::LiveIconHandles(), icons - 2);
}
