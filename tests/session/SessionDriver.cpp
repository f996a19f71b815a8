/*
 * Gives tests a qor session on a private X server and the means to drive it like a user. A home
 * folder is made first, either as a copy of a ready install taken under a shared lock or through
 * `./qor install-from`, and Start() must follow it, because Start reads the shipped window-manager
 * settings from that home. Start launches qor-session with an environment built for the test: a
 * two-desktop copy of those settings, recorded system actions and a simulated power device. The
 * session is then steered and observed through xdotool, xwininfo and xprop run against the same
 * server. The session's programs are found by the QOR_SESSION_ID mark that qor-session exports to
 * what it starts, and the destructor uses that mark to stop whatever a failed test left running.
 */
#include "tests/session/SessionDriver.h"

#include "desktop/DesktopObject.h"
#include "platform/testing/Processes.h"
#include "platform/testing/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace qor::testing {

// The build folder: the nearest folder above this program with a CMake cache.
QString BuildFolder()
{
    // Climbs from the test program's own folder. cdUp() fails at the file-system root, which ends
    // the loop with the empty result that callers treat as no build.
    QDir dir(QCoreApplication::applicationDirPath());
    do {
        if (dir.exists(QStringLiteral("CMakeCache.txt")))
            return dir.path();
    } while (dir.cdUp());
    return QString();
}

// Counts the pixels of `area` that have exactly `colour`. rgb() gives opaque values on both sides,
// so only red, green and blue are compared.
int PixelsOf(const QImage& shot, const QRect& area, const QColor& colour)
{
    int n = 0;
    // Clipped to the picture, so an area hanging off the screen counts only what shows:
    // (790,10,32,32) on an 800-wide shot spans columns 790..799, at most 10 × 32 pixels, and can
    // never reach the 32 × 32 a caller may expect.
    const QRect inside = area & shot.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            n += shot.pixelColor(x, y).rgb() == colour.rgb() ? 1 : 0;
    }
    return n;
}

// Each object's lines in the file become one record, in the order the file lists them.
QVector<wex::TDesktopObjectRecord> DesktopObjects(const QString& os2Path)
{
    wex::TDesktopObjectsFile file;
    wex::ReadDesktopObjects(os2Path, &file);
    QVector<wex::TDesktopObjectRecord> records;
    for (const wex::TDesktopObjectLines& lines : file.objects)
        records << wex::RecordFromLines(lines);
    return records;
}

namespace {

// "0x1a00007" or "27262983" as a number.
qulonglong windowNumber(const QString& id)
{
    bool ok = false;
    const qulonglong n = id.startsWith(QStringLiteral("0x")) ? id.mid(2).toULongLong(&ok, 16) : id.toULongLong(&ok);
    return ok ? n : 0;
}

// The values of a property as xprop prints it: "NAME(TYPE) = a, b, c", or for windows
// "NAME(WINDOW): window id # 0x1, 0x2".
QStringList propertyValues(const QString& printed)
{
    // " = " is tried first and " # " after it. Both are three characters, so at + 3 starts the
    // list: "_NET_WORKAREA(CARDINAL) = 0, 0, 800, 570" gives {"0", "0", "800", "570"}. Output with
    // neither separator, such as xprop's "not found", gives an empty list.
    qsizetype at = printed.indexOf(QStringLiteral(" = "));
    if (at < 0)
        at = printed.indexOf(QStringLiteral(" # "));
    if (at < 0)
        return {};
    QStringList values = printed.mid(at + 3).split(u',');
    for (QString& v : values)
        v = v.trimmed();
    return values;
}

} // namespace

// The pictures go to QOR_SESSION_SHOTS or to a folder beside the test program. Earlier PNGs are
// removed so that Screenshot's numbering, which starts again at 01, does not mix with a previous
// run's pictures.
SessionDriver::SessionDriver()
{
    m_shots = qEnvironmentVariable("QOR_SESSION_SHOTS");
    if (m_shots.isEmpty())
        m_shots = QCoreApplication::applicationDirPath() + QStringLiteral("/WholeSession-screens");
    QDir().mkpath(m_shots);
    for (const QString& old : QDir(m_shots).entryList({QStringLiteral("*.png")}, QDir::Files))
        QFile::remove(m_shots + u'/' + old);
}

