// The panel's processor time while the session's windows change: on a private Xvfb with jwm,
// the program tolvane of this build (its window buttons shown) beside 40 windows of this
// program, one of which changes its title every 10 ms, as a terminal running a build does.
// Reported as the share of one core the panel took over the run (its user and system time
// from /proc); an error when it is 2 % or more. A second case gives one window a title of
// 2,000,000 characters as it maps, and reports the panel's time for it.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kWindows = 40;
constexpr int kRetitleMs = 10;
constexpr int kMeasuredMs = 5000;
constexpr double kLimitPercent = 2.0;

// The user and system time of a process so far, in seconds; -1 when it cannot be read.
double processorSeconds(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    // The fields after the command's closing parenthesis: state is the 3rd, utime the 14th.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    return double(fields[11].toLongLong() + fields[12].toLongLong()) / double(sysconf(_SC_CLK_TCK));
}

void stop(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished();
    }
}

// Xvfb and jwm on a display of their own, and the panel on it.
class PanelOnItsServer {
public:
    QString error;
    QString display;
    qint64 panelPid = 0;

    PanelOnItsServer()
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        const QString jwm = QStandardPaths::findExecutable(QStringLiteral("jwm"));
        const QString panel = QCoreApplication::applicationDirPath() + QStringLiteral("/../panel/tolvane");
        if (xvfb.isEmpty() || jwm.isEmpty() || !QFile::exists(panel)) {
            error = QStringLiteral("Xvfb, jwm or ") + panel + QStringLiteral(" is missing");
            return;
        }
        if (!m_home.isValid() || !QDir(m_home.path()).mkpath(QStringLiteral("QORConf"))
            || !QDir(m_home.path()).mkpath(QStringLiteral("runtime"))
            || !QFile::setPermissions(m_home.filePath(QStringLiteral("runtime")),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
            error = QStringLiteral("no temporary folder");
            return;
        }
        m_server.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-noreset"),
                              QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1600x900x24"),
                              QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        if (!m_server.waitForStarted(30000) || !m_server.waitForReadyRead(30000)) {
            error = QStringLiteral("Xvfb did not start");
            return;
        }
        display = QLatin1Char(':') + QString::fromLatin1(m_server.readLine().trimmed());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("HOME"), m_home.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home.filePath(QStringLiteral("runtime")));
        env.insert(QStringLiteral("QOR_HOME"), m_home.path());
        env.insert(QStringLiteral("QOR_SESSION_LOG"), m_home.filePath(QStringLiteral("sessions.log")));
        // A session bus of its own, as the session gives its programs (without one, Qt's
        // accessibility looks for a bus at every change it would tell).
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        if (!daemon.isEmpty()) {
            m_bus.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                                 QStringLiteral("--address=unix:dir=") + m_home.filePath(QStringLiteral("runtime")),
                                 QStringLiteral("--print-address=1")});
            if (m_bus.waitForStarted(30000) && m_bus.waitForReadyRead(30000))
                env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromLatin1(m_bus.readLine().trimmed()));
        }
        QFile rc(m_home.filePath(QStringLiteral("jwmrc")));
        if (!rc.open(QIODevice::WriteOnly)
            || rc.write("<?xml version=\"1.0\"?>\n<JWM><Desktops width=\"1\" height=\"1\"/>"
                        "<FocusModel>click</FocusModel></JWM>\n") < 0) {
            error = QStringLiteral("the window manager's settings could not be written");
            return;
        }
        rc.close();
        m_windowManager.setProcessEnvironment(env);
        m_windowManager.start(jwm, {QStringLiteral("-f"), rc.fileName()});
        m_panel.setProcessEnvironment(env);
        m_panel.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_panel.start(panel, {});
        if (!m_windowManager.waitForStarted(30000) || !m_panel.waitForStarted(30000)) {
            error = QStringLiteral("jwm or the panel did not start");
            return;
        }
        panelPid = m_panel.processId();
    }

    ~PanelOnItsServer()
    {
        stop(m_panel);
        stop(m_windowManager);
        stop(m_server);
        stop(m_bus);
    }

    bool PanelRuns() const { return m_panel.state() == QProcess::Running; }

private:
    QTemporaryDir m_home;
    QProcess m_server;
    QProcess m_windowManager;
    QProcess m_panel;
    QProcess m_bus;
};

// Top-level windows of this program on the panel's display, through a connection of its own.
class Windows {
public:
    explicit Windows(const QString& display)
        : m_connection(xcb_connect(display.toLatin1().constData(), nullptr))
    {
        m_ok = !xcb_connection_has_error(m_connection);
        if (m_ok)
            m_screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    }
    ~Windows() { xcb_disconnect(m_connection); }

    bool Ok() const { return m_ok; }

