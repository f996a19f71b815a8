// The copier under a window manager: its progress window in the middle of the work area
// that a dock leaves, and its report, open, closed by the session's end like every window.
#include "file-manager/JobList.h"

#include "platform/os/PrivateTempFiles.h"
#include "platform/testing/PrivateXServer.h"
#include "platform/testing/Processes.h"
#include "platform/testing/TempDrive.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <csignal>

using qor::testing::PrivateXServer;
using qor::testing::StopProcess;
using qor::testing::TempDrive;
using qor::testing::WaitForEnd;
using qor::testing::WaitUntil;

namespace {

struct Stop {
    QProcess& p;
    ~Stop() { StopProcess(p); }
};

bool ToolsThere()
{
    for (const char* tool : {"xdotool", "xprop", "xmessage"}) {
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            return false;
    }
    return true;
}

// A window's client area as xdotool gives it.
QRect GeometryOf(const PrivateXServer& server, const QString& window)
{
    const QString text = server.RunTool(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"), window});
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Position: (-?\\d+),(-?\\d+).*Geometry: (\\d+)x(\\d+)"),
                           QRegularExpression::DotMatchesEverythingOption)
            .match(text);
    return m.hasMatch() ? QRect(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt())
                        : QRect();
}

} // namespace

// A dock along the top edge (where the desktop's icons begin) shrinks the work area; the
// progress window stands in the middle of what is left, not in a corner.
TEST(CopierX11, ProgressWindowCentredOnTheWorkArea)
{
    PrivateXServer server(PrivateXServer::WindowManager::Jwm, QStringLiteral("1024x768x24"));
    QOR_SKIP_WITHOUT_X_SERVER(server);
    if (!ToolsThere())
        GTEST_SKIP() << "xdotool, xprop or xmessage is not installed";
    QProcess dock;
    dock.setProcessEnvironment(server.Environment());
    dock.start(QStandardPaths::findExecutable(QStringLiteral("xmessage")), {QStringLiteral("dock")});
    Stop stopDock{dock};
    const QString dockWindow = server.WaitForWindow(QStringLiteral("^xmessage$"));
    ASSERT_FALSE(dockWindow.isEmpty()) << "no window titled xmessage";
    ASSERT_TRUE(server.WaitForManaged(dockWindow));
    server.RunTool(QStringLiteral("xprop"), {QStringLiteral("-id"), dockWindow, QStringLiteral("-f"),
                                             QStringLiteral("_NET_WM_STRUT_PARTIAL"), QStringLiteral("32c"),
                                             QStringLiteral("-set"), QStringLiteral("_NET_WM_STRUT_PARTIAL"),
                                             QStringLiteral("0,0,120,0,0,0,0,0,0,1023,0,0")});
    ASSERT_TRUE(server.WaitForProperty(QString(), QStringLiteral("_NET_WORKAREA"), QStringLiteral("0, 120, 1024, 648")));

    QProcess probe;
    probe.setProcessEnvironment(server.Environment());
    probe.start(QCoreApplication::applicationDirPath() + QStringLiteral("/sorvak_window_probe"), {});
    Stop stopProbe{probe};
    const QString window = server.WaitForWindow(QStringLiteral("^Copier probe$"));
    ASSERT_FALSE(window.isEmpty()) << "no window titled Copier probe: " << probe.readAllStandardError().toStdString();
    ASSERT_TRUE(server.WaitForManaged(window));
    // xdotool gives the client area; the frame's title bar lies above it.
    QRect shown;
    EXPECT_TRUE(WaitUntil([&] {
        shown = GeometryOf(server, window);
        return shown.isValid() && std::abs(shown.center().x() - 512) <= 12
            && std::abs(shown.center().y() - (120 + 648 / 2)) <= 30 && shown.top() >= 120;
    })) << "waited for the window in the middle of the work area below 120: " << shown.x() << ',' << shown.y() << ' '
        << shown.width() << 'x' << shown.height();
}

// The session's end (SIGTERM) closes the report like any window: the copier ends at once.
TEST(CopierX11, SessionEndClosesTheReport)
{
    PrivateXServer server;
    QOR_SKIP_WITHOUT_X_SERVER(server);
    if (!ToolsThere())
        GTEST_SKIP() << "xdotool, xprop or xmessage is not installed";
    TempDrive drive;
    drive.mkdir(QStringLiteral("Dest"));
    os2::PrivateTempFile list;
    ASSERT_EQ(os2::CreatePrivateTempFile(QStringLiteral("sorvak-XXXXXX.lst"), &list), os2::NO_ERROR);
    list.file.write("1\r\nC:\\Dest\\\r\nf C:\\gone.txt\r\n");
    list.file.close();

    // The test's drives and private folder, on the private server.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QProcessEnvironment x = server.Environment();
    for (const QString& key : {QStringLiteral("DISPLAY"), QStringLiteral("QT_QPA_PLATFORM")})
        env.insert(key, x.value(key));
    env.insert(QLatin1String(brenvik::JobListVariable), list.hostPath.mid(list.hostPath.lastIndexOf(u'/') + 1));
    QProcess copier;
    copier.setProcessEnvironment(env);
    copier.start(QCoreApplication::applicationDirPath() + QStringLiteral("/../sorvak"),
                 {QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("Copying"), QStringLiteral("files")});
    Stop stop{copier};
    ASSERT_TRUE(copier.waitForStarted(qor::testing::kWaitLimitMs));
    ASSERT_FALSE(server.WaitForWindow(QStringLiteral("^Copying files$")).isEmpty())
        << "no report titled Copying files: " << copier.readAllStandardError().toStdString();
    EXPECT_TRUE(qor::testing::ProcessRuns(copier.processId())) << "the report waits for its OK";
    ::kill(pid_t(copier.processId()), SIGTERM);
    ASSERT_TRUE(WaitForEnd(copier));
    EXPECT_EQ(copier.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(copier.exitCode(), 1);
    EXPECT_TRUE(QString::fromLocal8Bit(copier.readAllStandardError()).contains(QStringLiteral("C:\\gone.txt")));
}