SessionDriver::~SessionDriver()
{
    // Whatever a failing test left running: the session, then anything with its mark.
    const QList<qint64> marked = MarkedProcesses();
    // The marked processes are listed before the session is touched: once it has ended its
    // processId() is 0, and sessionMark() could no longer find its children. SIGTERM lets the
    // session end its programs itself, and a hard kill follows only if it does not end in time.
    if (m_session.state() != QProcess::NotRunning) {
        ::kill(pid_t(m_session.processId()), SIGTERM);
        if (!WaitForEnd(m_session)) {
            m_session.kill();
            m_session.waitForFinished();
        }
    }
    // Anything still running that carries the mark was not ended by the session, so it is killed
    // outright.
    for (qint64 pid : marked) {
        if (ProcessRuns(pid))
            ::kill(pid_t(pid), SIGKILL);
    }
}

// Programs and any name ending in ".so" are hard-linked rather than copied. A versioned name such
// as "libx.so.1" does not end with ".so" and counts only if it is executable.
bool SessionDriver::SharedWithTheInstall(const QFileInfo& file)
{
    return file.isExecutable() || file.fileName().endsWith(QLatin1String(".so"));
}

// Returns the first tool of the list that is not on PATH, in this order, with the chosen window
// manager second; it returns "" when every one is found.
QString SessionDriver::MissingTool(WindowManager windowManager)
{
    const char* manager = windowManager == WindowManager::Openbox ? "openbox" : "jwm";
    for (const char* name : {"Xvfb", manager, "xdotool", "xprop", "xwininfo"}) {
        if (QStandardPaths::findExecutable(QLatin1String(name)).isEmpty())
            return QLatin1String(name);
    }
    return QString();
}

namespace {

// A copy of an installed home folder: folders and links as they are, programs and shared
// libraries linked, every other file copied with its mode and modification time. What failed;
// "" when all is there.
QString copyInstall(const QString& from, const QString& to)
{
    if (!QDir().mkpath(to))
        return QStringLiteral("cannot make ") + to;
    // Hidden and System entries are included, so dot files, sockets and dangling links are copied
    // too.
    QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        const QString target = to + u'/' + QDir(from).relativeFilePath(entry.filePath());
        const QByteArray source = QFile::encodeName(entry.filePath());
        const QByteArray made = QFile::encodeName(target);
        // Links are tested before folders because isDir() follows them. A link to a folder is
        // remade as a link, with its target text unchanged, so relative links point inside the
        // copy.
        if (entry.isSymLink()) {
            char link[4096];
            // readlink() writes no terminating NUL, so the target is taken by its returned length
            // n.
            const ssize_t n = ::readlink(source.constData(), link, sizeof link - 1);
            if (n < 0 || ::symlink(QByteArray(link, n).constData(), made.constData()) != 0)
                return QStringLiteral("cannot link ") + target;
        } else if (entry.isDir()) {
            if (!QDir().mkpath(target))
                return QStringLiteral("cannot make ") + target;
        } else {
            if (SessionDriver::SharedWithTheInstall(entry)) {
                // A hard link shares the install's file, so no copy is made and the steps below
                // are skipped.
                if (::link(source.constData(), made.constData()) == 0)
                    continue;
                // A temporary folder on another file system than the build's takes a copy.
                if (errno != EXDEV)
                    return QStringLiteral("cannot link %1: %2").arg(target, QString::fromLocal8Bit(std::strerror(errno)));
            }
            // QFile::copy() fails when the target already exists, so copying into a filled home
            // fails. setFileTime() needs an open file, and it puts the source's modification time
            // on the copy.
            QFile copy(target);
            if (!QFile::copy(entry.filePath(), target) || !copy.open(QIODevice::ReadWrite)
                || !copy.setFileTime(entry.lastModified(), QFileDevice::FileModificationTime))
                return QStringLiteral("cannot copy ") + target;
        }
    }
    return QString();
}

} // namespace

