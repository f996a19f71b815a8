#include "platform/testing/PrivateXServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace qor::testing {

namespace {

void stop(QProcess& p)
{
    if (p.state() == QProcess::NotRunning)
        return;
    p.terminate();
    if (!p.waitForFinished(3000)) {
        p.kill();
        p.waitForFinished();
    }
}

} // namespace

PrivateXServer::PrivateXServer()
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    const QString jwm = QStandardPaths::findExecutable(QStringLiteral("jwm"));
    if (xvfb.isEmpty() || jwm.isEmpty()) {
        m_skipReason = QStringLiteral("Xvfb or jwm is not installed");
        return;
    }
    if (!m_dir.isValid()) {
        m_skipReason = QStringLiteral("no temporary folder");
        return;
    }
    // -displayfd 1: the server picks a free display and writes its number to our pipe.
    m_server.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                          QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    if (!m_server.waitForStarted(5000) || !m_server.waitForReadyRead(10000)) {
        m_skipReason = QStringLiteral("Xvfb could not be started: ") + QString::fromLocal8Bit(m_server.readAllStandardError());
        stop(m_server);
        return;
    }
    const QString display = QLatin1Char(':') + QString::fromLatin1(m_server.readLine().trimmed());

    // A minimal configuration: one desktop, no tray, so nothing but the test's windows shows.
    const QString rc = m_dir.filePath(QStringLiteral("jwmrc"));
    QFile f(rc);
    if (!f.open(QIODevice::WriteOnly)
        || f.write("<?xml version=\"1.0\"?>\n<JWM>\n  <Desktops width=\"1\" height=\"1\"/>\n</JWM>\n") < 0) {
        m_skipReason = QStringLiteral("cannot write the window manager's settings");
        return;
    }
    f.close();
    QDir(m_dir.path()).mkdir(QStringLiteral("runtime"));
    QFile::setPermissions(m_dir.filePath(QStringLiteral("runtime")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    m_env = QProcessEnvironment::systemEnvironment();
    m_env.insert(QStringLiteral("DISPLAY"), display);
    m_env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    m_env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    m_env.insert(QStringLiteral("HOME"), m_dir.path());
    m_env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.filePath(QStringLiteral("runtime")));
    m_windowManager.setProcessEnvironment(m_env);
    m_windowManager.start(jwm, {QStringLiteral("-f"), rc});
    if (!m_windowManager.waitForStarted(5000))
        m_skipReason = QStringLiteral("jwm could not be started");
}

PrivateXServer::~PrivateXServer()
{
    stop(m_windowManager);
    stop(m_server);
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
        stop(probe);
    run.exitCode = run.finished && probe.exitStatus() == QProcess::NormalExit ? probe.exitCode() : -1;
    return run;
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
