#pragma once
// Runs the suite's whole X session for a test and drives it as a user does: a private X
// server (PrivateXServer.h), the built suite installed into a temporary home folder, and
// qor-session with jwm. Windows are found, typed into and clicked with xdotool, looked at
// with xprop and xwininfo; every wait polls, up to the limit of Waiting.h. What runs is learnt
// from /proc (Processes.h).

#include "desktop/DesktopObjectsFile.h"
#include "platform/testing/PrivateXServer.h"
#include "platform/testing/WatchedDrag.h"

#include <QColor>
#include <QFileInfo>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVector>

#include <functional>
#include <ostream>

inline void PrintTo(const QRect& r, std::ostream* os)
{
    *os << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
}

namespace qor::testing {

using WindowBox = QRect;

// The shipped desktop colour (wex.cfg: 32896, blue-green).
inline const QColor kDesktopColour(0, 128, 128);
// How many pixels of an area of a picture of the screen have exactly that colour.
int PixelsOf(const QImage& shot, const QRect& area, const QColor& colour);

// A window's absolute place and size as `xwininfo -id` prints them (xdotool's place counts a
// window manager's frame twice).
WindowBox GeometryFromXwininfo(const QString& output);

// The build folder: the nearest folder above the test program with a CMake cache.
QString BuildFolder();
// The objects of a desktop.progs file (an OS/2 path), as the desktop reads them.
QVector<wex::TDesktopObjectRecord> DesktopObjects(const QString& os2Path);

class SessionDriver {
public:
    enum class WindowManager { Jwm, Openbox };

    SessionDriver();
    ~SessionDriver();
    SessionDriver(const SessionDriver&) = delete;
    SessionDriver& operator=(const SessionDriver&) = delete;

    // The first tool the session's test needs that is not installed; "" when all are.
    static QString MissingTool(WindowManager windowManager = WindowManager::Jwm);
    // Why the X server could not be started; "" when it runs.
    QString SkipReason() const { return m_server.SkipReason(); }
    // What went wrong in the set-up.
    QString Error() const { return m_error; }

    // Installs the built suite into <root>/qor, which is C:\qor of the session's drive table:
    // a copy of the install a test run made once (QOR_SESSION_INSTALLED names it), else an
    // install of its own. The copy shares the programs and shared libraries with that install
    // (hard links; nothing writes them) and has its own of every other file.
    bool InstallHome();
    // Whether an installed file is one the copy shares with the install (a program or a
    // shared library): what a test must never change the owner or mode of.
    static bool SharedWithTheInstall(const QFileInfo& file);
    QString Root() const { return m_root.path(); }
    // The private X server's display (":5").
    QString DisplayName() const { return m_server.Environment().value(QStringLiteral("DISPLAY")); }
    QString Home() const { return m_root.filePath(QStringLiteral("qor")); }
    QString DriveTable() const { return QStringLiteral("C=") + m_root.path(); }
    // Runs the session and the programs StartProgram starts as another user (`setpriv`; the
    // test runs as root), with variables added to the session's environment or replacing its
    // own, and its output into a file instead of the test's. Each is asked before Start.
    void RunAs(unsigned uid) { m_uid = qint64(uid); }
    void SetEnvironment(const QString& name, const QString& value) { m_extraEnvironment.insert(name, value); }
    void LogTo(const QString& file) { m_logFile = file; }
    // The window manager the session starts, with the settings shipped for it, as qor-session
    // starts it, but with two desktops (the shipped ones have one). jwm unless asked.
    void UseWindowManager(WindowManager windowManager) { m_windowManager = windowManager; }
    // Starts the home folder's qor-session in <root>, as a display manager starts it in the
    // user's own folder, with the window manager and its shipped settings. Children get
    // an environment without QOR_TEST: power requests recorded in <root>/actions.log, the
    // power tool on a simulated device, timed waits on a fast clock (QOR_FAST_CLOCK).
    bool Start();
    // A variable the session started next gets in its environment (QOR_SESSION_END_LIMIT).
    void SetVariable(const QString& name, const QString& value) { m_variables.insert(name, value); }
    // Sends the session a signal and waits for its end; false when it did not end.
    bool EndWithSignal(int signal);
    // Sends the session a signal and returns (SIGUSR1: its window closed).
    void Signal(int signal) const;
    bool SessionRuns() const { return m_session.state() != QProcess::NotRunning; }
    qint64 SessionPid() const { return m_session.processId(); }
    // Waits for the session's end; false when it did not end normally. Its exit code in
    // *exitCode.
    bool WaitForSessionEnd(int* exitCode);
    // Starts a program of the home folder in the session, as one of its programs starts it:
    // with their environment and mark. Its process id; 0 when it did not start.
    qint64 StartProgram(const QString& program, const QStringList& arguments = {});
    // The programs that carry the session's mark, the window manager among them.
    QList<qint64> MarkedProcesses() const;

