#include "platform/testing/PrivateXServer.h"

#include <QFile>
#include <QStandardPaths>

namespace qor::testing {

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

PrivateXServer::PrivateXServer(WindowManager windowManager, const QString& screen)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty()) {
        m_skipReason = QStringLiteral("Xvfb is not installed");
        return;
    }
    if (windowManager == WindowManager::Jwm && QStandardPaths::findExecutable(QStringLiteral("jwm")).isEmpty()) {
        m_skipReason = QStringLiteral("jwm is not installed");
        return;
    }
    if (!m_home.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return;
    }
    // -displayfd 1: the server picks a free display and writes its number to our pipe.
    m_server.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                          QStringLiteral("0"), screen, QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    if (!m_server.waitForStarted(5000) || !m_server.waitForReadyRead(10000)) {
        StopProcess(m_server);
        m_skipReason = QStringLiteral("Xvfb could not be started: ") + QString::fromLocal8Bit(m_server.readAllStandardError());
        return;
    }
    m_env = QProcessEnvironment::systemEnvironment();
    m_env.insert(QStringLiteral("DISPLAY"), QLatin1Char(':') + QString::fromLatin1(m_server.readLine().trimmed()));
    m_env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    m_env.insert(QStringLiteral("HOME"), m_home.path());
    if (windowManager == WindowManager::Jwm)
        startWindowManager();
}

PrivateXServer::~PrivateXServer()
{
    StopProcess(m_windowManager);
    StopProcess(m_server);
}

void PrivateXServer::startWindowManager()
{
    const QString rc = m_home.filePath(QStringLiteral("jwmrc"));
    QFile f(rc);
    if (!f.open(QIODevice::WriteOnly)
        || f.write("<?xml version=\"1.0\"?>\n<JWM>\n  <Desktops width=\"1\" height=\"1\"/>\n</JWM>\n") < 0) {
        m_error = QStringLiteral("the window manager's settings could not be written");
        return;
    }
    f.close();
    m_windowManager.setProcessEnvironment(m_env);
    m_windowManager.start(QStandardPaths::findExecutable(QStringLiteral("jwm")), {QStringLiteral("-f"), rc});
    if (!m_windowManager.waitForStarted(5000))
        m_error = QStringLiteral("jwm could not be started");
}

} // namespace qor::testing
