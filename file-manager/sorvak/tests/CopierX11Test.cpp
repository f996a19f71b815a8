// The copier under a window manager: its progress window in the middle of the work area
// that a dock leaves and drawn throughout a large file, a stop inside that file, and its
// report, open, closed by the session's end like every window.
#include "file-manager/JobList.h"

#include "platform/os/PrivateTempFiles.h"
#include "platform/testing/PrivateXServer.h"
#include "platform/testing/Processes.h"
#include "platform/testing/TempDrive.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>

using qor::testing::PrivateXServer;
using qor::testing::RunningProbe;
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

// A window's client area on the screen, as xwininfo gives it (xdotool adds the frame's
// offset once more).
QRect ClientArea(const PrivateXServer& server, const QString& window)
{
    const QString text = server.RunTool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window});
    const auto number = [&](const char* label) {
        const QRegularExpressionMatch m =
            QRegularExpression(QString::fromLatin1(label) + QStringLiteral(":\\s*(-?\\d+)")).match(text);
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    };
    return QRect(number("Absolute upper-left X"), number("Absolute upper-left Y"), number("Width"), number("Height"));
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

// During a large file the window shows its name, its bar and its button, and goes on
// drawing: two pictures of it, taken by another program as the copy goes on, are not blank
// and differ. Stop (a click on the button) and the session's end (SIGTERM) end the job inside
// the file, long before the file would be done: the part copied is removed, the source kept,
// and the report says so.
TEST(CopierX11, TheBarMovesDuringALargeFileAndStopEndsIt)
{
    PrivateXServer server(PrivateXServer::WindowManager::Jwm, QStringLiteral("1024x768x24"));
    QOR_SKIP_WITHOUT_X_SERVER(server);
    if (!ToolsThere() || QStandardPaths::findExecutable(QStringLiteral("xwininfo")).isEmpty())
        GTEST_SKIP() << "xdotool, xprop, xmessage or xwininfo is not installed";
    for (const bool click : {true, false}) {
        SCOPED_TRACE(click ? "Stop" : "SIGTERM");
        TempDrive drive;
        // 1,024 parts of 4 KiB (the probe's), each taking 50 ms or more: nearly a minute in all.
        QByteArray large(4 << 20, 'L');
        large[12345] = 'x';
        drive.write(QStringLiteral("large.bin"), large);
        drive.mkdir(QStringLiteral("Dest"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        const QProcessEnvironment x = server.Environment();
        for (const QString& key : {QStringLiteral("DISPLAY"), QStringLiteral("QT_QPA_PLATFORM")})
            env.insert(key, x.value(key));
        RunningProbe probe(env, QStringLiteral("sorvak_window_probe"), {QStringLiteral("copy")});
        const QStringList stop = probe.Line(QStringLiteral("STOP"), 60000).split(u' ');
        ASSERT_EQ(stop.size(), 2) << probe.Output();
        const QString window = server.WaitForWindow(QStringLiteral("^Copying probe$"), 30000);
        ASSERT_FALSE(window.isEmpty()) << probe.Output();
        const auto barAtLeast = [&](int value) {
            for (QString bar = probe.Line(QStringLiteral("BAR"), 60000); !bar.isEmpty();
                 bar = probe.Line(QStringLiteral("BAR"), 60000)) {
                if (bar.toInt() >= value)
                    return true;
            }
            return false;
        };
        ASSERT_TRUE(barAtLeast(10)) << "the bar never showed 1 % " << probe.Output();
        const QRect shown = ClientArea(server, window);
        ASSERT_TRUE(shown.isValid() && shown.x() >= 0) << shown.x() << ',' << shown.y();

        QTemporaryDir shots;
        const auto shoot = [&](const QString& name) {
            const QString file = shots.filePath(name);
            const PrivateXServer::ProbeRun run = server.RunProbe(
                env, QStringLiteral("sorvak_window_probe"),
                {QStringLiteral("shot"), file, QString::number(shown.x()), QString::number(shown.y()),
                 QString::number(shown.width()), QString::number(shown.height())});
            EXPECT_TRUE(run.finished && run.exitCode == 0) << run.output.toStdString();
            EXPECT_GT(run.output.section(u' ', 1).toInt(), 4) << "a blank window: " << run.output.toStdString();
            QFile f(file);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        const QByteArray first = shoot(QStringLiteral("first.png"));
        ASSERT_FALSE(first.isEmpty());
        // The bar two hundredths on; the pictures are taken until one differs.
        ASSERT_TRUE(barAtLeast(30)) << probe.Output();
        QByteArray later;
        QElapsedTimer waited;
        waited.start();
        for (int n = 0; waited.elapsed() < 30000 && (later.isEmpty() || later == first); ++n)
            later = shoot(QStringLiteral("later%1.png").arg(n));
        EXPECT_NE(later, first) << "the window was not drawn again while the file was copied";

        QElapsedTimer stopping;
        stopping.start();
        if (click) {
            server.RunTool(QStringLiteral("xdotool"),
                           {QStringLiteral("mousemove"), QString::number(shown.x() + stop.at(0).toInt()),
                            QString::number(shown.y() + stop.at(1).toInt()), QStringLiteral("click"), QStringLiteral("1")});
        } else {
            ASSERT_EQ(::kill(pid_t(probe.ProcessId()), SIGTERM), 0);
        }
        const QString done = probe.Line(QStringLiteral("DONE"), 60000);
        const qint64 ms = stopping.elapsed();
        std::printf("stopped after %lld ms\n", qlonglong(ms));
        ASSERT_FALSE(done.isEmpty()) << probe.Output();
        // Far less than the rest of the file would have taken.
        EXPECT_LT(ms, 15000);
        EXPECT_TRUE(done.startsWith(QStringLiteral("stopped C:\\large.bin: "))) << done.toStdString();
        EXPECT_TRUE(probe.Finished(30000)) << probe.Output();
        EXPECT_EQ(QDir(drive.host(QStringLiteral("Dest"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                  QStringList());
        EXPECT_EQ(drive.read(QStringLiteral("large.bin")), large);
    }
}