bool SessionDriver::InstallHome()
{
    // Everything goes under m_root, so without it there is nowhere to install.
    if (!m_root.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return false;
    }
    const QString installed = qEnvironmentVariable("QOR_SESSION_INSTALLED");
    if (!installed.isEmpty()) {
        // Another test run in this build folder installs again only once no copy reads the
        // install (install-for-sessions.sh), and a copy waits for an install in hand.
        const int lock = ::open(QFile::encodeName(installed + QStringLiteral(".lock")).constData(),
                                O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (lock < 0) {
            m_error = QStringLiteral("cannot open the install's lock: ") + QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
        int locked;
        // The wait is retried when a signal interrupts it; any other failure is reported.
        while ((locked = ::flock(lock, LOCK_SH)) != 0 && errno == EINTR) {
        }
        // The lock is held through the whole copy and released by close(), so the install cannot
        // be replaced while it is being read. copyInstall's "" means success.
        if (locked != 0)
            m_error = QStringLiteral("cannot lock the install: ") + QString::fromLocal8Bit(std::strerror(errno));
        else if (!QFileInfo(installed).isDir())
            m_error = QStringLiteral("the suite was not installed into ") + installed;
        else
            m_error = copyInstall(installed, Home());
        ::close(lock);
        return m_error.isEmpty();
    }
    // With no ready install named, the suite is installed straight from the nearest build folder.
    const QString build = BuildFolder();
    if (build.isEmpty()) {
        m_error = QStringLiteral("no build folder above ") + QCoreApplication::applicationDirPath();
        return false;
    }
    QProcess install;
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start(QStringLiteral("bash"), {sourceDir() + QStringLiteral("/qor"), QStringLiteral("install-from"), build, Home()});
    // A timeout, a crash and a non-zero exit all count as failure. The merged output is kept so
    // the message shows what the script printed.
    if (!install.waitForFinished(kWaitLimitMs) || install.exitStatus() != QProcess::NormalExit || install.exitCode() != 0) {
        m_error = QStringLiteral("./qor install-from failed: ") + QString::fromLocal8Bit(install.readAll());
        return false;
    }
    return true;
}

bool SessionDriver::Start()
{
    QProcessEnvironment env = m_server.Environment();
    // No session bus of the machine's: the session starts its own, as on a machine where
    // nothing gave one.
    for (const char* name : {"QOR_TEST", "QOR_SESSION_LOG", "QOR_SESSION_ID", "QOR_HOME", "QOR_APM", "QOR_SYSFS_ROOT",
                             "DBUS_SESSION_BUS_ADDRESS"})
        env.remove(QLatin1String(name));
    env.insert(QStringLiteral("QOR_DRIVES"), DriveTable());
    // The shipped settings, with a second desktop, beside the home folder (the command is
    // split at blanks: the temporary folder has none).
    const bool openbox = m_windowManager == WindowManager::Openbox;
    const QString shippedName = openbox ? QStringLiteral("rc.xml") : QStringLiteral("jwmrc");
    QFile shipped(Home() + QStringLiteral("/Utils/Session/") + shippedName);
    const QByteArray oneDesktop = openbox ? "<number>1</number>" : "<Desktops width=\"1\" height=\"1\"/>";
    const QByteArray twoDesktops = openbox ? "<number>2</number>" : "<Desktops width=\"2\" height=\"1\"/>";
    QByteArray settings = shipped.open(QIODevice::ReadOnly) ? shipped.readAll() : QByteArray();
    // The shipped file must name a single desktop. Every occurrence is then widened to two, so
    // jwm's `<Desktops width="1" height="1"/>` becomes width 2. A missing or unreadable file gives
    // empty settings and fails here.
    if (!settings.contains(oneDesktop)) {
        m_error = shipped.fileName() + QStringLiteral(" is missing or names no single desktop");
        return false;
    }
    settings.replace(oneDesktop, twoDesktops);
    // The changed settings are written beside the home folder, not over the install's file, which
    // keeps its shipped form.
    QFile copy(m_root.filePath(QStringLiteral("wm-") + shippedName));
    if (!copy.open(QIODevice::WriteOnly) || copy.write(settings) != settings.size()) {
        m_error = QStringLiteral("the window manager's settings could not be written");
        return false;
    }
    // Closed before the session starts, so the whole file is on disk when the window manager reads
    // it.
    copy.close();
    env.insert(QStringLiteral("QOR_WINDOW_MANAGER"), (openbox ? QStringLiteral("openbox --config-file ") : QStringLiteral("jwm -f "))
                                                         + copy.fileName());
    env.insert(QStringLiteral("QOR_SYSTEM_ACTIONS"), QStringLiteral("record"));
    env.insert(QStringLiteral("QOR_SYSTEM_ACTIONS_LOG"), m_root.filePath(QStringLiteral("actions.log")));
    // Countdowns and the progress window pass five times faster, still long enough to be seen.
    env.insert(QStringLiteral("QOR_FAST_CLOCK"), QStringLiteral("5"));
    // A machine that answers every power request and keeps its own clock.
    const QString scenario = m_root.filePath(QStringLiteral("apm-scenario.cfg"));
    QFile file(scenario);
    if (!file.open(QIODevice::WriteOnly) || file.write("// a machine whose every power request succeeds\r\n") < 0) {
        m_error = QStringLiteral("the power device's scenario could not be written");
        return false;
    }
    file.close();
    env.insert(QStringLiteral("QOR_APM"), QStringLiteral("sim:") + scenario);
    env.insert(QStringLiteral("QOR_APM_LOG"), m_root.filePath(QStringLiteral("apm.log")));
    // Inserted last, so the test's own variables override everything set above; m_variables wins
    // over m_extraEnvironment where both name the same variable.
    env.insert(m_extraEnvironment);

    env.insert(m_variables);
    m_session.setProcessEnvironment(env);
    // A display manager starts the session in the user's own folder, not the suite's.
    m_session.setWorkingDirectory(m_root.path());
    // Without a log file the session prints with the test. With one, its merged output is
    // appended, so several sessions accumulate in the same log.
    if (m_logFile.isEmpty()) {
        m_session.setProcessChannelMode(QProcess::ForwardedChannels);
    } else {
        m_session.setProcessChannelMode(QProcess::MergedChannels);
        m_session.setStandardOutputFile(m_logFile, QIODevice::Append);
    }
    QString program = Home() + QStringLiteral("/qor-session");
    QStringList arguments;
    // With a user id set, the program is run through setpriv as that user.
    asUser(&program, &arguments);
    m_session.start(program, arguments);
    // This only confirms that the program was started; the session's windows still have to be
    // waited for.
    if (!m_session.waitForStarted(kWaitLimitMs)) {
        m_error = QStringLiteral("qor-session did not start: ") + m_session.errorString();
        return false;
    }
    return true;
}

// Returns false when no session runs. Otherwise it is true only if the session ends in time by
// exiting itself: a signal it leaves unhandled makes a CrashExit and gives false.
bool SessionDriver::EndWithSignal(int signal)
{
    if (m_session.state() == QProcess::NotRunning)
        return false;
    ::kill(pid_t(m_session.processId()), signal);
    return WaitForEnd(m_session) && m_session.exitStatus() == QProcess::NormalExit;
}

void SessionDriver::Signal(int signal) const
{
    if (m_session.state() != QProcess::NotRunning)
        ::kill(pid_t(m_session.processId()), signal);
}

// `exitCode` is written only when true is returned.
bool SessionDriver::WaitForSessionEnd(int* exitCode)
{
    if (!WaitForEnd(m_session) || m_session.exitStatus() != QProcess::NormalExit)
        return false;
    *exitCode = m_session.exitCode();
    return true;
}

// Borrows the full environment of the first child of the session that carries the mark, read from
// /proc, so the new program belongs to the session and MarkedProcesses and the destructor will
// find it. Entries without a name before '=' are skipped, and so is the empty piece after the
// final NUL. The program path is relative to the home folder. It returns 0 when no such child
// exists or the start fails, and otherwise the pid of a process detached from this QProcess.
qint64 SessionDriver::StartProgram(const QString& program, const QStringList& arguments)
{
    // The environment of a program the session started (Sarnel's), the mark with it.
    const qint64 session = m_session.processId();
    QProcessEnvironment env;
    for (qint64 pid : ProcessIds()) {
        if (session > 0 && ParentOf(pid) == session && !EnvironmentValue(pid, QStringLiteral("QOR_SESSION_ID")).isEmpty()) {
            QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
            if (!environ.open(QIODevice::ReadOnly))
                continue;
            for (const QByteArray& entry : environ.readAll().split('\0')) {
                const qsizetype equals = entry.indexOf('=');
                if (equals > 0)
                    env.insert(QString::fromLocal8Bit(entry.left(equals)), QString::fromLocal8Bit(entry.mid(equals + 1)));
            }
            break;
        }
    }
    if (env.isEmpty())
        return 0;
    QProcess process;
    QString file = Home() + u'/' + program;
    QStringList words = arguments;
    asUser(&file, &words);
    process.setProgram(file);
    process.setArguments(words);
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(Home());
    qint64 pid = 0;
    return process.startDetached(&pid) ? pid : 0;
}

// A negative m_uid means the test's own user, and the call is left as it is. With 1001 the call
// becomes `setpriv --reuid=1001 --regid=1001 --clear-groups -- PROGRAM ARGS...`; the same number
// serves as user and group id.
void SessionDriver::asUser(QString* program, QStringList* arguments) const
{
    if (m_uid < 0)
        return;
    const QString id = QString::number(m_uid);
    *arguments = QStringList{QStringLiteral("--reuid=") + id, QStringLiteral("--regid=") + id,
                             QStringLiteral("--clear-groups"), QStringLiteral("--"), *program}
        + *arguments;
    *program = QStringLiteral("setpriv");
}

// The first direct child of the session that has the variable supplies the mark. The result is ""
// before the session has started anything, or after it has ended.
QString SessionDriver::sessionMark() const
{
    // qor-session exports the mark to what it starts; its own environment has none.
    const qint64 session = m_session.processId();
    if (session <= 0)
        return QString();
    for (qint64 pid : ProcessIds()) {
        if (ParentOf(pid) == session) {
            const QString mark = EnvironmentValue(pid, QStringLiteral("QOR_SESSION_ID"));
            if (!mark.isEmpty())
                return mark;
        }
    }
    return QString();
}

// Every running process other than the session whose QOR_SESSION_ID equals the mark. The list is
// empty when no mark can be found.
QList<qint64> SessionDriver::MarkedProcesses() const
{
    QList<qint64> marked;
    const QString mark = sessionMark();
    if (mark.isEmpty())
        return marked;
    for (qint64 pid : ProcessIds()) {
        if (pid != m_session.processId() && ProcessRuns(pid) && EnvironmentValue(pid, QStringLiteral("QOR_SESSION_ID")) == mark)
            marked << pid;
    }
    return marked;
}

bool SessionDriver::WaitUntil(const std::function<bool()>& condition, int timeoutMs) const
{
    return qor::testing::WaitUntil(condition, timeoutMs);
}

QString SessionDriver::tool(const QString& name, const QStringList& arguments) const
{
    return m_server.RunTool(name, arguments);
}

QStringList SessionDriver::WindowsNamed(const QString& namePattern) const
{
    return tool(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                            QStringLiteral("--name"), namePattern})
        .split(u'\n', Qt::SkipEmptyParts);
}

// Anchored, so "wex" matches only the class name "wex" and not one that merely contains it.
QStringList SessionDriver::WindowsOf(const QString& program) const
{
    return tool(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                            QStringLiteral("--classname"), QStringLiteral("^%1$").arg(program)})
        .split(u'\n', Qt::SkipEmptyParts);
}

