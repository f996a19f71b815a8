#include "platform/testing/PrivateXServer.h"

#include "platform/testing/DragReports.h"
#include "platform/testing/WindowManagerRoundTrip.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>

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

PrivateXServer::PrivateXServer(WindowManager windowManager, const QString& screen, int desktops)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty()) {
        m_skipReason = QStringLiteral("Xvfb is not installed");
        return;
    }
    const QString manager = windowManager == WindowManager::Openbox ? QStringLiteral("openbox") : QStringLiteral("jwm");
    if (windowManager != WindowManager::None && QStandardPaths::findExecutable(manager).isEmpty()) {
        m_skipReason = manager + QStringLiteral(" is not installed");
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
        startWindowManager(windowManager, desktops);
}

PrivateXServer::~PrivateXServer()
{
    StopProcess(m_windowManager);
    StopProcess(m_server);
}

void PrivateXServer::startWindowManager(WindowManager windowManager, int desktops)
{
    const bool openbox = windowManager == WindowManager::Openbox;
    const QString name = openbox ? QStringLiteral("openbox") : QStringLiteral("jwm");
    const QString rc = m_home.filePath(openbox ? QStringLiteral("rc.xml") : QStringLiteral("jwmrc"));
    const QByteArray count = QByteArray::number(qMax(1, desktops));
    QByteArray settings;
    if (openbox) {
        // Click focus as in the session; a click on a window focuses and raises it.
        settings = "<?xml version=\"1.0\"?>\n<openbox_config xmlns=\"http://openbox.org/3.4/rc\">\n"
                   "  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>\n"
                   "  <desktops><number>" + count + "</number></desktops>\n"
                   "  <mouse><context name=\"Client\"><mousebind button=\"Left\" action=\"Press\">"
                   "<action name=\"Focus\"/><action name=\"Raise\"/></mousebind></context></mouse>\n"
                   "</openbox_config>\n";
    } else {
        const QByteArray focus =
            windowManager == WindowManager::JwmClickFocus ? "  <FocusModel>click</FocusModel>\n" : QByteArray();
        settings = "<?xml version=\"1.0\"?>\n<JWM>\n  <Desktops width=\"" + count + "\" height=\"1\"/>\n" + focus + "</JWM>\n";
    }
    QFile f(rc);
    if (!f.open(QIODevice::WriteOnly) || f.write(settings) < 0) {
        m_error = QStringLiteral("the window manager's settings could not be written");
        return;
    }
    f.close();
    m_windowManager.setProcessEnvironment(m_env);
    m_windowManager.start(QStandardPaths::findExecutable(name),
                          {openbox ? QStringLiteral("--config-file") : QStringLiteral("-f"), rc});
    if (!m_windowManager.waitForStarted(kWaitLimitMs)) {
        m_error = name + QStringLiteral(" could not be started");
        return;
    }
    // Windows shown from now on are managed from their start: the window manager has said
    // that it runs (probes without xprop check that themselves).
    if (!QStandardPaths::findExecutable(QStringLiteral("xprop")).isEmpty()
        && !WaitUntil([&] { return Property(QString(), QStringLiteral("_NET_SUPPORTING_WM_CHECK")).contains(u'#'); }))
        m_error = name + QStringLiteral(" did not say that it runs (_NET_SUPPORTING_WM_CHECK) within %1 s")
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

// The keys go at xdotool's own pace once the window is active: the program takes them in the
// order the server sends them, all to that window or to a menu one of them opened (a program
// gives its open menu the keys whichever of its windows they come to). A key meant for
// another window (a dialog a key opens) is sent by a call of its own, which waits for it.
void PrivateXServer::PressKeys(const QString& window, const QStringList& keys) const
{
    RunTool(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
    RunTool(QStringLiteral("xdotool"), QStringList{QStringLiteral("key")} + keys);
}

void PrivateXServer::TypeText(const QString& window, const QString& text) const
{
    RunTool(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
    RunTool(QStringLiteral("xdotool"), {QStringLiteral("type"), text});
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

namespace {

// The n-th point (n >= 1) beside a step's first that the step moves to while its report does
// not come: a drag's source sends no move while the target has not answered the one before,
// and a move it held back is never sent, so only a move after the answer reaches the target.
QPoint beside(int n)
{
    return {n % 4, n / 4};
}

constexpr int kAfterAnswerMs = 200;
constexpr int kBeforeAnswerMs = 2000;

// Takes the probe's lines of `word` until one holds what `seen` asks. While none comes, it
// moves the pointer on (`move`, with the count of such moves): when the probe has answered
// a move of this drag (`answered`, kept from step to step) but not the last one within a
// while, the last may have been held back. The while is 200 ms after an answer and after a
// first move on, twice as long after each further move (a busy target answers late); before
// any answer the target may still be busy with the first move, which is never held back,
// and it is 2 s at least. The whiles only choose when to move again: the wait itself ends
// at the report asked for, or at the test's wait limit.
bool takeWhileMoving(RunningProbe& probe, const QString& word, const std::function<bool(const QString&)>& seen,
                     const std::function<void(int)>& move, bool& answered)
{
    const QDeadlineTimer deadline(kWaitLimitMs);
    int patience = kAfterAnswerMs;
    const auto awhile = [&] { return QDeadlineTimer(answered ? patience : std::max(patience, kBeforeAnswerMs)); };
    QDeadlineTimer round = awhile();
    for (int moves = 1;;) {
        const QString line = probe.Line(word, int(std::min(round.remainingTime(), deadline.remainingTime())));
        if (!line.isEmpty()) {
            answered = true;
            if (seen(line))
                return true;
            round = QDeadlineTimer(kAfterAnswerMs);
            continue;
        }
        if (deadline.hasExpired() || !probe.Running())
            return false;
        if (round.hasExpired()) {
            move(moves++);
            patience = std::min(patience * 2, 3200);
            round = awhile();
        }
    }
}

} // namespace

::testing::AssertionResult PrivateXServer::DragBetweenProbes(RunningProbe& sender, RunningProbe& receiver, QPoint from,
                                                             QPoint to, const QStringList& keys) const
{
    const auto xdotool = [this](const QStringList& arguments) { RunTool(QStringLiteral("xdotool"), arguments); };
    QPoint pointer;
    const auto moveTo = [&](QPoint at) {
        pointer = at;
        xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
    };
    const auto holds = [&](QLatin1String key) {
        return std::any_of(keys.begin(), keys.end(), [&](const QString& k) { return k.startsWith(key); });
    };
    const QString keysText =
        DragKeysText(holds(QLatin1String("Shift")), holds(QLatin1String("Control")), holds(QLatin1String("Alt")));
    // A report "x y keys taken" of a move at the pointer, with those keys when named.
    QString taken;
    const auto movedHere = [&](const QString& wantedKeys) {
        return [&, wantedKeys](const QString& line) {
            const QStringList f = line.split(u' ');
            if (f.size() != 4 || f[0] != QString::number(pointer.x()) || f[1] != QString::number(pointer.y())
                || (!wantedKeys.isEmpty() && f[2] != wantedKeys))
                return false;
            taken = f[3];
            return true;
        };
    };

    // Past the drag distance: a quarter of the way, at least 20 pixels.
    QPoint start = from + (to - from) / 4;
    if ((start - from).manhattanLength() < 20)
        start = from + QPoint(20, 0);
    const QPoint last = to + QPoint(2, 2);
    QString failed;
    bool begun = false;    // the sender has reported a drag
    bool answered = false; // the receiver has reported a move of this drag
    moveTo(from);
    xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
    moveTo(start);
    if (!takeWhileMoving(sender, QStringLiteral("DRAGGING"), [](const QString&) { return true; },
                         [&](int n) { moveTo(start + beside(n)); }, begun))
        failed = QStringLiteral("the sender's drag did not begin");
    // The points of the move to the target lie up and left of it, those of the last move down
    // and right: a report of the one is never taken for the other.
    if (failed.isEmpty()) {
        moveTo(to);
        if (!takeWhileMoving(receiver, QStringLiteral("OVER"), movedHere(QString()),
                             [&](int n) { moveTo(to - beside(n)); }, answered))
            failed = QStringLiteral("the receiver was not told of a drag move at the target");
    }
    for (const QString& key : keys)
        xdotool({QStringLiteral("keydown"), key});
    if (failed.isEmpty()) {
        moveTo(last);
        if (!takeWhileMoving(receiver, QStringLiteral("OVER"), movedHere(keysText),
                             [&](int n) { moveTo(last + beside(n)); }, answered))
            failed = QStringLiteral("the receiver was not told of a drag move beside the target with the keys ")
                     + keysText;
    }
    xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    // The receiver reads the keys at the drop: they are let go once it has it.
    if (failed.isEmpty() && taken == QStringLiteral("yes")) {
        const QString wanted = QStringLiteral("%1 %2 %3").arg(pointer.x()).arg(pointer.y()).arg(keysText);
        const QString dropped = receiver.Line(QStringLiteral("DROPPED"));
        if (dropped != wanted)
            failed = dropped.isEmpty() ? QStringLiteral("the receiver was not given the drop")
                                       : QStringLiteral("the drop came at %1, not at %2").arg(dropped, wanted);
    }
    for (qsizetype i = keys.size() - 1; i >= 0; --i)
        xdotool({QStringLiteral("keyup"), keys[i]});
    if (failed.isEmpty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "drag from " << from.x() << ',' << from.y() << " to " << to.x() << ','
                                         << to.y() << ": " << failed.toStdString();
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
