#include "platform/testing/TestEnvironment.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Ends a process of this test, if it still runs.
void stop(QProcess& p)
{
    if (p.state() != QProcess::NotRunning) {
        p.terminate();
        if (!p.waitForFinished(2000)) {
            p.kill();
            p.waitForFinished();
        }
    }
}

} // namespace

// Under a private X server with a small window manager: the desktop window stays below a
// normal window, a panel's strut shrinks the work area, and the rest of the window calls act.
TEST(X11EndToEnd, DesktopPanelAndWindowsUnderWindowManager)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    const QString jwm = QStandardPaths::findExecutable(QStringLiteral("jwm"));
    if (xvfb.isEmpty() || jwm.isEmpty())
        GTEST_SKIP() << "Xvfb or jwm is not installed";

    QProcess server;
    // -displayfd 1: the server picks a free display and writes its number to our pipe.
    server.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                        QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    if (!server.waitForStarted(5000) || !server.waitForReadyRead(10000)) {
        stop(server);
        GTEST_SKIP() << "Xvfb could not be started: " << server.readAllStandardError().toStdString();
    }
    const QByteArray display = ':' + server.readLine().trimmed();

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString rc = dir.filePath(QStringLiteral("jwmrc"));
    {
        QFile f(rc);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<?xml version=\"1.0\"?>\n<JWM>\n  <Desktops width=\"1\" height=\"1\"/>\n</JWM>\n");
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("HOME"), dir.path());
    QProcess wm;
    wm.setProcessEnvironment(env);
    wm.start(jwm, {QStringLiteral("-f"), rc});
    ASSERT_TRUE(wm.waitForStarted(5000));

    QProcess probe;
    probe.setProcessEnvironment(env);
    probe.setProcessChannelMode(QProcess::MergedChannels);
    probe.start(QCoreApplication::applicationDirPath() + QStringLiteral("/qor_x11_probe"));
    const bool finished = probe.waitForFinished(30000);
    const QString output = QString::fromUtf8(probe.readAll());
    stop(probe);
    stop(wm);
    stop(server);
    ASSERT_TRUE(finished) << output.toStdString();

    for (const char* name : {"window manager", "work area before", "make desktop", "make panel", "reserve edge",
                             "all mapped", "desktop fills the screen", "desktop stays below", "strut shrinks work area",
                             "topmost on", "style word shows it", "topmost off", "listed", "hide",
                             "minimised after hide", "hide again keeps it", "show", "restored after show",
                             "beep"})
        EXPECT_TRUE(output.contains(QStringLiteral("PASS ") + QLatin1String(name) + u'\n')) << name << "\n" << output.toStdString();
    EXPECT_EQ(probe.exitCode(), 0) << output.toStdString();
}
