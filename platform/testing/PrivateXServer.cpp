#include "platform/testing/PrivateXServer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>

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
    QDir(m_home.path()).mkdir(QStringLiteral("runtime"));
    QFile::setPermissions(m_home.filePath(QStringLiteral("runtime")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    m_env = QProcessEnvironment::systemEnvironment();
    m_env.insert(QStringLiteral("DISPLAY"), QLatin1Char(':') + QString::fromLatin1(m_server.readLine().trimmed()));
    m_env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    m_env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    m_env.insert(QStringLiteral("HOME"), m_home.path());
    m_env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home.filePath(QStringLiteral("runtime")));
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

PrivateXServer::ProbeRun PrivateXServer::RunProbe(const QString& program, const QStringList& arguments, int timeoutMs) const
{
    ProbeRun run;
    QProcess probe;
    probe.setProcessEnvironment(m_env);
    probe.setProcessChannelMode(QProcess::MergedChannels);
    probe.start(QCoreApplication::applicationDirPath() + QLatin1Char('/') + program, arguments);
    run.finished = probe.waitForFinished(timeoutMs);
    run.output = QString::fromUtf8(probe.readAll());
    if (!run.finished)
        StopProcess(probe);
    run.exitCode = run.finished && probe.exitStatus() == QProcess::NormalExit ? probe.exitCode() : -1;
    return run;
}

QString PrivateXServer::RunTool(const QString& tool, const QStringList& arguments) const
{
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty())
        return QString();
    QProcess p;
    p.setProcessEnvironment(m_env);
    p.start(program, arguments);
    if (!p.waitForFinished(5000))
        StopProcess(p);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

QString PrivateXServer::WaitForWindow(const QString& titlePattern, int timeoutMs) const
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        const QString id = RunTool(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                               QStringLiteral("--name"), titlePattern})
                               .section(u'\n', 0, 0);
        if (!id.isEmpty())
            return id;
        QThread::msleep(100);
    }
    return QString();
}

void ExpectProbePassed(const PrivateXServer::ProbeRun& run, std::initializer_list<const char*> checks)
{
    ASSERT_TRUE(run.finished) << run.output.toStdString();
    for (const char* name : checks)
        EXPECT_TRUE(run.output.contains(QStringLiteral("PASS ") + QLatin1String(name) + u'\n'))
            << name << "\n" << run.output.toStdString();
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
}

} // namespace qor::testing