QString SessionDriver::WaitForWindow(const QString& namePattern, int timeoutMs) const
{
    return m_server.WaitForWindow(namePattern, timeoutMs);
}

// Gives the first window of the class that is not in `known` and that isShownOnItsOwn accepts; it
// gives "" when the wait runs out.
QString SessionDriver::WaitForWindowOf(const QString& program, const QStringList& known, int timeoutMs) const
{
    QString found;
    WaitUntil([&] {
        for (const QString& w : WindowsOf(program)) {
            if (!known.contains(w) && isShownOnItsOwn(w)) {
                found = w;
                return true;
            }
        }
        return false;
    }, timeoutMs);
    return found;
}

// A window shown as a window of its own: one the window manager took on, or a menu that
// needs none. A program's child window can carry a class of its own (the editor's document
// windows were top-level before they went into its frame); a user never activates such a one.
bool SessionDriver::isShownOnItsOwn(const QString& window) const
{
    // A window that is not mapped fails at once. A window with override-redirect, such as a menu,
    // passes without the window manager. Any other window needs the WM_STATE that a window manager
    // sets on what it manages; xprop prints "not found" when it is absent.
    const QString info = tool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window});
    if (!info.contains(QStringLiteral("IsViewable")))
        return false;
    if (info.contains(QRegularExpression(QStringLiteral("Override Redirect State: *yes"))))
        return true;
    return !tool(QStringLiteral("xprop"), {QStringLiteral("-id"), window, QStringLiteral("WM_STATE")})
                .contains(QStringLiteral("not found"));
}