    xcb_window_t Add(const QByteArray& title)
    {
        const xcb_window_t w = xcb_generate_id(m_connection);
        const int n = int(m_windows.size());
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, w, m_screen->root, int16_t(20 + 30 * (n % 20)),
                          int16_t(20 + 200 * (n / 20)), 200, 120, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          m_screen->root_visual, 0, nullptr);
        SetTitle(w, title);
        xcb_map_window(m_connection, w);
        xcb_flush(m_connection);
        m_windows.push_back(w);
        return w;
    }

    void SetTitle(xcb_window_t w, const QByteArray& title)
    {
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, w, atom("_NET_WM_NAME"), atom("UTF8_STRING"), 8,
                            uint32_t(title.size()), title.constData());
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                            uint32_t(title.size()), title.constData());
        xcb_flush(m_connection);
    }

    // The window manager lists this many clients.
    int Listed()
    {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, m_screen->root, atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW, 0, 1024),
            nullptr);
        const int n = reply ? int(reply->value_len) : 0;
        std::free(reply);
        return n;
    }

private:
    xcb_connection_t* m_connection;
    xcb_screen_t* m_screen = nullptr;
    bool m_ok = false;
    std::vector<xcb_window_t> m_windows;

    xcb_atom_t atom(const char* name)
    {
        xcb_intern_atom_reply_t* reply =
            xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, 0, uint16_t(strlen(name)), name), nullptr);
        const xcb_atom_t a = reply ? reply->atom : XCB_NONE;
        std::free(reply);
        return a;
    }
};

// Waits until the condition holds, up to a minute.
template <typename Condition>
bool waitFor(Condition condition)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > 60000)
            return false;
        QThread::msleep(20);
    }
    return true;
}

// The panel's processor time, as a share of one core, while `work` runs for the measured time.
template <typename Work>
double panelShare(qint64 pid, Work work)
{
    const double before = processorSeconds(pid);
    QElapsedTimer wall;
    wall.start();
    work();
    const double after = processorSeconds(pid);
    return 100.0 * (after - before) / (double(wall.nsecsElapsed()) / 1e9);
}

// The panel settles: its processor time grows by less than a tick over half a second.
bool panelSettled(qint64 pid)
{
    return waitFor([&] {
        const double before = processorSeconds(pid);
        QThread::msleep(500);
        return processorSeconds(pid) - before < 0.011;
    });
}

void BM_PanelWhileOneOfFortyWindowsRetitles(benchmark::State& state)
{
    PanelOnItsServer server;
    if (!server.error.isEmpty()) {
        state.SkipWithError(server.error.toStdString().c_str());
        return;
    }
    Windows windows(server.display);
    if (!windows.Ok()) {
        state.SkipWithError("no connection to the server");
        return;
    }
    std::vector<xcb_window_t> made;
    for (int i = 0; i < kWindows; ++i)
        made.push_back(windows.Add(QByteArray("window ") + QByteArray::number(i)));
    // The bar is one client more.
    if (!waitFor([&] { return windows.Listed() >= kWindows + 1; }) || !panelSettled(server.panelPid)) {
        state.SkipWithError("the windows or the panel did not come up");
        return;
    }
    const double idle = panelShare(server.panelPid, [] { QThread::msleep(2000); });
    double busy = 0;
    for (auto _ : state) {
        busy = panelShare(server.panelPid, [&] {
            QElapsedTimer timer;
            timer.start();
            for (int n = 0; timer.elapsed() < kMeasuredMs; ++n) {
                windows.SetTitle(made[kWindows / 2], QByteArray("make: building part ") + QByteArray::number(n));
                QThread::msleep(kRetitleMs);
            }
        });
    }
    state.counters["panel_cpu_percent"] = busy;
    state.counters["panel_idle_cpu_percent"] = idle;
    if (!server.PanelRuns())
        state.SkipWithError("the panel ended");
    else if (busy >= kLimitPercent)
        state.SkipWithError(("the panel took " + std::to_string(busy) + " % of a core (" + std::to_string(idle)
                             + " % while nothing changed)")
                                .c_str());
}
BENCHMARK(BM_PanelWhileOneOfFortyWindowsRetitles)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PanelWhenAWindowWithAHugeTitleMaps(benchmark::State& state)
{
    PanelOnItsServer server;
    if (!server.error.isEmpty()) {
        state.SkipWithError(server.error.toStdString().c_str());
        return;
    }
    Windows windows(server.display);
    if (!windows.Ok() || !waitFor([&] { return windows.Listed() >= 1; }) || !panelSettled(server.panelPid)) {
        state.SkipWithError("the panel did not come up");
        return;
    }
    double seconds = 0;
    for (auto _ : state) {
        const double before = processorSeconds(server.panelPid);
        windows.Add(QByteArray(2000000, 'x'));
        waitFor([&] { return windows.Listed() >= 2; });
        panelSettled(server.panelPid);
        seconds = processorSeconds(server.panelPid) - before;
    }
    state.counters["panel_cpu_seconds"] = seconds;
    if (!server.PanelRuns())
        state.SkipWithError("the panel ended");
}
BENCHMARK(BM_PanelWhenAWindowWithAHugeTitleMaps)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
