// The program tolvane under a private X server with a window manager: the bar is a dock
// along the bottom edge, the work area of other windows shrinks by its height, and the end
// of the session closes it.
#include "platform/testing/PrivateXServer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using qor::testing::PrivateXServer;
using qor::testing::StopProcess;

namespace {

QString run(const QProcessEnvironment& env, const QString& program, const QStringList& arguments)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, arguments);
    if (!p.waitForFinished(10000)) {
        StopProcess(p);
        return QString();
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The X window id of the top-level window with this title, "" while there is none.
QString windowNamed(const QProcessEnvironment& env, const QString& title)
{
    const QString tree = run(env, QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")});
    const QRegularExpression line(QStringLiteral("(0x[0-9a-f]+) \"%1\":").arg(QRegularExpression::escape(title)));
    const QRegularExpressionMatch m = line.match(tree);
    return m.hasMatch() ? m.captured(1) : QString();
}

} // namespace

TEST(PanelX11, TheBarIsADockAndTheWorkAreaShrinksByItsHeight)
{
    PrivateXServer x(PrivateXServer::WindowManager::Jwm);
    QOR_SKIP_WITHOUT_X_SERVER(x);
    for (const char* tool : {"xprop", "xwininfo"}) {
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            GTEST_SKIP() << tool << " is missing (package x11-utils)";
    }

    // A home folder without settings: a bar of 32-pixel icons on the bottom edge.
    QTemporaryDir home;
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("QORConf")));
    QProcessEnvironment env = x.Environment();
    env.insert(QStringLiteral("QOR_HOME"), home.path());

    const QString root = QStringLiteral("-root");
    // The window manager publishes the whole screen first.
    QString before;
    for (const QDeadlineTimer ready(10000); !ready.hasExpired(); QThread::msleep(100)) {
        before = run(env, QStringLiteral("xprop"), {root, QStringLiteral("_NET_WORKAREA")});
        if (before.contains(QStringLiteral("0, 0, 1024, 768")))
            break;
    }
    ASSERT_TRUE(before.contains(QStringLiteral("0, 0, 1024, 768"))) << before.toStdString();

    QProcess panel;
    panel.setProcessEnvironment(env);
    panel.setProcessChannelMode(QProcess::MergedChannels);
    panel.start(QCoreApplication::applicationDirPath() + QStringLiteral("/../tolvane"), {});
    ASSERT_TRUE(panel.waitForStarted(10000));

    QString workArea;
    QString id;
    const QDeadlineTimer deadline(15000);
    while (!deadline.hasExpired()) {
        workArea = run(env, QStringLiteral("xprop"), {root, QStringLiteral("_NET_WORKAREA")});
        id = windowNamed(env, QStringLiteral("Tolvane"));
        if (!id.isEmpty() && workArea.contains(QStringLiteral("0, 0, 1024, 728")))
            break;
        QThread::msleep(100);
    }
    EXPECT_TRUE(workArea.contains(QStringLiteral("0, 0, 1024, 728"))) << workArea.toStdString();
    ASSERT_FALSE(id.isEmpty()) << QString::fromUtf8(panel.readAll()).toStdString();
    const QString type = run(env, QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("_NET_WM_WINDOW_TYPE")});
    EXPECT_TRUE(type.contains(QStringLiteral("_NET_WM_WINDOW_TYPE_DOCK"))) << type.toStdString();
    const QString geometry = run(env, QStringLiteral("xwininfo"), {QStringLiteral("-id"), id});
    EXPECT_TRUE(geometry.contains(QStringLiteral("Absolute upper-left Y:  728"))) << geometry.toStdString();
    EXPECT_TRUE(geometry.contains(QStringLiteral("Height: 40"))) << geometry.toStdString();

    // Logout: SIGTERM closes the bar through its close query and the program ends.
    panel.terminate();
    const bool ended = panel.waitForFinished(10000);
    if (!ended)
        StopProcess(panel);
    ASSERT_TRUE(ended);
    EXPECT_EQ(panel.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(panel.exitCode(), 0) << QString::fromUtf8(panel.readAll()).toStdString();
}