// Only mapped-ness is checked here, unlike isShownOnItsOwn.
bool SessionDriver::IsVisible(const QString& window) const
{
    return tool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window}).contains(QStringLiteral("IsViewable"));
}

WindowBox SessionDriver::Geometry(const QString& window) const
{
    return GeometryFromXwininfo(tool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window}));
}

// Each of the four labels is found on its own line, with surrounding blanks trimmed, so "  Width:
// 500" gives 500. The "Relative upper-left" lines do not match, and any label that is absent
// leaves its value at 0.
WindowBox GeometryFromXwininfo(const QString& output)
{
    int values[4] = {0, 0, 0, 0};
    const char* names[4] = {"Absolute upper-left X:", "Absolute upper-left Y:", "Width:", "Height:"};
    for (const QString& line : output.split(u'\n')) {
        for (int i = 0; i < 4; ++i) {
            if (line.trimmed().startsWith(QLatin1String(names[i])))
                values[i] = line.trimmed().mid(int(qstrlen(names[i]))).trimmed().toInt();
        }
    }
    return WindowBox(values[0], values[1], values[2], values[3]);
}

QStringList SessionDriver::WindowTypes(const QString& window) const
{
    return propertyValues(tool(QStringLiteral("xprop"), {QStringLiteral("-id"), window, QStringLiteral("_NET_WM_WINDOW_TYPE")}));
}