    // Polls until the condition holds; false when the time ran out.
    bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = kWaitLimitMs) const;
    // The first shown window whose name matches the pattern, once there; "" when none comes.
    QString WaitForWindow(const QString& namePattern, int timeoutMs = kWaitLimitMs) const;
    // A shown window of a program (its class name) that is not among `known`.
    QString WaitForWindowOf(const QString& program, const QStringList& known = {}, int timeoutMs = kWaitLimitMs) const;
    QStringList WindowsNamed(const QString& namePattern) const;
    QStringList WindowsOf(const QString& program) const;

    bool IsVisible(const QString& window) const;
    WindowBox Geometry(const QString& window) const;
    QStringList WindowTypes(const QString& window) const;
    // The position of the window (its frame, when it has one) among the screen's windows,
    // bottom first; -1 when it is not there.
    int StackingIndex(const QString& window) const;
    QString ActiveWindow() const;
    // The window that has the keyboard (a panel has it without being the active window).
    QString FocusedWindow() const;
    qint64 PidOf(const QString& window) const;
    // The work area of the desktop: x, y, width, height.
    QRect WorkArea() const;
    QString WindowManagerName() const;
    // A property of a window ("" for the root window) as xprop prints it.
    QString Property(const QString& window, const QString& property) const;
    // The windows the task list shows, in the order the window manager lists them
    // (_NET_CLIENT_LIST): docks, desktops and windows that ask to be left out left out, and the
    // windows of the program `except` (its process id).
    QStringList TaskListedWindows(qint64 except = 0) const;
    // Sends a window to a desktop (0 the first), or shows a desktop, and waits until the window
    // manager has done it.
    bool SendToDesktop(const QString& window, int desktop) const;
    bool GoToDesktop(int desktop) const;

    // Opens the desktop's menu with a right click at `spot` and chooses the item `upsFromBottom`
    // arrow presses above its bottom, as a user does; returns the window named by `resultPattern`
    // that the item brings up, "" when none came. A menu that is shown before it holds the
    // keyboard (a loaded machine) loses the first keys to the window below: the menu is then
    // closed and opened again.
    QString ChooseFromDesktopMenu(QPoint spot, int upsFromBottom, const QString& resultPattern) const;
    void Activate(const QString& window) const;
    void Keys(const QStringList& keys) const;
    void Type(const QString& text) const;
    void Click(QPoint at, int button = 1) const;
    void DoubleClick(QPoint at) const;
    // Drags with the left button, stepped on at what the server shows (WatchedDrag.h): an X
    // drag and drop, between programs or within one; a program's move of something of its own
    // (the desktop moving an icon). Each fails naming the step whose state did not come.
    ::testing::AssertionResult Drag(QPoint from, QPoint to) const;
    ::testing::AssertionResult DragWithinProgram(QPoint from, QPoint to) const;
    // A drag at a hand's pace that waits for nothing: random input, whose drags may begin
    // nothing at all (a press on a bare spot, a text selected), and so show no state to wait for.
    void HandDrag(QPoint from, QPoint to) const;

    // The items a file manager's window shows in its list, left to right, as a picture of the
    // screen shows them: each a picture with its caption.
    QVector<QRect> ListedItems(const WindowBox& fileManager);

    // A picture of the screen, kept as "NN-name.png" in the screenshot folder.
    QImage Screenshot(const QString& name);
    QString ShotsFolder() const { return m_shots; }

private:
    PrivateXServer m_server;
    QTemporaryDir m_root;
    QProcess m_session;
    QProcessEnvironment m_variables;
    QString m_error;
    QString m_shots;
    int m_shotCount = 0;
    qint64 m_uid = -1;
    QProcessEnvironment m_extraEnvironment;
    QString m_logFile;
    WindowManager m_windowManager = WindowManager::Jwm;

    QString tool(const QString& name, const QStringList& arguments) const;
    QString sessionMark() const;
    bool isShownOnItsOwn(const QString& window) const;
    // A program and its arguments as started for the session's user.
    void asUser(QString* program, QStringList* arguments) const;
};

} // namespace qor::testing
