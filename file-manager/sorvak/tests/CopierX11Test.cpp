// The copier under a window manager: its progress window in the middle of the work area
// that a dock leaves, and its report, open, closed by the session's end like every window.
#include "file-manager/JobList.h"

#include "platform/os/PrivateTempFiles.h"
#include "platform/testing/PrivateXServer.h"
#include "platform/testing/TempDrive.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <csignal>

using qor::testing::PrivateXServer;
using qor::testing::StopProcess;
using qor::testing::TempDrive;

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
    ASSERT_FALSE(dockWindow.isEmpty());
    server.RunTool(QStringLiteral("xprop"), {QStringLiteral("-id"), dockWindow, QStringLiteral("-f"),
                                             QStringLiteral("_NET_WM_STRUT_PARTIAL"), QStringLiteral("32c"),
                                             QStringLiteral("-set"), QStringLiteral("_NET_WM_STRUT_PARTIAL"),
                                             QStringLiteral("0,0,120,0,0,0,0,0,0,1023,0,0")});
    QElapsedTimer waited;
    waited.start();
    QString area;
    while (waited.elapsed() < 5000
           && !(area = server.RunTool(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_WORKAREA")}))
                   .endsWith(QStringLiteral("0, 120, 1024, 648"))) {
    }
    ASSERT_TRUE(area.endsWith(QStringLiteral("0, 120, 1024, 648"))) << area.toStdString();

    QProcess probe;
    probe.setProcessEnvironment(server.Environment());
    probe.start(QCoreApplication::applicationDirPath() + QStringLiteral("/sorvak_window_probe"), {});
    Stop stopProbe{probe};
    const QString window = server.WaitForWindow(QStringLiteral("^Copier probe$"));
    ASSERT_FALSE(window.isEmpty()) << probe.readAllStandardError().toStdString();
    const QRect shown = GeometryOf(server, window);
    ASSERT_TRUE(shown.isValid());
    // xdotool gives the client area; the frame's title bar lies above it.
    EXPECT_LE(std::abs(shown.center().x() - 512), 12) << shown.x() << ',' << shown.y();
    EXPECT_LE(std::abs(shown.center().y() - (120 + 648 / 2)), 30) << shown.x() << ',' << shown.y();
    EXPECT_GE(shown.top(), 120);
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
    ASSERT_FALSE(server.WaitForWindow(QStringLiteral("^Copying files$"), 30000).isEmpty())
        << copier.state() << ' ' << copier.exitCode() << ' ' << copier.readAllStandardError().toStdString();
    EXPECT_FALSE(copier.waitForFinished(300)); // the report waits for its OK
    ::kill(pid_t(copier.processId()), SIGTERM);
    ASSERT_TRUE(copier.waitForFinished(5000));
    EXPECT_EQ(copier.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(copier.exitCode(), 1);
    EXPECT_TRUE(QString::fromLocal8Bit(copier.readAllStandardError()).contains(QStringLiteral("C:\\gone.txt")));
}