// Climbs the parents, at most eight levels, to the child of the root, which is the frame a window
// manager puts a window in. It returns -1 when xwininfo's output lacks either id.
int SessionDriver::StackingIndex(const QString& window) const
{
    // The window's frame: its ancestor just below the root.
    qulonglong top = windowNumber(window);
    for (int depth = 0; top && depth < 8; ++depth) {
        const QString tree = tool(QStringLiteral("xwininfo"), {QStringLiteral("-tree"), QStringLiteral("-id"), QString::number(top)});
        const QRegularExpressionMatch root = QRegularExpression(QStringLiteral("Root window id: (0x[0-9a-f]+)")).match(tree);
        const QRegularExpressionMatch parent = QRegularExpression(QStringLiteral("Parent window id: (0x[0-9a-f]+)")).match(tree);
        if (!root.hasMatch() || !parent.hasMatch())
            return -1;
        if (parent.captured(1) == root.captured(1))
            break;
        top = windowNumber(parent.captured(1));
    }
    // xwininfo lists the root's children top first.
    const QRegularExpression child(QStringLiteral("^\\s+(0x[0-9a-f]+) "));
    // Prepending reverses xwininfo's top-first list, so index 0 is the lowest window and a higher
    // index stands higher. Children listed A, B, C give [C, B, A], and A's index is 2. A frame
    // that is not listed gives -1.
    QList<qulonglong> order;
    for (const QString& line :
         tool(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-children")}).split(u'\n')) {
        const QRegularExpressionMatch m = child.match(line);
        if (m.hasMatch())
            order.prepend(windowNumber(m.captured(1)));
    }
    return int(order.indexOf(top));
}

// Reads the window manager's record of the active window, while FocusedWindow asks the X server
// which window has the input focus; the two can differ.
QString SessionDriver::ActiveWindow() const
{
    return tool(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")});
}

QString SessionDriver::FocusedWindow() const
{
    return tool(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")});
}

qint64 SessionDriver::PidOf(const QString& window) const
{
    // No pid property, or output that is not a number, gives 0.
    return tool(QStringLiteral("xdotool"), {QStringLiteral("getwindowpid"), window}).toLongLong();
}

QRect SessionDriver::WorkArea() const
{
    // _NET_WORKAREA holds x, y, width and height for each desktop, so the first four values are
    // the first desktop's area. Fewer than four values give a null rectangle.
    const QStringList v = propertyValues(tool(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_WORKAREA")}));
    return v.size() >= 4 ? QRect(v[0].toInt(), v[1].toInt(), v[2].toInt(), v[3].toInt()) : QRect();
}

QString SessionDriver::WindowManagerName() const
{
    // "_NET_SUPPORTING_WM_CHECK(WINDOW): window id # 0x200001"
    const QString id =
        tool(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")}).section(u' ', -1);
    // The id is the last word of the check property. Without it the line ends in some other word
    // and "" is returned; with it the whole _NET_WM_NAME line from xprop is returned.
    if (!id.startsWith(QStringLiteral("0x")))
        return QString();
    return tool(QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("_NET_WM_NAME")});
}

QString SessionDriver::Property(const QString& window, const QString& property) const
{
    return m_server.Property(window, property);
}

QStringList SessionDriver::TaskListedWindows(qint64 except) const
{
    QStringList listed;
    // Client windows are kept except docks, desktop windows, those asking to skip the taskbar and,
    // when `except` is positive, those of that pid. Ids are given in decimal so that they compare
    // with xdotool's output.
    for (const QString& id : propertyValues(Property(QString(), QStringLiteral("_NET_CLIENT_LIST")))) {
        const QStringList types = WindowTypes(id);
        if (types.contains(QStringLiteral("_NET_WM_WINDOW_TYPE_DOCK")) || types.contains(QStringLiteral("_NET_WM_WINDOW_TYPE_DESKTOP"))
            || Property(id, QStringLiteral("_NET_WM_STATE")).contains(QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR"))
            || (except > 0 && PidOf(id) == except))
            continue;
        listed << QString::number(windowNumber(id));
    }
    return listed;
}

bool SessionDriver::SendToDesktop(const QString& window, int desktop) const
{
    tool(QStringLiteral("xdotool"), {QStringLiteral("set_desktop_for_window"), window, QString::number(desktop)});
    // Succeeds once the window's desktop property shows the number asked for, within the wait.
    return m_server.WaitForProperty(window, QStringLiteral("_NET_WM_DESKTOP"), QStringLiteral(" = %1").arg(desktop));
}

bool SessionDriver::GoToDesktop(int desktop) const
{
    tool(QStringLiteral("xdotool"), {QStringLiteral("set_desktop"), QString::number(desktop)});
    return m_server.WaitForProperty(QString(), QStringLiteral("_NET_CURRENT_DESKTOP"), QStringLiteral(" = %1").arg(desktop));
}

QString SessionDriver::ChooseFromDesktopMenu(QPoint spot, int upsFromBottom, const QString& resultPattern) const
{
    QString result;
    // The whole attempt repeats until the result window appears. Each attempt right-clicks, waits
    // for a new menu, presses Up the given number of times and then Return, and waits five seconds
    // for a window matching `resultPattern`. The result is "" if the overall wait runs out.
    WaitUntil([&] {
        const QStringList before = WindowsOf(QStringLiteral("wex"));
        const auto menuOpen = [&] {
            for (const QString& w : WindowsOf(QStringLiteral("wex"))) {
                if (!before.contains(w) && IsVisible(w))
                    return true;
            }
            return false;
        };
        Click(spot, 3);
        if (WaitForWindowOf(QStringLiteral("wex"), before).isEmpty())
            return false;
        Keys(QStringList(upsFromBottom, QStringLiteral("Up")) << QStringLiteral("Return"));
        result = WaitForWindow(resultPattern, 5000);
        if (!result.isEmpty())
            return true;
        // Whatever the keys opened instead (a submenu) closes, and the menu with it.
        Keys({QStringLiteral("Escape"), QStringLiteral("Escape")});
        // Waits until no menu that opened in this attempt is still visible, so the next right
        // click does not land on a menu that is closing.
        WaitUntil([&] { return !menuOpen(); });
        return false;
    });
    return result;
}

void SessionDriver::Activate(const QString& window) const
{
    // --sync waits until the window is active, so that keys sent next go to it.
    tool(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
}

void SessionDriver::Keys(const QStringList& keys) const
{
    // Keys and text go to whichever window has the focus, 60 ms apart for keys and 40 ms apart for
    // characters.
    tool(QStringLiteral("xdotool"), QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("60")} + keys);
}

void SessionDriver::Type(const QString& text) const
{
    tool(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), text});
}

void SessionDriver::Click(QPoint at, int button) const
{
    tool(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                                     QStringLiteral("click"), QString::number(button)});
}

void SessionDriver::DoubleClick(QPoint at) const
{
    // Two presses of button 1, 80 ms apart, at the point.
    tool(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                                     QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
                                     QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1")});
}

::testing::AssertionResult SessionDriver::Drag(QPoint from, QPoint to) const
{
    // Between programs, the drag is judged by DragSign::XdndSelection; DragWithinProgram below
    // judges it by DragSign::OwnCursor.
    return WatchedDrag(m_server.Environment(), from, to, DragSign::XdndSelection);
}

::testing::AssertionResult SessionDriver::DragWithinProgram(QPoint from, QPoint to) const
{
    return WatchedDrag(m_server.Environment(), from, to, DragSign::OwnCursor);
}

void SessionDriver::HandDrag(QPoint from, QPoint to) const
{
    const auto number = [](int n) { return QString::number(n); };
    const QString sleep = QStringLiteral("sleep");
    const QString pause = QStringLiteral("0.3");
    // The button goes down at `from` after a 0.3 s pause. Eight moves 0.15 s apart follow, each 3
    // px below the straight line except the last: from (100,100) to (260,180), step 4 moves to
    // (180,143). A 2 px move past `to` and a pause come before the release.
    QStringList gesture{QStringLiteral("mousemove"), number(from.x()), number(from.y()), sleep, pause,
                        QStringLiteral("mousedown"), QStringLiteral("1")};
    for (int step = 1; step <= 8; ++step) {
        const QPoint p = from + (to - from) * step / 8;
        gesture << sleep << QStringLiteral("0.15") << QStringLiteral("mousemove") << number(p.x())
                << number(p.y() + (step == 8 ? 0 : 3));
    }
    gesture << sleep << pause << QStringLiteral("mousemove") << number(to.x() + 2) << number(to.y() + 2) << sleep
            << pause << QStringLiteral("mouseup") << QStringLiteral("1") << sleep << pause;
    tool(QStringLiteral("xdotool"), gesture);
}

QVector<QRect> SessionDriver::ListedItems(const WindowBox& window)
{
    QVector<QRect> items;
    // A failed screenshot gives no items.
    const QImage shot = Screenshot(QStringLiteral("file-manager"));
    if (shot.isNull())
        return items;
    const auto white = [&](int x, int y) { return shot.rect().contains(x, y) && shot.pixel(x, y) == qRgb(255, 255, 255); };
    // The list: the longest white run down a column just inside the window's left edge, left
    // of any caption ...
    const int x0 = window.left() + 3;
    // `bottom` ends up one row past the longest white run down column x0. The loop runs to bottom
    // + 1 so that a run reaching the window's lower edge is also closed and measured: white rows
    // 120..400 give top 120 and bottom 401.
    int top = -1, bottom = -1;
    for (int y = window.top(), start = -1; y <= window.bottom() + 1; ++y) {
        if (y <= window.bottom() && white(x0, y)) {
            if (start < 0)
                start = y;
        } else if (start >= 0) {
            if (y - start > bottom - top)
                top = start, bottom = y;
            start = -1;
        }
    }
    // A run shorter than 60 rows is taken as no list.
    if (bottom - top < 60)
        return items;
    // ... as wide as its last rows are white, which hold no item.
    int right = x0;
    // Steps right along a row 5 px above the run's end for as long as that row stays white.
    while (right < window.right() && white(right, bottom - 5))
        ++right;
    // The items of the first row: runs of columns with something drawn in them.
    const int rowBottom = std::min(bottom, top + 80);
    QRect item;
    // Only the first 80 rows are scanned. Columns with any non-white pixel join the current item,
    // which grows to the union of their extents. More than three blank columns after it close the
    // item, and items under 8 px wide are dropped.
    for (int x = x0; x <= right; ++x) {
        int first = -1, last = -1;
        for (int y = top; x < right && y < rowBottom; ++y) {
            if (!white(x, y)) {
                if (first < 0)
                    first = y;
                last = y;
            }
        }
        if (first >= 0) {
            item = item.isNull() ? QRect(x, first, 1, last - first + 1) : item.united(QRect(x, first, 1, last - first + 1));
        } else if (!item.isNull() && x - item.right() > 3) {
            if (item.width() >= 8)
                items << item;
            item = QRect();
        }
    }
    return items;
}

QImage SessionDriver::Screenshot(const QString& name)
{
    // Names are numbered in order, zero-padded to two digits: the third picture, named "desktop",
    // becomes "03-desktop.png". The count rises even when the picture fails.
    const QString path = QStringLiteral("%1/%2-%3.png").arg(m_shots).arg(++m_shotCount, 2, 10, QLatin1Char('0')).arg(name);
    const PrivateXServer::ProbeRun run = m_server.RunProbe(QStringLiteral("session-screenshot"), {path});
    if (!run.finished || run.exitCode != 0)
        return QImage();
    // Converted to RGB32 so that pixel comparisons against qRgb values, which are opaque, hold.
    return QImage(path).convertToFormat(QImage::Format_RGB32);
}

} // namespace qor::testing
