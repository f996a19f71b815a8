// The panel menu of the program tolvane under a private X server with a window manager: the
// main button opens and closes it, a click elsewhere on the bar closes it, and so does Esc;
// Enter in its run dialog runs the command typed, a document of its documents menu opens
// with its program, or without one in the editor or not at all and said so, and a document
// saved since shows there.
#include "panel/tests/TolvaneUnderX.h"

#include "platform/os/CommandLine.h"
#include "platform/testing/PrivateXServer.h"

#include <QPoint>
#include <QRegularExpression>
#include <gtest/gtest.h>

using qor::testing::PrivateXServer;
using namespace tolvane::testing;

namespace {

// The bar is 40 high on the bottom edge of the 768-pixel screen; its main button 36 square,
// 16 from its left. The menu is 295 high.
constexpr int MainButtonX = 30;
constexpr int MainButtonY = 768 - 20;
constexpr int MenuHeight = 295;

// The menu as the main button opens it: its window, or "".
QString OpenMenu(const PrivateXServer& x)
{
    ClickAt(x, MainButtonX, MainButtonY);
    const QString menu = x.WaitForWindow(QStringLiteral("^ $"));
    return !menu.isEmpty() && WaitForMapState(x, menu, true) ? menu : QString();
}

// The upper-left corner of a window on the screen.
QPoint UpperLeft(const PrivateXServer& x, const QString& id)
{
    const QString info = x.RunTool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id});
    const auto number = [&](const char* label) {
        const QRegularExpressionMatch m =
            QRegularExpression(QLatin1String(label) + QStringLiteral(":\\s*(-?\\d+)")).match(info);
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    };
    return {number("Absolute upper-left X"), number("Absolute upper-left Y")};
}

// Opens the documents menu from the panel menu (opened again when it has closed) and
// chooses its n-th item with the keyboard; false when a menu did not come up.
bool ChooseDocument(const PrivateXServer& x, const QString& menu, int n)
{
    if (!x.RunTool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), menu}).contains(QStringLiteral("IsViewable")))
        ClickAt(x, MainButtonX, MainButtonY);
    if (!WaitForMapState(x, menu, true))
        return false;
    const QPoint corner = UpperLeft(x, menu);
    const QStringList before = PanelWindows(x);
    // The documents button: 8 from the menu's left edge, 154 x 34, its lower edge 121
    // above the menu's.
    ClickAt(x, corner.x() + 8 + 77, corner.y() + MenuHeight - 121 - 17);
    if (WaitForNewPanelWindow(x, before).isEmpty())
        return false;
    QStringList keys{QStringLiteral("key")};
    for (int i = 0; i < n; ++i)
        keys << QStringLiteral("Down");
    x.RunTool(QStringLiteral("xdotool"), keys << QStringLiteral("Return"));
    return true;
}

using PanelMenuX11 = TolvaneX11Test;

} // namespace

TEST_F(PanelMenuX11, TheMainButtonOpensAndClosesItAndOtherWindowsCloseIt)
{
    QString failure;
    const QString bar = run.Start(x, &failure);
    ASSERT_FALSE(bar.isEmpty()) << failure.toStdString();

    const QString menu = OpenMenu(x);
    ASSERT_FALSE(menu.isEmpty());
    QString place;
    EXPECT_TRUE(qor::testing::WaitUntil([&] {
        place = x.RunTool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), menu});
        return place.contains(QStringLiteral("Absolute upper-left Y:  433"));
    })) << "waited for the menu at 433: " << place.toStdString();

    ClickAt(x, MainButtonX, MainButtonY);
    EXPECT_FALSE(WaitForMapState(x, menu, false)) << "the main button closes it";
    ClickAt(x, MainButtonX, MainButtonY);
    EXPECT_TRUE(WaitForMapState(x, menu, true)) << "and opens it again";
    ClickAt(x, 600, MainButtonY);
    EXPECT_FALSE(WaitForMapState(x, menu, false)) << "the bar, active, closes it";

    ClickAt(x, MainButtonX, MainButtonY);
    ASSERT_TRUE(WaitForMapState(x, menu, true));
    x.RunTool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")});
    EXPECT_FALSE(WaitForMapState(x, menu, false)) << "Esc closes it";
}

