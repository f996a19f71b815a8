/*
 * Starts a private Xvfb display with a jwm window manager on it for tests, and stops both again.
 * The constructor works in a fixed order: it finds both programs, starts the server, reads the
 * display number the server reports, writes a one-desktop jwm configuration into the temporary
 * home, and starts jwm with an environment pointing at that display and home. Any failure stores a
 * reason, stops whatever was already started and leaves the session not running. The destructor
 * stops the manager before the server.
 */
#include "platform/testing/WindowManagerSession.h"

#include <QFile>
#include <QStandardPaths>
#include <QThread>

namespace qor::testing {

// Sends a terminate request first and waits up to two seconds, then kills and waits without a
// limit. A process that never started or has already ended returns at once.
void StopProcess(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(2000)) {
        process.kill();
        process.waitForFinished();
    }
}

WindowManagerSession::WindowManagerSession()
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    const QString jwm = QStandardPaths::findExecutable(QStringLiteral("jwm"));
    if (xvfb.isEmpty() || jwm.isEmpty()) {
        m_reason = QStringLiteral("Xvfb or jwm is not installed");
        return;
    }
    // -displayfd 1: the server picks a free display and writes its number to our pipe.
    m_server.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                          QStringLiteral("0"), QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"),
                          QStringLiteral("tcp")});
    // waitForReadyRead waits for the display number on standard output, so a server that exits or
    // prints nothing within ten seconds counts as failed.
    if (!m_server.waitForStarted(5000) || !m_server.waitForReadyRead(10000)) {
        m_reason = QStringLiteral("Xvfb could not be started: ") + QString::fromUtf8(m_server.readAllStandardError());
        StopProcess(m_server);
        return;
    }
    // The first output line holds only the number, e.g. "1\n", so the display becomes ":1".
    const QString display = QLatin1Char(':') + QString::fromLatin1(m_server.readLine().trimmed());

    const QString rc = m_home.filePath(QStringLiteral("jwmrc"));
    QFile config(rc);
    if (!config.open(QIODevice::WriteOnly)) {
        m_reason = QStringLiteral("no configuration for jwm");
        StopProcess(m_server);
        return;
    }
    config.write("<?xml version=\"1.0\"?>\n<JWM>\n  <Desktops width=\"1\" height=\"1\"/>\n</JWM>\n");
    config.close();

    m_environment = QProcessEnvironment::systemEnvironment();
    m_environment.insert(QStringLiteral("DISPLAY"), display);
    m_environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    m_environment.insert(QStringLiteral("HOME"), m_home.path());
    m_manager.setProcessEnvironment(m_environment);
    m_manager.start(jwm, {QStringLiteral("-f"), rc});
    // Only the server needs stopping here, because the manager never ran.
    if (!m_manager.waitForStarted(5000)) {
        m_reason = QStringLiteral("jwm could not be started");
        StopProcess(m_server);
        return;
    }
    // The manager takes the screen before the first window of a test appears.
    QThread::msleep(300);
}

WindowManagerSession::~WindowManagerSession()
{
    StopProcess(m_manager);
    StopProcess(m_server);
}

} // namespace qor::testing
