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
    if (windowManager != WindowManager::None && QStandardPaths::findExecutable(QStringLiteral("jwm")).isEmpty()) {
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
    if (windowManager != WindowManager::None)
        startWindowManager(windowManager);
}

PrivateXServer::~PrivateXServer()
{
    StopProcess(m_windowManager);
    StopProcess(m_server);
}

void PrivateXServer::startWindowManager(WindowManager windowManager)
{
    const QString rc = m_home.filePath(QStringLiteral("jwmrc"));
    QFile f(rc);
    const QByteArray focus =
        windowManager == WindowManager::JwmClickToFocus ? "  <FocusModel>click</FocusModel>\n" : "";
    if (!f.open(QIODevice::WriteOnly)
        || f.write("<?xml version=\"1.0\"?>\n<JWM>\n  <Desktops width=\"1\" height=\"1\"/>\n" + focus + "</JWM>\n") < 0) {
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
    return RunProbe(m_env, program, arguments, timeoutMs);
}

PrivateXServer::ProbeRun PrivateXServer::RunProbe(const QProcessEnvironment& environment, const QString& program,
                                                  const QStringList& arguments, int timeoutMs) const
{
    ProbeRun run;
    QProcess probe;
    probe.setProcessEnvironment(environment);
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

QStringList DragGesture(QPoint from, QPoint to, const QStringList& keys)
{
    const auto number = [](int n) { return QString::number(n); };
    const QString sleep = QStringLiteral("sleep");
    const QString pause = QStringLiteral("0.3");
    QStringList gesture{QStringLiteral("mousemove"), number(from.x()), number(from.y()), sleep, pause,
                        QStringLiteral("mousedown"), QStringLiteral("1")};
    for (int step = 1; step <= 8; ++step) {
        const QPoint p = from + (to - from) * step / 8;
        gesture << sleep << QStringLiteral("0.15") << QStringLiteral("mousemove") << number(p.x())
                << number(p.y() + (step == 8 ? 0 : 3));
    }
    gesture << sleep << pause;
    for (const QString& key : keys)
        gesture << QStringLiteral("keydown") << key;
    gesture << sleep << pause << QStringLiteral("mousemove") << number(to.x() + 2) << number(to.y() + 2) << sleep
            << pause << QStringLiteral("mouseup") << QStringLiteral("1") << sleep << pause;
    for (qsizetype i = keys.size() - 1; i >= 0; --i)
        gesture << QStringLiteral("keyup") << keys[i];
    return gesture;
}

RunningProbe::RunningProbe(const QProcessEnvironment& env, const QString& program, const QStringList& arguments)
{
    m_process.setProcessEnvironment(env);
    m_process.start(QCoreApplication::applicationDirPath() + u'/' + program, arguments);
}

RunningProbe::~RunningProbe()
{
    StopProcess(m_process);
}

void RunningProbe::readLines()
{
    m_partial += m_process.readAllStandardOutput();
    m_errors += m_process.readAllStandardError();
    for (qsizetype end = m_partial.indexOf('\n'); end >= 0; end = m_partial.indexOf('\n')) {
        m_lines << QString::fromUtf8(m_partial.left(end));
        m_taken << false;
        m_partial.remove(0, end + 1);
    }
}

QString RunningProbe::Line(const QString& word, int ms)
{
    const QDeadlineTimer deadline(ms);
    for (;;) {
        readLines();
        for (qsizetype i = 0; i < m_lines.size(); ++i) {
            if (!m_taken[i] && m_lines[i].startsWith(word + u' ')) {
                m_taken[i] = true;
                return m_lines[i].mid(word.size() + 1);
            }
        }
        if (deadline.hasExpired() || (m_process.state() == QProcess::NotRunning && !m_process.bytesAvailable()))
            return QString();
        m_process.waitForReadyRead(100);
    }
}

QPoint RunningProbe::Ready()
{
    const QStringList xy = Line(QStringLiteral("READY")).split(u' ');
    return xy.size() == 2 ? QPoint(xy[0].toInt(), xy[1].toInt()) : QPoint(-1, -1);
}

std::string RunningProbe::Output()
{
    readLines();
    return (m_lines.join(u'\n') + u'\n' + QString::fromUtf8(m_partial + m_errors)).toStdString();
}

bool RunningProbe::Finished(int ms)
{
    return m_process.waitForFinished(ms) && m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
}

} // namespace qor::testing