// As the user meets it: the run button, a command typed, Enter.
TEST_F(PanelMenuX11, EnterInTheRunDialogRunsTheTypedCommand)
{
    ASSERT_TRUE(run.Write(QStringLiteral("QORConf/general.cfg"), "language=en_en\r\n"));
    ASSERT_TRUE(run.Write(QStringLiteral("Languages/en_en.nls"), "qpRun=Run\r\n"));
    QString failure;
    ASSERT_FALSE(run.Start(x, &failure).isEmpty()) << failure.toStdString();

    const QString menu = OpenMenu(x);
    ASSERT_FALSE(menu.isEmpty()) << run.Report();
    // The run button: 48 from the menu's left edge, 34 square, standing 6 pixels below the
    // menu's lower edge.
    const QPoint corner = UpperLeft(x, menu);
    ClickAt(x, corner.x() + 48 + 17, corner.y() + MenuHeight - 14);
    const QString dialog = x.WaitForWindow(QStringLiteral("^Run$"));
    ASSERT_FALSE(dialog.isEmpty()) << run.Report();
    ASSERT_TRUE(WaitForFocus(x, dialog)) << "the dialog takes the keyboard";

    x.RunTool(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("galvim")});
    x.RunTool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")});
    EXPECT_TRUE(run.WaitForStart([](const os2::SessionStart& start) {
        return start.data.PgmName == u"galvim" && start.data.PgmInputs.isEmpty();
    })) << run.Report();
    EXPECT_FALSE(WaitForMapState(x, dialog, false)) << "and hides";
}

// A document of the documents folder opens with the program of its association; one saved
// while the panel runs is in the menu the next time it opens.
TEST_F(PanelMenuX11, DocumentsOpenWithTheirProgramAndNewOnesShow)
{
    ASSERT_TRUE(run.Write(QStringLiteral("QORConf/general.cfg"),
                          "userprograms=\\root\\Programs\r\nuserbookmarks=\\root\\Bookmarks\r\n"
                          "userdocs=\\root\\Documents\r\n"));
    ASSERT_TRUE(run.Write(QStringLiteral("QORConf/Associations.cfg"),
                          "//associations\r\n//extension, program, picture\r\n.txt\r\neditor\r\ntext.ico\r\n\r\n"));
    ASSERT_TRUE(run.Write(QStringLiteral("root/Documents/first.txt"), "first\r\n"));
    QString failure;
    ASSERT_FALSE(run.Start(x, &failure, true).isEmpty()) << failure.toStdString();
    const QString menu = OpenMenu(x);
    ASSERT_FALSE(menu.isEmpty()) << run.Report();

    const auto opened = [&](const char* name) {
        return run.WaitForStart([name](const os2::SessionStart& start) {
            const QStringList arguments = os2::SplitArguments(start.data.PgmInputs);
            return start.data.PgmName == u"editor" && arguments.size() == 1
                && arguments.first().endsWith(QStringLiteral("\\root\\Documents\\") + QLatin1String(name));
        });
    };

    ASSERT_TRUE(ChooseDocument(x, menu, 1)) << "the documents menu opens";
    EXPECT_TRUE(opened("first.txt")) << run.Report();

    ASSERT_TRUE(run.Write(QStringLiteral("root/Documents/todo.txt"), "saved later\r\n"));
    ASSERT_TRUE(ChooseDocument(x, menu, 2)) << "the documents menu opens again";
    EXPECT_TRUE(opened("todo.txt")) << run.Report();
}

// A document of no known kind: a text opens in the suite's editor; a picture no association
// names opens nothing, and a box under its name says that no program is set for its kind.
TEST_F(PanelMenuX11, DocumentsWithoutAnAssociation)
{
    ASSERT_TRUE(run.Write(QStringLiteral("QORConf/general.cfg"),
                          "userprograms=\\root\\Programs\r\nuserbookmarks=\\root\\Bookmarks\r\n"
                          "userdocs=\\root\\Documents\r\n"));
    ASSERT_TRUE(run.Write(QStringLiteral("root/Documents/notes.md"), "# Notes\n"));
    QString failure;
    ASSERT_FALSE(run.Start(x, &failure, true).isEmpty()) << failure.toStdString();
    const QString menu = OpenMenu(x);
    ASSERT_FALSE(menu.isEmpty()) << run.Report();

    ASSERT_TRUE(ChooseDocument(x, menu, 1)) << "the documents menu opens";
    EXPECT_TRUE(run.WaitForStart([](const os2::SessionStart& start) {
        const QStringList arguments = os2::SplitArguments(start.data.PgmInputs);
        return start.data.PgmName.endsWith(QStringLiteral("\\editor.exe")) && arguments.size() == 1
            && arguments.first().endsWith(QStringLiteral("\\root\\Documents\\notes.md"));
    })) << run.Report();

    ASSERT_TRUE(QFile::remove(run.home.filePath(QStringLiteral("root/Documents/notes.md"))));
    ASSERT_TRUE(run.Write(QStringLiteral("root/Documents/photo.png"), QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)));
    ASSERT_TRUE(ChooseDocument(x, menu, 1)) << "the documents menu opens again";
    const QString told = x.WaitForWindow(QStringLiteral("^photo\\.png$"));
    EXPECT_FALSE(told.isEmpty()) << "nothing told of photo.png: " << run.Report();
    for (const os2::SessionStart& start : os2::ReadSessionLog(run.SessionLog()))
        EXPECT_FALSE(start.data.PgmInputs.contains(QStringLiteral("photo.png"))) << run.Report();
    if (!told.isEmpty())
        x.RunTool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("--window"), told, QStringLiteral("Return")});
}
