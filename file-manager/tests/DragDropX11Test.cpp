// Drags between two Brenvik windows of two programs under a private X server with a window
// manager, the pointer and keys moved from outside (xdotool).
#include "file-manager/tests/ItemCommandsFixture.h"

#include "platform/testing/PrivateXServer.h"

#include <QStandardPaths>

using brenvik::testing::ItemDrive;
using qor::testing::PrivateXServer;
using qor::testing::RunningProbe;

// TOOL.EXE dragged from the window listing C:\APPS onto the one listing C:\BACK: with
// Ctrl and Shift a shortcut file TOOL is written there; without keys a copy, with Shift a
// move of that one path into C:\BACK\ is handed on. Each drag's end gives the block back.
// Dropped back onto its own window, the item writes nothing.
TEST(DragDropX11, BetweenTwoBrenvikPrograms)
{
    PrivateXServer x(PrivateXServer::WindowManager::Jwm);
    QOR_SKIP_WITHOUT_X_SERVER(x);
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    if (xdotool.isEmpty())
        GTEST_SKIP() << "xdotool is not installed";

    ItemDrive drive;
    drive.write(QStringLiteral("APPS/TOOL.EXE"), "x");
    drive.mkdir(QStringLiteral("BACK"));
    QProcessEnvironment env = x.Environment();
    env.insert(QStringLiteral("QOR_DRIVES"), qEnvironmentVariable("QOR_DRIVES"));
    env.insert(QStringLiteral("QOR_HOME"), QStringLiteral("C:\\qor"));
    const QString probe = QStringLiteral("qor_brenvik_drag_probe");
    RunningProbe sender(env, probe, {QStringLiteral("C:\\APPS"), QStringLiteral("0"), QStringLiteral("0"),
                                     QStringLiteral("TOOL.EXE")});
    const QStringList free = sender.Line(QStringLiteral("FREE")).split(u' ');
    const QPoint from = sender.Ready();
    ASSERT_NE(from, QPoint(-1, -1)) << sender.Output();
    ASSERT_EQ(free.size(), 2) << sender.Output();
    const QPoint ownSpot(free[0].toInt(), free[1].toInt());
    RunningProbe receiver(env, probe, {QStringLiteral("C:\\BACK"), QStringLiteral("520"), QStringLiteral("0")});
    const QPoint to = receiver.Ready();
    ASSERT_NE(to, QPoint(-1, -1)) << receiver.Output();

    const auto drag = [&](QPoint target, const QStringList& keys) {
        RunningProbe& taker = target == ownSpot ? sender : receiver;
        EXPECT_TRUE(x.DragBetweenProbes(sender, taker, from, target, keys)) << sender.Output() << receiver.Output();
        EXPECT_EQ(sender.Line(QStringLiteral("END")), QStringLiteral("released")) << sender.Output();
    };
    const QStringList link{QStringLiteral("Shift_L"), QStringLiteral("Control_L")};

    drag(to, link);
    EXPECT_EQ(receiver.Line(QStringLiteral("DROP")), QStringLiteral("done")) << receiver.Output();
    EXPECT_EQ(drive.read(QStringLiteral("BACK/TOOL")),
              QByteArray("[SHORTCUT]\r\n//link: type, object-name, path, parameters\r\nAPP\r\nC:\\APPS\\TOOL.EXE\r\n"
                         "C:\\APPS\\\r\n\r\n"));

    drag(to, {});
    EXPECT_EQ(receiver.Line(QStringLiteral("JOB")), QStringLiteral("0 C:\\BACK\\ C:\\APPS\\TOOL.EXE"))
        << receiver.Output();
    drag(to, {QStringLiteral("Shift_L")});
    EXPECT_EQ(receiver.Line(QStringLiteral("JOB")), QStringLiteral("1 C:\\BACK\\ C:\\APPS\\TOOL.EXE"))
        << receiver.Output();

    drag(ownSpot, link);
    EXPECT_FALSE(drive.exists(QStringLiteral("APPS/TOOL"))) << sender.Output();
}
