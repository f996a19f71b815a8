#include "platform/pm/SessionEnd.h"

#include "platform/x11/SessionEndAnswers.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace pm {

namespace {

// The write end of the live watcher's pipe, read by the signal handler.
std::atomic<int> wakeFd{-1};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs a lock-free descriptor");

std::atomic<bool> ending{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler sets the flag");

// The live watcher, for the exit handler.
std::atomic<CloseOnSessionEnd*> liveWatcher{nullptr};

// Only what is safe in a signal handler: the flag, and one byte down a non-blocking pipe. A
// full pipe already holds a wake-up, so a lost byte loses nothing.
extern "C" void wakeOnSessionEnd(int signal)
{
    const int savedErrno = errno;
    const int fd = wakeFd.load(std::memory_order_relaxed);
    if (fd >= 0) {
        // At once: work that keeps the event loop busy (a long load) can ask and stop.
        ending.store(true, std::memory_order_relaxed);
        const char byte = char(signal);
        [[maybe_unused]] const ssize_t written = write(fd, &byte, 1);
    }
    errno = savedErrno;
}

} // namespace

bool SessionEnding()
{
    return ending.load();
}

CloseOnSessionEnd::CloseOnSessionEnd(QWidget* mainWindow) : m_window(mainWindow)
{
    if (wakeFd.load() >= 0 || pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    int expected = -1;
    if (!wakeFd.compare_exchange_strong(expected, m_pipe[1])) {
        close(m_pipe[0]);
        close(m_pipe[1]);
        m_pipe[0] = m_pipe[1] = -1;
        return;
    }
    m_notifier = new QSocketNotifier(m_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &CloseOnSessionEnd::onSignal);

    struct sigaction action {};
    action.sa_handler = wakeOnSessionEnd;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, &m_previousTerm);
    sigaction(SIGHUP, &action, &m_previousHup);
    sigaction(SIGINT, &action, &m_previousInt);
    sigaction(SIGQUIT, &action, &m_previousQuit);
    if (QCoreApplication* app = QCoreApplication::instance()) {
        app->installEventFilter(this);
        app->installNativeEventFilter(this);
    }
    liveWatcher.store(this);
    // Once a process: the handlers of exit() run in the reverse order of their registration,
    // so this one runs before the destructors of the statics made before it.
    static std::once_flag registered;
    std::call_once(registered, [] { std::atexit(keepAtExit); });
}

CloseOnSessionEnd::~CloseOnSessionEnd()
{
    if (!isActive())
        return;
    liveWatcher.store(nullptr);
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeNativeEventFilter(this);
    sigaction(SIGTERM, &m_previousTerm, nullptr);
    sigaction(SIGHUP, &m_previousHup, nullptr);
    sigaction(SIGINT, &m_previousInt, nullptr);
    sigaction(SIGQUIT, &m_previousQuit, nullptr);
    wakeFd.store(-1);
    // What the watcher learnt ends with it: a later one (a test after a test) starts afresh.
    ending.store(false);
    delete m_notifier;
    close(m_pipe[0]);
    close(m_pipe[1]);
}

bool CloseOnSessionEnd::eventFilter(QObject* watched, QEvent* event)
{
    // The question a close from outside asks (a modal window shown while the close query
    // runs) is told to the session's end, once.
    if (event->type() == QEvent::Show && m_inCloseRequest && m_askedNow && !m_toldAsking && watched->isWidgetType()) {
        const auto* shown = static_cast<QWidget*>(watched);
        if (shown->isWindow() && shown->isModal()) {
            m_toldAsking = true;
            os2::x11::AnswerSessionEnd(os2::x11::SessionEndAnswer::Asking);
        }
        return false;
    }
    // A request held back by a modal window runs once that window is gone, after the modal
    // window's end has run its course (Qt may have closed it for the request).
    if (event->type() == QEvent::WindowUnblocked && m_heldClose
        && (watched == m_heldClose.data() || watched == static_cast<QObject*>(m_heldClose->windowHandle()))) {
        QTimer::singleShot(0, this, [this] {
            QWidget* window = m_heldClose;
            if (!window || QApplication::activeModalWidget() || m_inCloseRequest)
                return;
            m_heldClose = nullptr;
            closeFromOutside(window, nullptr);
        });
        return false;
    }
    // A spontaneous close of a window came from outside: the window manager's close request,
    // the user's or the session's. It is delivered here, so that its outcome is known.
    if (event->type() != QEvent::Close || !event->spontaneous() || !watched->isWindowType() || m_inCloseRequest)
        return false;
    closeFromOutside(watched, event);
    return true;
}

void CloseOnSessionEnd::keepAtExit()
{
    // Only an exit from inside the running program: after main's end the watcher is gone.
    CloseOnSessionEnd* watcher = liveWatcher.exchange(nullptr);
    const QCoreApplication* app = QCoreApplication::instance();
    if (!watcher || !watcher->m_keepAtAbruptEnd || !app || QThread::currentThread() != app->thread())
        return;
    ending = true;
    watcher->m_keepAtAbruptEnd();
}

void CloseOnSessionEnd::closeFromOutside(QObject* window, QEvent* event)
{
    m_askedNow = os2::x11::AnswerSessionEnd(os2::x11::SessionEndAnswer::Heard);
    m_toldAsking = false;
    m_inCloseRequest = true;
    bool closed = false;
    if (event) {
        window->event(event);
        closed = event->isAccepted();
    } else {
        closed = static_cast<QWidget*>(window)->close();
    }
    m_inCloseRequest = false;
    // A close the session's own end cut short is no user's refusal.
    if (m_askedNow && !closed && !SessionEnding())
        os2::x11::AnswerSessionEnd(os2::x11::SessionEndAnswer::Refused);
    m_askedNow = false;
}

bool CloseOnSessionEnd::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    // The session's end asks whether the event loop runs: it does.
    uint32_t serial = 0;
    if (os2::x11::IsSessionEndPing(message, &serial)) {
        os2::x11::AnswerSessionEnd(os2::x11::SessionEndAnswer::Alive, serial);
        return true;
    }
    const uint32_t target = os2::x11::CloseRequestWindow(message);
    if (target == 0)
        return false;
    QWidget* window = QWidget::find(WId(target));
    const QWidget* modal = QApplication::activeModalWidget();
    if (!window || !modal || modal->window() == window->window() || m_inCloseRequest)
        return false;
    // Qt drops a close request for a window that a modal one blocks; the session's end is
    // told, and the close runs when the modal window has gone.
    if (os2::x11::AnswerSessionEnd(os2::x11::SessionEndAnswer::Busy))
        m_heldClose = window->window();
    return false;
}

void CloseOnSessionEnd::onSignal()
{
    char bytes[64];
    while (read(m_pipe[0], bytes, sizeof bytes) > 0) {
    }
    m_received = true;
    ending = true;
    // The close runs the window's close query; a hidden main window closes just the same,
    // and the program ends once the window has agreed.
    if (m_window && !m_window->close())
        return;
    // A modal window's loop may be what runs: a quit would close every window first, and a box
    // that takes no close (one that wants its button) would keep the program. Each modal
    // window is ended as by its Cancel, and the quit comes from the loop that runs once theirs
    // have returned.
    bool modal = false;
    for (QWidget* box = QApplication::activeModalWidget(); box; box = QApplication::activeModalWidget()) {
        modal = true;
        if (auto* dialog = qobject_cast<QDialog*>(box))
            dialog->reject();
        else
            box->hide();
        if (QApplication::activeModalWidget() == box)
            break;
    }
    if (modal)
        QMetaObject::invokeMethod(this, [] { QCoreApplication::quit(); }, Qt::QueuedConnection);
    else
        QCoreApplication::quit();
}

} // namespace pm
