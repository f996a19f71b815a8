#include "platform/testing/PrivateXServer.h"

#include "platform/testing/WindowManagerRoundTrip.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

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
    // -noreset: a server resets each time its last client leaves, and a client that connects
    // meanwhile is refused (a window manager started as the test's xdotool left, on a loaded
    // machine: "could not open display"). -extension GLX: nothing of the suite draws with
    // OpenGL, and setting up the server's software GL took about half of each server's start.
    m_server.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-noreset"), QStringLiteral("-screen"),
                          QStringLiteral("0"), screen, QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                          QStringLiteral("-extension"), QStringLiteral("GLX")});
    if (!m_server.waitForStarted(kWaitLimitMs) || !m_server.waitForReadyRead(kWaitLimitMs)) {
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
        windowManager == WindowManager::JwmClickFocus ? "  <FocusModel>click</FocusModel>\n" : QByteArray();
    if (!f.open(QIODevice::WriteOnly)
        || f.write("<?xml version=\"1.0\"?>\n<JWM>\n  <Desktops width=\"1\" height=\"1\"/>\n" + focus + "</JWM>\n") < 0) {
        m_error = QStringLiteral("the window manager's settings could not be written");
        return;
    }
    f.close();
    m_windowManager.setProcessEnvironment(m_env);
    m_windowManager.start(QStandardPaths::findExecutable(QStringLiteral("jwm")), {QStringLiteral("-f"), rc});
    if (!m_windowManager.waitForStarted(kWaitLimitMs)) {
        m_error = QStringLiteral("jwm could not be started");
        return;
    }
    // Windows shown from now on are managed from their start: the window manager has said
    // that it runs (probes without xprop check that themselves).
    if (!QStandardPaths::findExecutable(QStringLiteral("xprop")).isEmpty()
        && !WaitUntil([&] { return Property(QString(), QStringLiteral("_NET_SUPPORTING_WM_CHECK")).contains(u'#'); }))
        m_error = QStringLiteral("jwm did not say that it runs (_NET_SUPPORTING_WM_CHECK) within %1 s")
                      .arg(kWaitLimitMs / 1000);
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
    return RunTool(m_env, tool, arguments);
}

void PrivateXServer::PressKeys(const QString& window, const QStringList& keys) const
{
    RunTool(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
    RunTool(QStringLiteral("xdotool"), QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("100")} + keys);
}

void PrivateXServer::TypeText(const QString& window, const QString& text) const
{
    RunTool(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
    RunTool(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("60"), text});
}

QString PrivateXServer::RunTool(const QProcessEnvironment& environment, const QString& tool, const QStringList& arguments)
{
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty())
        return QString();
    QProcess p;
    p.setProcessEnvironment(environment);
    p.start(program, arguments);
    if (!p.waitForFinished(kWaitLimitMs))
        StopProcess(p);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

QString PrivateXServer::WaitForWindow(const QString& titlePattern, int timeoutMs) const
{
    QString id;
    WaitUntil([&] {
        id = RunTool(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                 QStringLiteral("--name"), titlePattern})
                 .section(u'\n', 0, 0);
        return !id.isEmpty();
    }, timeoutMs);
    return id;
}

QString PrivateXServer::Property(const QString& window, const QString& property) const
{
    const QStringList which = window.isEmpty() ? QStringList{QStringLiteral("-root")}
                                               : QStringList{QStringLiteral("-id"), window};
    return RunTool(QStringLiteral("xprop"), which + QStringList{property});
}

::testing::AssertionResult PrivateXServer::WaitForManaged(const QString& window, int timeoutMs) const
{
    // xprop prints "NAME:  not found." for a property the window does not have.
    const auto has = [&](const char* property) {
        const QString text = Property(window, QLatin1String(property));
        return !text.isEmpty() && !text.endsWith(QStringLiteral("not found."));
    };
    if (WaitUntil([&] { return has("WM_STATE") || has("_NET_WM_ALLOWED_ACTIONS"); }, timeoutMs))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the window manager did not manage window " << window.toStdString()
                                         << " within " << timeoutMs / 1000 << " s (no WM_STATE, no "
                                         << "_NET_WM_ALLOWED_ACTIONS)";
}

::testing::AssertionResult PrivateXServer::WaitForNoWindowOfClass(const QString& classPattern, int timeoutMs) const
{
    QString left;
    if (WaitUntil([&] {
            left = RunTool(QStringLiteral("xdotool"),
                           {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--classname"), classPattern});
            return left.isEmpty();
        }, timeoutMs))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "windows of the class " << classPattern.toStdString() << " left: "
                                         << left.simplified().toStdString();
}

::testing::AssertionResult PrivateXServer::SettleWindowManager(int timeoutMs) const
{
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(m_env.value(QStringLiteral("DISPLAY")).toLocal8Bit().constData(), &screenNumber);
    const auto atom = [c](const char* name) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
        const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(reply);
        return found;
    };
    const QDeadlineTimer deadline(timeoutMs);
    const auto poll = [&](const std::function<bool()>& condition) {
        while (!condition()) {
            if (deadline.hasExpired())
                return false;
            QThread::msleep(5);
        }
        return true;
    };
    bool answered = false;
    if (!xcb_connection_has_error(c)) {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        const xcb_atom_t request = atom("_NET_REQUEST_FRAME_EXTENTS");
        const xcb_atom_t extents = atom("_NET_FRAME_EXTENTS");
        answered = WindowManagerRoundTrip(c, root, request, extents, poll)
            && WindowManagerRoundTrip(c, root, request, extents, poll);
    }
    xcb_disconnect(c);
    if (answered)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the window manager did not answer two requests in turn within "
                                         << timeoutMs / 1000 << " s";
}

::testing::AssertionResult PrivateXServer::WaitForProperty(const QString& window, const QString& property,
                                                           const QString& wanted, int timeoutMs) const
{
    QString text;
    if (WaitUntil([&] { return (text = Property(window, property)).contains(wanted); }, timeoutMs))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << property.toStdString() << " of "
                                         << (window.isEmpty() ? std::string("the root window") : window.toStdString())
                                         << " did not come to hold " << wanted.toStdString() << " within "
                                         << timeoutMs / 1000 << " s; it holds: " << text.toStdString();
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
